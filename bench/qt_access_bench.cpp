// Hover and scanning with the Qt front end rendering every change: a pointer move event
// delivered to a key widget as the window system delivers it (through the toolkit to the
// model and back to the widgets), and one scanning step with the highlight's widget moved
// and given its new caption. Run with QT_QPA_PLATFORM=offscreen (set here when unset).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <cstdint>

#include "access/scanning.h"
#include "app/program.h"
#include "app/wiring.h"
#include "layouts/commands.h"
#include "platform/fake/fake_platform.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_toolkit.h"

namespace {

using quovel::FakePlatform;
using quovel::Program;
using quovel::qt::QtToolkit;

struct KeyboardUnderTest {
    explicit KeyboardUnderTest(std::int16_t keyboardType, float hoverInterval) {
        quovel::WireQuovelM(program);
        program.State.FontMagnification = 1;
        program.State.HoverInterval = hoverInterval;
        toolkit.Dispatch([&] {
            program.Main.Timer1.SetInterval(static_cast<int>(hoverInterval));
            program.Main.SetWidth(25920);
            program.Main.SetHeight(2400);
            program.Main.Show();
            quovel::KeyboardCommand(program, keyboardType);
            program.State.ScanOn = quovel::kTrue;
            program.Main.Text1.SetVisible(true);
        });
        window = toolkit.WindowOf(program.Main);
        QCoreApplication::processEvents();
        program.State.Restoring = quovel::kTrue;
    }
    QWidget* Key(int index) const { return window->WidgetOf(program.Main.KeyButton, index); }
    static void Move(QWidget* widget, QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }

    FakePlatform fake;
    QtToolkit toolkit;
    quovel::Services services{toolkit,          fake.Windows,  fake.Keys, fake.Files,
                              fake.Time,        fake.Instance, fake.Clip, fake.Programs,
                              fake.Directories, fake.Web};
    Program program{services};
    quovel::qt::FormWindow* window = nullptr;
};

// Argument: the hover dwell in milliseconds, 0 for hover off.
void BM_PointerMoveEventInsideAKey(benchmark::State& state) {
    KeyboardUnderTest keyboard(quovel::kFullKeyboard, static_cast<float>(state.range(0)));
    QWidget* key = keyboard.Key(30);
    const QPoint middle = key->rect().center();
    KeyboardUnderTest::Move(key, middle);
    int dx = 0;
    for (auto _ : state) {
        KeyboardUnderTest::Move(key, middle + QPoint(dx, 0));
        dx = dx == 3 ? -3 : dx + 1;
    }
}
BENCHMARK(BM_PointerMoveEventInsideAKey)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Onto another key each time: the dwell starts again and two fills change.
void BM_PointerMoveEventOntoANewKey(benchmark::State& state) {
    KeyboardUnderTest keyboard(quovel::kFullKeyboard, 1000);
    int index = 26;
    for (auto _ : state) {
        QWidget* key = keyboard.Key(index);
        KeyboardUnderTest::Move(key, key->rect().center());
        index = index == 51 ? 26 : index + 1;
    }
}
BENCHMARK(BM_PointerMoveEventOntoANewKey)->Unit(benchmark::kMicrosecond);

void BM_ScanStepWithWidgets(benchmark::State& state) {
    KeyboardUnderTest keyboard(static_cast<std::int16_t>(state.range(0)), 0);
    keyboard.program.State.RowScanOn = quovel::kFalse;
    for (auto _ : state) keyboard.toolkit.Dispatch([&] { quovel::Timer2_Tick(keyboard.program); });
}
BENCHMARK(BM_ScanStepWithWidgets)
    ->Arg(quovel::kFullKeyboard)
    ->Arg(quovel::kQwertyKeyboard)
    ->Unit(benchmark::kMicrosecond);

// The same with the repaint of the two places the highlight leaves and enters.
void BM_ScanStepAndRepaint(benchmark::State& state) {
    KeyboardUnderTest keyboard(static_cast<std::int16_t>(state.range(0)), 0);
    keyboard.program.State.RowScanOn = quovel::kFalse;
    for (auto _ : state) {
        keyboard.toolkit.Dispatch([&] { quovel::Timer2_Tick(keyboard.program); });
        keyboard.window->repaint();
    }
}
BENCHMARK(BM_ScanStepAndRepaint)
    ->Arg(quovel::kFullKeyboard)
    ->Arg(quovel::kQwertyKeyboard)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
