// Hover and scanning on the fake platform, the program's logic alone: one scanning step
// (the Timer2 tick: the window in front, the step, the highlight laid over the key), and
// the handling of one pointer move over a key or the background. The Qt widget updates
// are measured by qt_access_bench.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "access/hover.h"
#include "access/scanning.h"
#include "app/program.h"
#include "app/wiring.h"
#include "layouts/commands.h"
#include "layouts/scan_state.h"
#include "platform/fake/fake_platform.h"

namespace {

using quovel::FakePlatform;
using quovel::Program;

constexpr float kFrame = 690;

struct ProgramUnderTest {
    explicit ProgramUnderTest(std::int16_t keyboardType) {
        quovel::WireQuovelM(program);
        program.State.FontMagnification = 1;
        program.State.CustomRows = 10;
        program.State.CustomColumns = 20;
        program.State.CustomKeys.assign(200, "k");
        program.Main.ReportGeometry(0, 0, 25920, 2400 + kFrame, 2400);
        quovel::KeyboardCommand(program, keyboardType);
        program.State.ScanOn = quovel::kTrue;
        program.State.HorizontalScans = 2;
        program.State.HoverInterval = 1000;
        program.Main.Timer1.SetInterval(1000);
        fake.Windows.Foreground = 0x2001;
    }
    FakePlatform fake;
    Program program{fake.Bundle};
};

void KeyboardTypes(benchmark::internal::Benchmark* benchmark) {
    for (const std::int16_t type :
         {quovel::kFullKeyboard, quovel::kLettersKeyboard, quovel::kNumbersKeyboard,
          quovel::kQwertyKeyboard, quovel::kCustomKeyboard})
        benchmark->Arg(type);
}

// The state machine's step alone.
void BM_StepScan(benchmark::State& state) {
    ProgramUnderTest p(static_cast<std::int16_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(quovel::StepScan(p.program.State, p.program.Main.RowPassCount));
        benchmark::DoNotOptimize(p.program.State.ScanKey);
    }
}
BENCHMARK(BM_StepScan)->Apply(KeyboardTypes);

// The whole tick: the window in front recorded, the step, the highlight's text and place.
void BM_ScanStepTick(benchmark::State& state) {
    ProgramUnderTest p(static_cast<std::int16_t>(state.range(0)));
    for (auto _ : state) quovel::Timer2_Tick(p.program);
}
BENCHMARK(BM_ScanStepTick)->Apply(KeyboardTypes);

// A pointer move inside a key whose dwell already runs: the common move, which changes
// nothing.
void BM_PointerMoveInsideAKey(benchmark::State& state) {
    ProgramUnderTest p(quovel::kFullKeyboard);
    quovel::KeyButton_MouseMove(p.program, 30, 150, 150);
    float x = 100;
    for (auto _ : state) {
        quovel::KeyButton_MouseMove(p.program, 30, x, 150);
        x = x > 200 ? 100 : x + 1;
    }
}
BENCHMARK(BM_PointerMoveInsideAKey);

// A move onto another key each time, or into a margin: the dwell starts again, with its
// progress fill.
void BM_PointerMoveOntoANewKey(benchmark::State& state) {
    ProgramUnderTest p(quovel::kFullKeyboard);
    int key = 26;
    for (auto _ : state) {
        quovel::KeyButton_MouseMove(p.program, key, 150, 150);
        key = key == 51 ? 26 : key + 1;
    }
}
BENCHMARK(BM_PointerMoveOntoANewKey);

void BM_PointerMoveOverTheBackground(benchmark::State& state) {
    ProgramUnderTest p(quovel::kFullKeyboard);
    for (auto _ : state) quovel::QuovelM_MouseMove(p.program);
}
BENCHMARK(BM_PointerMoveOverTheBackground);

// With hover off, the move handler returns at once.
void BM_PointerMoveWithHoverOff(benchmark::State& state) {
    ProgramUnderTest p(quovel::kFullKeyboard);
    p.program.State.HoverInterval = 0;
    for (auto _ : state) quovel::KeyButton_MouseMove(p.program, 30, 150, 150);
}
BENCHMARK(BM_PointerMoveWithHoverOff);

}  // namespace

BENCHMARK_MAIN();
