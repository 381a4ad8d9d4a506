// Memory kept by opening and closing each dialog 200 times, with the Qt front end building,
// drawing and destroying its window every time (and by switching the keyboard to Letters and
// back, which builds and destroys its keys): what a day of use leaves behind. A dialog
// that gives its memory back shows growth near 0; the goal is under 2 MB of resident memory
// over the 200 cycles. Run with QT_QPA_PLATFORM=offscreen (set here when unset). The
// counters, after 20 cycles to warm up:
//   rss_MB     resident memory grown over the cycles
//   heap_MB    memory the program holds (malloc'd and mapped) grown over the cycles
//   widgets    widgets alive after the cycles less those before

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <fstream>
#include <functional>
#include <string>

#include "app/program.h"
#include "layouts/commands.h"
#include "memory_readings.h"
#include "qt_bench_fixture.h"

namespace {

using quovel::Program;

constexpr int kWarmUpCycles = 20;
constexpr int kCycles = 200;

using quovel::bench::HeapMegabytes;
using quovel::bench::ResidentMegabytes;

// The running program on the Qt front end, everything but the forms faked, with the Full
// keyboard shown. Every message box is answered at once, with Yes where it asks.
struct ProgramUnderTest : quovel::bench::QtProgram {
    ProgramUnderTest() {
        fake.Directories.AddFolder("/home/user", {"editor"});
        ShowKeyboard(quovel::kFullKeyboard, 0, 3000);
        Settle();
    }

    // What the user sees after each step: the events handled and every window drawn.
    void Settle() {
        QCoreApplication::processEvents();
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible()) window->repaint();
        QCoreApplication::processEvents();
        // What the event loop would delete on its next round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void Click(const std::function<void()>& handler) {
        const std::function<void()> copy = handler;  // the handler may unload its form
        toolkit.Dispatch([&] {
            if (copy) copy();
        });
        Settle();
    }

    quovel::bench::MessageBoxAnswerer answerer;
};

struct Dialog {
    const char* Name;
    std::function<void(Program&)> Open;
    std::function<std::function<void()>(Program&)> Closer;
};

const Dialog kDialogs[] = {
    {"SetHover", [](Program& p) { p.Main.mnuHover.OnClick(); },
     [](Program& p) { return p.HoverForm ? p.HoverForm->Command2.OnClick : nullptr; }},
    {"DelayTime", [](Program& p) { p.Main.ScanCom.OnClick(); },
     [](Program& p) { return p.ScanForm.Command2.OnClick; }},
    {"Designer", [](Program& p) { p.Main.mnuDesignCustom.OnClick(); },
     [](Program& p) { return p.Designer ? p.Designer->Command2.OnClick : nullptr; }},
    {"Macro", [](Program& p) { p.Main.MacroFunc.OnClick(); },
     [](Program& p) { return p.Composer ? p.Composer->Command2.OnClick : nullptr; }},
    {"Load", [](Program& p) { p.Main.LoadCom.OnClick(); },
     [](Program& p) { return p.Launcher.Command2.OnClick; }},
    {"Instructions", [](Program& p) { p.Main.InstructionsCom.OnClick(); },
     [](Program& p) { return p.Viewer ? p.Viewer->Command1.OnClick : nullptr; }},
    {"About", [](Program& p) { p.Main.AboutCom.OnClick(); },
     [](Program& p) { return p.About.Command1.OnClick; }},
    // No dialog, but the same building and destroying of widgets on the keyboard itself.
    {"LettersAndBackToFull",
     [](Program& p) { quovel::KeyboardCommand(p, quovel::kLettersKeyboard); },
     [](Program& p) {
         return std::function<void()>([&p] { quovel::KeyboardCommand(p, quovel::kFullKeyboard); });
     }},
};

void OpenAndClose(ProgramUnderTest& running, const Dialog& dialog, int times) {
    for (int i = 0; i < times; ++i) {
        running.Click([&] { dialog.Open(running.program); });
        running.Click(dialog.Closer(running.program));
    }
}

void BM_OpenAndCloseADialog(benchmark::State& state) {
    const Dialog& dialog = kDialogs[state.range(0)];
    ProgramUnderTest running;
    for (auto _ : state) {
        OpenAndClose(running, dialog, kWarmUpCycles);
        const double heap = HeapMegabytes(), resident = ResidentMegabytes();
        const auto widgets = QApplication::allWidgets().size();
        OpenAndClose(running, dialog, kCycles);
        state.counters["rss_MB"] = ResidentMegabytes() - resident;
        state.counters["heap_MB"] = HeapMegabytes() - heap;
        state.counters["widgets"] =
            static_cast<double>(QApplication::allWidgets().size() - widgets);
    }
    state.SetLabel(std::string(dialog.Name) + ", " + std::to_string(kCycles) + " cycles");
}

BENCHMARK(BM_OpenAndCloseADialog)
    ->DenseRange(0, static_cast<int>(std::size(kDialogs)) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    return quovel::bench::RunQtBenchmarks(argc, argv);
}
