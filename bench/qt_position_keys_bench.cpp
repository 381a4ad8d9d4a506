// PositionKeys on each keyboard type with the Qt front end rendering every change: the
// arrangement, the widget updates it causes (the QWERTY arrangement lets pending events run
// after every key), and, in the second form, the repaint that follows.
// Run with QT_QPA_PLATFORM=offscreen (set here when unset).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdint>

#include "layouts/arrangement.h"
#include "layouts/commands.h"
#include "qt_bench_fixture.h"

namespace {

// A keyboard window with real widgets, everything else faked.
struct KeyboardUnderTest : quovel::bench::QtProgram {
    explicit KeyboardUnderTest(std::int16_t keyboardType) {
        program.State.FontMagnification = 1.2f;
        program.State.CustomRows = 10;
        program.State.CustomColumns = 20;
        program.State.CustomKeys.assign(200, "Enter");
        toolkit.Dispatch([&] {
            program.Main.Load(toolkit);
            program.Main.SetWidth(25920);
            program.Main.SetHeight(2400);
            program.Main.Show();
            quovel::KeyboardCommand(program, keyboardType);
        });
        window = toolkit.WindowOf(program.Main);
        QCoreApplication::processEvents();
        program.State.Restoring = quovel::kTrue;  // no settings writes in the loop
    }

    // Alternates between two widths so that every run moves every key.
    void Arrange(int run) {
        const float width = run % 2 ? 25920 : 24000;
        program.Main.SetDesignGeometry(0, 0, width, 2400, 1800);
        toolkit.Dispatch([&] { quovel::PositionKeys(program); });
    }
};

void BM_PositionKeysWithWidgets(benchmark::State& state) {
    KeyboardUnderTest keyboard(static_cast<std::int16_t>(state.range(0)));
    int run = 0;
    for (auto _ : state) keyboard.Arrange(++run);
    state.SetLabel(std::to_string(keyboard.program.Main.KeyButton.UpperBound()) + " keys");
}

void BM_PositionKeysAndRepaint(benchmark::State& state) {
    KeyboardUnderTest keyboard(static_cast<std::int16_t>(state.range(0)));
    int run = 0;
    for (auto _ : state) {
        keyboard.Arrange(++run);
        keyboard.window->repaint();
    }
}

void KeyboardTypes(benchmark::internal::Benchmark* benchmark) {
    for (const std::int16_t type :
         {quovel::kFullKeyboard, quovel::kLettersKeyboard, quovel::kNumbersKeyboard,
          quovel::kQwertyKeyboard, quovel::kCustomKeyboard})
        benchmark->Arg(type);
    benchmark->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_PositionKeysWithWidgets)->Apply(KeyboardTypes);
BENCHMARK(BM_PositionKeysAndRepaint)->Apply(KeyboardTypes);

}  // namespace

int main(int argc, char** argv) {
    return quovel::bench::RunQtBenchmarks(argc, argv);
}
