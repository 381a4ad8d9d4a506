// Hover and scanning with the Qt front end rendering every change: a pointer move event
// delivered to a key widget as the window system delivers it (through the toolkit to the
// model and back to the widgets), one scanning step with the highlight's widget moved
// and given its new caption, and a second of a running dwell with its fill.
// Run with QT_QPA_PLATFORM=offscreen (set here when unset). The counters:
//   paints     paint events the widgets received, per step or per second of dwell
//   painted_px pixels those paint events covered, per step or per second of dwell

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QPaintEvent>
#include <QWidget>
#include <algorithm>
#include <cstdint>

#include "access/scanning.h"
#include "layouts/commands.h"
#include "platform/window_backgrounds.h"
#include "qt_bench_fixture.h"

namespace {

// Counts the paint events every widget receives and the pixels they cover.
class PaintCounter final : public QObject {
  public:
    PaintCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~PaintCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;

    void Report(benchmark::State& state, bool perIteration) const {
        const auto flags =
            perIteration ? benchmark::Counter::kAvgIterations : benchmark::Counter::kDefaults;
        state.counters["paints"] = benchmark::Counter(static_cast<double>(m_paints), flags);
        state.counters["painted_px"] = benchmark::Counter(static_cast<double>(m_pixels), flags);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++m_paints;
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
                m_pixels += static_cast<long long>(rect.width()) * rect.height();
        }
        return false;
    }

  private:
    long long m_paints = 0;
    long long m_pixels = 0;
};

// Window backgrounds that take every picture and place, as a window system does that paints
// them itself: what is left is the toolkit's own share of a step.
class AcceptedBackgrounds final : public quovel::WindowBackgrounds {
  public:
    bool Show(std::uint64_t, std::uint64_t key, const quovel::PixelPicture&) override {
        m_kept = std::max(m_kept, key);
        return true;
    }
    bool ShowKept(std::uint64_t, std::uint64_t key) override { return key <= m_kept; }
    bool ShowPart(std::uint64_t, int, int, int, int) override { return true; }
    bool ShowParts(std::uint64_t, std::span<const quovel::TimedPart>) override { return true; }
    void EndParts(std::uint64_t) override {}
    void Forget(std::uint64_t) override { m_kept = 0; }
    std::uint64_t MakeOverlay(std::uint64_t) override { return 1; }
    bool PlaceOverlay(std::uint64_t, int, int, int, int) override { return true; }
    void HideOverlay(std::uint64_t) override {}
    void DropOverlay(std::uint64_t) override {}

  private:
    std::uint64_t m_kept = 0;
};

struct KeyboardUnderTest : quovel::bench::QtProgram {
    // keyboardType: a built-in keyboard, or -n for a custom keyboard of n x n keys.
    KeyboardUnderTest(std::int16_t keyboardType, float hoverInterval,
                      quovel::WindowBackgrounds* backgrounds = nullptr)
        : QtProgram(backgrounds) {
        ShowKeyboard(keyboardType, hoverInterval);
        toolkit.Dispatch([&] {
            program.State.ScanOn = quovel::kTrue;
            program.Main.Text1.SetVisible(true);
        });
        Settle();
        program.State.Restoring = quovel::kTrue;
    }
    QWidget* Key(int index) const { return window->WidgetOf(program.Main.KeyButton, index); }
    static void Move(QWidget* widget, QPoint at) {
        quovel::bench::SendMouse(widget, QEvent::MouseMove, at);
    }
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

// One scanning step as the running keyboard takes it: the tick, then the event loop's
// repaint of what the step changed. With backgrounds, the window system shows the highlight
// as a window background (as on X11): the step moves the highlight's window and names its
// picture, and Qt paints nothing.
void ScanStep(benchmark::State& state, quovel::WindowBackgrounds* backgrounds) {
    KeyboardUnderTest keyboard(static_cast<std::int16_t>(state.range(0)), 0, backgrounds);
    keyboard.program.State.RowScanOn = quovel::kFalse;
    PaintCounter painted;
    for (auto _ : state) {
        keyboard.toolkit.Dispatch([&] { quovel::Timer2_Tick(keyboard.program); });
        QCoreApplication::processEvents();
    }
    painted.Report(state, true);
}
void BM_ScanStepPainted(benchmark::State& state) {
    ScanStep(state, nullptr);
}
BENCHMARK(BM_ScanStepPainted)
    ->Arg(quovel::kFullKeyboard)
    ->Arg(quovel::kQwertyKeyboard)
    ->Unit(benchmark::kMicrosecond);
void BM_ScanStepThroughBackgrounds(benchmark::State& state) {
    AcceptedBackgrounds backgrounds;
    ScanStep(state, &backgrounds);
}
BENCHMARK(BM_ScanStepThroughBackgrounds)
    ->Arg(quovel::kFullKeyboard)
    ->Arg(quovel::kQwertyKeyboard)
    ->Unit(benchmark::kMicrosecond);

// A second of a running dwell of one second on a key, with its fill; the CPU time is the
// dwell's cost per second. Arguments: a built-in keyboard, or -n for n x n custom keys
// (more than 256 are drawn as one grid).
void BM_DwellSecond(benchmark::State& state) {
    constexpr int kDwellMilliseconds = 1000;
    KeyboardUnderTest keyboard(static_cast<std::int16_t>(state.range(0)), kDwellMilliseconds);
    quovel::ControlArray& keys = keyboard.program.Main.KeyButton;
    // Nothing else runs meanwhile: the foreground watch polls the fake platform.
    keyboard.toolkit.Dispatch([&] { keyboard.program.Main.Timer3.SetEnabled(false); });
    PaintCounter painted;
    for (auto _ : state) {
        keyboard.toolkit.Dispatch([&] { keys[1].ShowProgress(kDwellMilliseconds); });
        quovel::bench::RunEventLoop(kDwellMilliseconds);
        state.PauseTiming();
        keyboard.toolkit.Dispatch([&] { keys[1].ShowProgress(0); });
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    painted.Report(state, true);
}
BENCHMARK(BM_DwellSecond)
    ->Arg(quovel::kFullKeyboard)
    ->Arg(-20)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return quovel::bench::RunQtBenchmarks(argc, argv);
}
