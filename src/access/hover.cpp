#include "access/hover.h"

#include <optional>
#include <string>

#include "core/additions_file.h"

#include "delivery/activation.h"
#include "delivery/timer_off.h"
#include "delivery/tracking.h"
#include "layouts/scan_state.h"
#include "platform/numeric.h"
#include "predict/suggestions.h"

namespace quovel {
namespace {

// A move this close to a key's edge starts the dwell again, so that resting there types
// the key once more.
constexpr float kMarginTwips = 10;
// The pointer must lie this far below the window's top edge, clear of its caption and
// menu bar, for a dwell to type.
constexpr float kCaptionBandTwips = 615;

void ShowDwellProgress(Keyboard& keyboard, int milliseconds) {
    Control* key = keyboard.Main.KeyNumbered(keyboard.State.HoverKey);
    if (key == nullptr) return;
    key->ShowProgress(keyboard.Extras.DwellProgress ? milliseconds : 0);
}

// Timer1 off; the key it ran for shows no progress any more.
void StopDwell(Keyboard& keyboard) {
    keyboard.Main.Timer1.SetEnabled(false);
    ShowDwellProgress(keyboard, 0);
}

void StartDwell(Keyboard& keyboard, int index) {
    ShowDwellProgress(keyboard, 0);
    keyboard.State.HoverKey = static_cast<std::int16_t>(index);
    TimerModel& timer = keyboard.Main.Timer1;
    timer.Restart();
    ShowDwellProgress(keyboard, timer.Running() ? timer.Interval() : 0);
}

bool InsideKeyboardBelowCaption(Keyboard& keyboard) {
    const QuovelM& m = keyboard.Main;
    const WindowSystem::Point at = keyboard.Platform.Windows.CursorPos();
    keyboard.State.CursorPos = {at.X, at.Y};
    const float twipsPerPixel = keyboard.Platform.Forms.Screen().TwipsPerPixel;
    const float x = static_cast<float>(at.X) * twipsPerPixel;
    const float y = static_cast<float>(at.Y) * twipsPerPixel;
    return !(y < m.Top() + kCaptionBandTwips || x < m.Left() || y > m.Top() + m.Height() ||
             x > m.Left() + m.Width());
}

// The delivery of a hovered key: the connected window is activated by its handle alone,
// and only before the send; a refused send gives the one "Sorry." message, which names
// what could not be typed.
bool SendHoveredKey(Keyboard& keyboard, const std::string& keys) {
    ProgramState& state = keyboard.State;
    keyboard.Platform.Windows.SetActiveWindow(state.TargetWnd);
    FocusScanDelayBox(keyboard);
    WaitForButtonsUp(keyboard);
    if (const Result<> typed = SendKeyOrResendText(keyboard, keys); !typed) {
        ShowCannotType(keyboard, typed.Error());
        return false;
    }
    return true;
}

}  // namespace

void KeyButton_MouseMove(Keyboard& keyboard, int index, float x, float y) {
    QuovelM& m = keyboard.Main;
    const Control* found = m.KeyNumbered(index);
    if (keyboard.State.HoverInterval == 0 || found == nullptr) return;
    const Control& key = *found;
    // Two tests apart: a move in the margin forgets the key, and the next test then starts
    // the dwell again at once.
    if (x < kMarginTwips || y < kMarginTwips || x > key.Width() - kMarginTwips ||
        y > key.Height() - kMarginTwips) {
        StopDwell(keyboard);
        m.LastHoverKey = -1;
    }
    if (index != m.LastHoverKey) {
        m.LastHoverKey = static_cast<std::int16_t>(index);
        StartDwell(keyboard, index);
    }
}

void SuggestionKey_MouseMove(Keyboard& keyboard, int index, float x, float y) {
    KeyButton_MouseMove(keyboard, QuovelM::SuggestionNumber(index), x, y);
}

void QuovelM_MouseMove(Keyboard& keyboard) {
    StopDwell(keyboard);
}

void KeyButton_MouseLeave(Keyboard& keyboard, int index) {
    if (index == keyboard.State.HoverKey && keyboard.Main.Timer1.Enabled()) StopDwell(keyboard);
}

void QuovelM_MenuOpened(Keyboard& keyboard) {
    // The dwell had not typed: back on a key after the menu, the dwell starts afresh.
    keyboard.Main.LastHoverKey = -1;
    StopDwell(keyboard);
}

void Timer1_Tick(Keyboard& keyboard) {
    if (!InsideKeyboardBelowCaption(keyboard)) {
        StopDwell(keyboard);
        return;
    }
    ButtonHovered(keyboard, keyboard.State.HoverKey);
    StopDwell(keyboard);
}

void ButtonHovered(Keyboard& keyboard, int index) {
    const std::optional<ActivatedKeys> typed =
        ActivatedKeyString(keyboard, index, SelectionBy::Hover);
    if (!typed) return;
    const TimerOff trackingPaused(keyboard.Main.Timer3);
    if (SendHoveredKey(keyboard, typed->Keys)) NoteDelivered(keyboard, *typed);
}

void FollowHoverEverywhere(Keyboard& keyboard) {
    const bool on = keyboard.Extras.HoverEverywhere;
    keyboard.Main.mnuHoverEverywhere.SetChecked(on);
    const int interval = on ? RoundHalfEven32(keyboard.State.HoverInterval) : 0;
    keyboard.Platform.Forms.SetDwellEverywhere(interval > 0 ? interval : 0,
                                               keyboard.Extras.DwellProgress);
}

void mnuHoverEverywhere_Click(Keyboard& keyboard) {
    ChangeAdditions(keyboard, [](Additions& additions) {
        additions.HoverEverywhere = !additions.HoverEverywhere;
    });
    FollowHoverEverywhere(keyboard);
}

void FollowDwellInterval(Keyboard& keyboard) {
    const TimerModel& timer = keyboard.Main.Timer1;
    if (timer.Enabled()) ShowDwellProgress(keyboard, timer.Running() ? timer.Interval() : 0);
}

}  // namespace quovel
