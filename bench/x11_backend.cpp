// Costs of the X11 back end on a live display (run under tests/support/with-xvfb.sh).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_keystroke_sender.h"
#include "platform/x11/x11_window_system.h"

namespace {

using namespace quovel;

void SendKeysCase(benchmark::State& state, const char* keys) {
    auto connection = X11Connection::Open();
    if (!connection) {
        state.SkipWithError("no X display");
        return;
    }
    X11KeystrokeSender sender(*connection);
    for (auto _ : state)
        benchmark::DoNotOptimize(sender.SendKeys(keys, SendMode::WaitUntilProcessed));
}

void SendKeysOnTheKeymap(benchmark::State& state) {
    SendKeysCase(state, "a");
}
// A character off the keymap whose borrowed keycode is still mapped from the last call.
void SendKeysBorrowedKeycodeKept(benchmark::State& state) {
    SendKeysCase(state, "€");
}
// Two characters off the keymap in turn, each needing a fresh mapping of a spare keycode.
void SendKeysBorrowedKeycodeRemapped(benchmark::State& state) {
    auto connection = X11Connection::Open();
    if (!connection) {
        state.SkipWithError("no X display");
        return;
    }
    X11KeystrokeSender sender(*connection);
    const std::string characters[] = {"ā", "ē", "ī", "ō", "ū", "ǎ", "ě", "ǐ", "ǒ", "ǔ", "ą",
                                      "ę", "į", "ų", "ő", "ű", "ŕ", "ĺ", "ń", "ś", "ź", "ć"};
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sender.SendKeys(characters[next], SendMode::WaitUntilProcessed));
        next = (next + 1) % std::size(characters);
    }
}

void ForegroundWindow(benchmark::State& state) {
    auto connection = X11Connection::Open();
    if (!connection) {
        state.SkipWithError("no X display");
        return;
    }
    X11WindowSystem windows(*connection);
    for (auto _ : state) benchmark::DoNotOptimize(windows.ForegroundWindow());
}

}  // namespace

BENCHMARK(SendKeysOnTheKeymap)->Unit(benchmark::kMicrosecond);
BENCHMARK(SendKeysBorrowedKeycodeKept)->Unit(benchmark::kMicrosecond);
BENCHMARK(SendKeysBorrowedKeycodeRemapped)->Unit(benchmark::kMicrosecond)->Iterations(60);
BENCHMARK(ForegroundWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
