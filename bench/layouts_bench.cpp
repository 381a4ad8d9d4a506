// PositionKeys on each keyboard type through the fake platform: the arrangement logic
// alone (the Qt widget updates are measured by the front end's own benchmark).

#include <benchmark/benchmark.h>

#include <string>

#include "core/keyboard.h"
#include "layouts/arrangement.h"
#include "layouts/catalogue.h"
#include "layouts/commands.h"
#include "platform/fake/fake_platform.h"

namespace {

using quovel::FakePlatform;
using quovel::Keyboard;

constexpr float kFrame = 690;

void SetUpKeyboard(Keyboard& keyboard, std::int16_t keyboardType) {
    keyboard.State.FontMagnification = 1.2f;
    keyboard.State.WinDir = "/windows/";
    keyboard.State.CustomRows = 10;
    keyboard.State.CustomColumns = 20;
    keyboard.State.CustomKeys.assign(200, "Enter");
    keyboard.Main.ReportGeometry(0, 0, 15000, 5000 + kFrame, 5000);
    quovel::KeyboardCommand(keyboard, keyboardType);
}

// Argument 0: keyboard type; argument 1: whether the arrangement saves the settings.
void BM_PositionKeys(benchmark::State& state) {
    FakePlatform fake;
    Keyboard keyboard{fake.Bundle};
    SetUpKeyboard(keyboard, static_cast<std::int16_t>(state.range(0)));
    keyboard.State.Restoring = state.range(1) ? quovel::kFalse : quovel::kTrue;
    for (auto _ : state) {
        quovel::PositionKeys(keyboard);
        benchmark::DoNotOptimize(keyboard.Main.KeyButton[0].Font().Size);
    }
    state.counters["keys"] = keyboard.Main.KeyButton.UpperBound();
}
BENCHMARK(BM_PositionKeys)
    ->ArgNames({"type", "saves"})
    ->Args({quovel::kFullKeyboard, 0})
    ->Args({quovel::kLettersKeyboard, 0})
    ->Args({quovel::kNumbersKeyboard, 0})
    ->Args({quovel::kQwertyKeyboard, 0})
    ->Args({quovel::kCustomKeyboard, 0})
    ->Args({quovel::kQwertyKeyboard, 1});

// A whole keyboard command: remove, create, caption, arrange, save.
void BM_KeyboardCommand(benchmark::State& state) {
    FakePlatform fake;
    Keyboard keyboard{fake.Bundle};
    SetUpKeyboard(keyboard, quovel::kFullKeyboard);
    const auto type = static_cast<std::int16_t>(state.range(0));
    for (auto _ : state) quovel::KeyboardCommand(keyboard, type);
}
BENCHMARK(BM_KeyboardCommand)
    ->ArgName("type")
    ->Arg(quovel::kFullKeyboard)
    ->Arg(quovel::kQwertyKeyboard)
    ->Arg(quovel::kCustomKeyboard);

void BM_UpperAnsiTwice(benchmark::State& state) {
    FakePlatform fake;
    Keyboard keyboard{fake.Bundle};
    SetUpKeyboard(keyboard, quovel::kFullKeyboard);
    for (auto _ : state) {
        quovel::HigherANSIFunc_Click(keyboard);
        quovel::HigherANSIFunc_Click(keyboard);
    }
}
BENCHMARK(BM_UpperAnsiTwice);

}  // namespace

BENCHMARK_MAIN();
