#include "access/scan_plan.h"

#include <cmath>

#include "access/scan_everywhere.h"
#include "access/scanning.h"
#include "layouts/scan_state.h"

namespace quovel {

namespace {

// What a tick does to the window in front, as Timer2's tick records it.
void RecordForeground(Keyboard& keyboard) {
    QuovelM& m = keyboard.Main;
    const WindowHandle foreground = keyboard.Platform.Windows.ForegroundWindow();
    if (foreground != keyboard.Platform.Forms.Handle(m)) {
        keyboard.State.TargetWnd = foreground;
        m.CloseCom.SetEnabled(true);
    }
}

}  // namespace

bool ScanStepsPlannable(const Keyboard& keyboard) {
    const QuovelM& m = keyboard.Main;
    if (keyboard.State.ScanOn == kFalse || m.State() == WindowState::Minimised) return false;
    // Speech of each step and the scan over menus and dialogs act at a step: those steps are
    // taken one by one.
    if (keyboard.Extras.SpeakHighlight && keyboard.Speaker && !keyboard.SpeechGaveUp) return false;
    return !ScanEverywhereActive(keyboard);
}

std::vector<int> PlanScanSteps(Keyboard& keyboard, int count) {
    std::vector<int> keys;
    if (count <= 0 || !ScanStepsPlannable(keyboard)) return keys;
    ProgramState state = keyboard.State;
    std::int16_t rowPassCount = keyboard.Main.RowPassCount;
    int shown = state.ScanKey;
    keys.reserve(static_cast<std::size_t>(count));
    for (int tick = 0; tick < count; ++tick) {
        if (StepScan(state, rowPassCount) && keyboard.Main.KeyNumbered(state.ScanKey))
            shown = state.ScanKey;
        keys.push_back(shown);
    }
    return keys;
}

void CatchUpScan(Keyboard& keyboard, int ticks) {
    if (ticks <= 0) return;
    RecordForeground(keyboard);
    bool laid = false;
    for (int tick = 0; tick < ticks; ++tick)
        laid = StepScan(keyboard.State, keyboard.Main.RowPassCount) || laid;
    // Where the last ticks left the highlight standing, it stands over the key of the tick
    // before, which is where the state still points.
    if (laid) LayHighlightOver(keyboard, keyboard.State.ScanKey, true);
}

bool HandOverScanSteps(Keyboard& keyboard) {
    QuovelM& m = keyboard.Main;
    const int interval = static_cast<int>(m.Timer2.Interval());
    if (interval <= 0 || !m.Timer2.Running() || !m.Text1.Visible()) return false;
    const std::vector<int> keys = PlanScanSteps(keyboard, kPlannedTicks);
    if (keys.empty()) return false;
    PlannedHighlight plan;
    plan.Highlight = &m.Text1;
    plan.Timer = &m.Timer2;
    plan.IntervalMs = interval;
    plan.Places.reserve(keys.size());
    for (const int index : keys) {
        const Control* key = m.KeyNumbered(index);
        // The highlight stays where it is until the first key the plan has.
        if (key == nullptr) {
            plan.Places.push_back(
                plan.Places.empty() ? HighlightPlace{m.Text1.Left(), m.Text1.Top(), m.Text1.Width(),
                                                     m.Text1.Height(), m.Text1.Text()}
                                    : plan.Places.back());
            continue;
        }
        plan.Places.push_back(
            {key->Left(), key->Top(), key->Width(), key->Height(), key->Caption()});
    }
    plan.CatchUp = [&keyboard](int shown) {
        if (!keyboard.Ended) CatchUpScan(keyboard, shown);
    };
    return keyboard.Platform.Forms.ShowPlannedHighlight(m, std::move(plan));
}

int TicksShown(double elapsedMs, int intervalMs, int planned) {
    if (intervalMs <= 0 || planned <= 0 || !(elapsedMs > 0)) return 0;
    const double ticks = std::floor(elapsedMs / intervalMs);
    return ticks >= planned ? planned : static_cast<int>(ticks);
}

}  // namespace quovel
