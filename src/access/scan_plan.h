#pragma once
// Scanning steps worked out ahead. While nothing but Timer2 happens, each of its ticks on the
// keys is decided by the scan state alone, so the keys of the next ticks can be worked out on
// a copy of it and shown by the window system at their moments while the program sleeps.
// Whenever the program wakes (a switch, a click, a menu, a setting), it first brings the real
// state up to the tick the screen shows, and then goes on as if every tick had run.

#include <vector>

#include "core/keyboard.h"

namespace quovel {

// Whether the next ticks of Timer2 are the scan state's alone: the keys of a keyboard on show
// are scanned, and nothing is said or done at a step (no speech of each step, no scan over
// the menus and dialogs).
bool ScanStepsPlannable(const Keyboard& keyboard);

// The key the highlight lies over after each of the next count ticks, in order; a tick at
// which the highlight stays (the end of a row's passes, a key the keyboard does not have)
// repeats the key before it. Empty when the ticks are not plannable. The keyboard is left as
// it was.
std::vector<int> PlanScanSteps(Keyboard& keyboard, int count);

// Brings the scan state on by ticks steps, as that many ticks of Timer2 would have, where
// they were plannable: the window in front is recorded once, and the highlight is laid once,
// over the key the state then names.
void CatchUpScan(Keyboard& keyboard, int ticks);

// How many ticks one hand-over plans: a minute at a quarter-second step, so that a program
// left to scan wakes about once a minute to plan the next ones.
constexpr int kPlannedTicks = 240;

// After a tick of Timer2 on the keys: where the next ticks are plannable and the highlight
// shows, hands the highlight's places at the next kPlannedTicks ticks to the front end, with
// the catch-up it runs at the program's next wake. True when the front end took them (it
// then holds Timer2 until that wake); false changes nothing, and Timer2 ticks on.
bool HandOverScanSteps(Keyboard& keyboard);

// How many ticks of a plan of planned ticks, one every intervalMs from its start, the screen
// has shown elapsedMs after that start: the whole intervals, at most planned.
int TicksShown(double elapsedMs, int intervalMs, int planned);

}  // namespace quovel
