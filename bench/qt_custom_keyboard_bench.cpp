// The designer's Arrange to N x N keys and the next resize of the keyboard window, with the
// Qt front end rendering every change and the window repainted, at 10 x 10, 100 x 100 and
// 181 x 181 keys; and the memory such a keyboard takes beyond the Full keyboard's. Then, on
// the Full keyboard and on custom keyboards of each size with hover on: a pointer move
// inside a key, a move onto another key (the dwell starts there) with the repaint of what
// changed, the repaint of one key and of the whole keyboard with its captions, and the
// designer's Arrange from the release of its button to the last repaint.
// Run with QT_QPA_PLATFORM=offscreen (set here when unset). The counters:
//   heap_MB  memory the program holds (malloc'd and mapped), N x N keys less the Full keyboard
//   rss_MB   resident memory, N x N keys less the Full keyboard (includes freed pages kept)

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QPushButton>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "custom/designer.h"
#include "layouts/commands.h"
#include "memory_readings.h"
#include "platform/qt/button_grid.h"
#include "qt_bench_fixture.h"

namespace {

using quovel::bench::HeapMegabytes;
using quovel::bench::PaintPending;
using quovel::bench::ResidentMegabytes;
using quovel::bench::SendMouse;

// The running program on the Qt front end, everything but the forms faked: the Full keyboard
// in a window of 1728 x 200 pixels, then the designer open.
struct DesignerUnderTest : quovel::bench::QtProgram {
    DesignerUnderTest() {
        ShowKeyboard(quovel::kFullKeyboard, 0, 3000);
        Settle();
        fullHeap = HeapMegabytes();
        fullResident = ResidentMegabytes();
        toolkit.Dispatch([&] { program.Main.mnuDesignCustom.OnClick(); });
        Settle();
    }

    void Arrange(int rows, int columns) {
        toolkit.Dispatch([&] {
            program.Designer->Text1.SetText(std::to_string(rows));
            program.Designer->Text2.SetText(std::to_string(columns));
            program.Designer->Command1.OnClick();
        });
        window->repaint();
    }

    void Resize(float width) {
        toolkit.Dispatch([&] { program.Main.SetWidth(width); });
        window->repaint();
    }

