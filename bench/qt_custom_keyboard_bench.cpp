// The designer's Arrange to N x N keys and the next resize of the keyboard window, with the
// Qt front end rendering every change and the window repainted, at 10 x 10, 100 x 100 and
// 181 x 181 keys; and the memory such a keyboard takes beyond the Full keyboard's.
// Run with QT_QPA_PLATFORM=offscreen (set here when unset). The counters:
//   heap_MB  memory the program holds (malloc'd and mapped), N x N keys less the Full keyboard
//   rss_MB   resident memory, N x N keys less the Full keyboard (includes freed pages kept)

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "app/program.h"
#include "app/wiring.h"
#include "custom/designer.h"
#include "layouts/commands.h"
#include "platform/fake/fake_platform.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_toolkit.h"

namespace {

using quovel::FakePlatform;
using quovel::Program;
using quovel::qt::QtToolkit;

double HeapMegabytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

// The running program on the Qt front end, everything but the forms faked: the Full keyboard
// in a window of 1728 x 200 pixels, then the designer open.
struct DesignerUnderTest {
    DesignerUnderTest() {
        fake.Instance.DataDir = "/data/";
        toolkit.Dispatch([&] {
            quovel::WireQuovelM(program);
            program.State.FontMagnification = 1;
            program.State.WinDir = "/windows/";
            program.State.AppDir = "/data/";
            program.Main.SetWidth(25920);
            program.Main.SetHeight(3000);
            program.Main.Show();
            quovel::KeyboardCommand(program, quovel::kFullKeyboard);
        });
        window = toolkit.WindowOf(program.Main);
        Settle();
        fullHeap = HeapMegabytes();
        fullResident = ResidentMegabytes();
        toolkit.Dispatch([&] { program.Main.mnuDesignCustom.OnClick(); });
        Settle();
    }

    void Settle() {
        QCoreApplication::processEvents();
        window->repaint();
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

    FakePlatform fake;
    QtToolkit toolkit;
    quovel::Services services{toolkit,          fake.Windows,  fake.Keys, fake.Files,
                              fake.Time,        fake.Instance, fake.Clip, fake.Programs,
                              fake.Directories, fake.Web};
    Program program{services};
    quovel::qt::FormWindow* window = nullptr;
    double fullHeap = 0, fullResident = 0;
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

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