    double fullHeap = 0, fullResident = 0;
    quovel::bench::MessageBoxAnswerer answerer;
};

template <class Step>
double Seconds(Step step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// From a keyboard of 2 x 2 keys to N x N: every key created, captioned, placed and drawn.
void BM_ArrangeCustomKeyboard(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    DesignerUnderTest designer;
    designer.Arrange(n, n);
    state.counters["heap_MB"] = HeapMegabytes() - designer.fullHeap;
    state.counters["rss_MB"] = ResidentMegabytes() - designer.fullResident;
    for (auto _ : state) {
        designer.Arrange(2, 2);
        state.SetIterationTime(Seconds([&] { designer.Arrange(n, n); }));
    }
    state.SetLabel(std::to_string(n * n) + " keys");
}

// The next resize of the window with N x N keys: every key placed and drawn anew.
void BM_ResizeCustomKeyboard(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    DesignerUnderTest designer;
    designer.Arrange(n, n);
    int run = 0;
    for (auto _ : state)
        state.SetIterationTime(Seconds([&] { designer.Resize(++run % 2 ? 24000 : 25920); }));
    state.SetLabel(std::to_string(n * n) + " keys");
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(10)->Arg(100)->Arg(181);
    benchmark->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
}

BENCHMARK(BM_ArrangeCustomKeyboard)->Apply(Sizes);
BENCHMARK(BM_ResizeCustomKeyboard)->Apply(Sizes);

// The keyboard with hover on (a dwell of a second): the Full keyboard for a side of 0, else
// a custom keyboard of side x side keys, in a window of 1728 x 1000 pixels.
struct HoverKeyboard : quovel::bench::QtProgram {
    explicit HoverKeyboard(int side) {
        program.State.CustomRows = static_cast<std::int16_t>(side);
        program.State.CustomColumns = static_cast<std::int16_t>(side);
        for (int k = 0; k < side * side; ++k)
            program.State.CustomKeys.push_back(std::string(1, static_cast<char>('a' + k % 26)));
        ShowKeyboard(side == 0 ? quovel::kFullKeyboard : quovel::kCustomKeyboard, 1000, 3000);
        // The keyboard's own height rule ran when it was shown: the window is made tall now.
        MakeTall();
        grid = window->Area()->findChild<quovel::qt::ButtonGrid*>();
        Settle();
        program.State.Restoring = quovel::kTrue;
    }
    // The widget a key is drawn in, and the key's place in it.
    QWidget* WidgetOf(int index) const {
        return grid ? static_cast<QWidget*>(grid) : window->WidgetOf(program.Main.KeyButton, index);
    }
    QRect RectOf(int index) const { return grid ? grid->RectOf(index) : WidgetOf(index)->rect(); }
    void MoveTo(int index, QPoint offset = {}) {
        SendMouse(WidgetOf(index), QEvent::MouseMove, RectOf(index).center() + offset);
    }
    int Keys() const { return program.Main.KeyButton.UpperBound(); }

    quovel::qt::ButtonGrid* grid = nullptr;
};

std::string KeyboardName(int side) {
    return side == 0 ? std::string("Full") : std::to_string(side) + " x " + std::to_string(side);
}

// A key in the middle of the keyboard, where a linear search would meet it late or early.
int MiddleKey(const HoverKeyboard& keyboard) {
    return keyboard.Keys() / 2;
}

// Argument: 0 for the Full keyboard, else the side of a custom keyboard. The pointer moves
// by a pixel inside one key.
void BM_PointerMoveInsideAKey(benchmark::State& state) {
    HoverKeyboard keyboard(static_cast<int>(state.range(0)));
    const int key = MiddleKey(keyboard);
    keyboard.MoveTo(key);
    PaintPending();
    int dx = 0;
    for (auto _ : state) {
        keyboard.MoveTo(key, QPoint(dx, 0));
        PaintPending();
        dx = dx == 1 ? -1 : dx + 1;
    }
    state.SetLabel(KeyboardName(static_cast<int>(state.range(0))));
}

// Onto the neighbouring key and back: the dwell starts anew, two keys change and are
// repainted.
void BM_PointerMoveOntoANewKey(benchmark::State& state) {
    HoverKeyboard keyboard(static_cast<int>(state.range(0)));
    const int key = MiddleKey(keyboard);
    int next = key;
    for (auto _ : state) {
        next = next == key ? key + 1 : key;
        keyboard.MoveTo(next);
        PaintPending();
    }
    state.SetLabel(KeyboardName(static_cast<int>(state.range(0))));
}

// One key's place painted again, as when it alone changed.
void BM_RepaintOneKey(benchmark::State& state) {
    HoverKeyboard keyboard(static_cast<int>(state.range(0)));
    const int key = MiddleKey(keyboard);
    QWidget* widget = keyboard.WidgetOf(key);
    const QRect rect = keyboard.RectOf(key);
    state.counters["key_w"] = rect.width();
    state.counters["key_h"] = rect.height();
    for (auto _ : state) widget->repaint(rect);
    state.SetLabel(KeyboardName(static_cast<int>(state.range(0))));
}

// The whole keyboard painted again, every key with its caption, as after an expose.
void BM_RepaintWholeKeyboard(benchmark::State& state) {
    HoverKeyboard keyboard(static_cast<int>(state.range(0)));
    for (auto _ : state) keyboard.window->repaint();
    state.SetLabel(KeyboardName(static_cast<int>(state.range(0))));
}

void KeyboardSizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(0)->Arg(10)->Arg(100)->Arg(181)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_PointerMoveInsideAKey)->Apply(KeyboardSizes);
BENCHMARK(BM_PointerMoveOntoANewKey)->Apply(KeyboardSizes);
BENCHMARK(BM_RepaintOneKey)->Apply(KeyboardSizes);
BENCHMARK(BM_RepaintWholeKeyboard)->Apply(KeyboardSizes);

// The designer's Arrange from the release of its button, as the user clicks it, until the
// keyboard of 1728 x 1000 pixels is painted with its N x N keys and nothing is left to paint.
void BM_ArrangeToLastRepaint(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    DesignerUnderTest designer;
    // Tall once the keyboard's own height rule ran.
    designer.MakeTall();
    designer.Settle();
    auto* button = qobject_cast<QPushButton*>(designer.toolkit.WindowOf(*designer.program.Designer)
                                                  ->WidgetOf(designer.program.Designer->Command1));
    const QPoint middle = button->rect().center();
    const auto arrange = [&](int side) {
        designer.toolkit.Dispatch([&] {
            designer.program.Designer->Text1.SetText(std::to_string(side));
            designer.program.Designer->Text2.SetText(std::to_string(side));
        });
        SendMouse(button, QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
        SendMouse(button, QEvent::MouseButtonRelease, middle, Qt::LeftButton, Qt::NoButton);
        QCoreApplication::processEvents();
        PaintPending();
    };
    for (auto _ : state) {
        arrange(2);
        designer.toolkit.Dispatch([&] {
            designer.program.Designer->Text1.SetText(std::to_string(n));
            designer.program.Designer->Text2.SetText(std::to_string(n));
        });
        SendMouse(button, QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
        state.SetIterationTime(Seconds([&] {
            SendMouse(button, QEvent::MouseButtonRelease, middle, Qt::LeftButton, Qt::NoButton);
            QCoreApplication::processEvents();
            PaintPending();
        }));
    }
    const QRect key =
        designer.window->Area()->findChild<quovel::qt::ButtonGrid*>()
            ? designer.window->Area()->findChild<quovel::qt::ButtonGrid*>()->RectOf(0)
            : designer.window->WidgetOf(designer.program.Main.KeyButton, 0)->geometry();
    state.counters["key_w"] = key.width();
    state.counters["key_h"] = key.height();
    state.SetLabel(std::to_string(n * n) + " keys");
}
BENCHMARK(BM_ArrangeToLastRepaint)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
    return quovel::bench::RunQtBenchmarks(argc, argv);
}
