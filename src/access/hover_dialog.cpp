#include "access/hover_dialog.h"

#include <cmath>
#include <string>

#include "access/hover.h"
#include "core/center_form.h"
#include "core/settings.h"
#include "core/while_running.h"
#include "delivery/tracking.h"
#include "platform/numeric.h"

namespace quovel {
namespace {

constexpr double kMillisecondsPerSecond = 1000;
constexpr double kLongestDwellSeconds = HoverTimeForm::kLongestDwell / kMillisecondsPerSecond;

std::string SecondsText(double seconds) {
    return NumberText(static_cast<float>(seconds));
}

// Above the keyboard when it sits in the lower half of the screen, else below it; centred
// across it.
void PlaceBesideKeyboard(Keyboard& keyboard, HoverTimeForm& dialog) {
    const QuovelM& m = keyboard.Main;
    const float halfScreen = keyboard.Platform.Forms.Screen().HeightTwips / 2;
    const float top = m.Top() > halfScreen ? m.Top() - dialog.Height() : m.Top() + m.Height();
    const float left = m.Left() + std::fabs(m.Width() - dialog.Width()) / 2;
    dialog.Move(left, top);
}

void SetIntervalShown(HoverTimeForm& dialog, bool shown) {
    for (Control* control : {&dialog.Label2, &dialog.Label3, &dialog.Text1, &dialog.VScroll1})
        control->SetVisible(shown);
}

// The value the scroll bar holds for a dwell; one outside its range is refused, and the
// refusal ignored.
void ShowDwellOnScrollBar(HoverTimeForm& dialog, double milliseconds) {
    (void)dialog.VScroll1.SetValue(RoundHalfEven32(HoverTimeForm::kLongestDwell - milliseconds));
}

// The dialog unloaded first, then the application it borrowed active again.
void GiveTargetBack(Keyboard& keyboard, std::optional<HoverTimeForm>& dialog) {
    ProgramState& state = keyboard.State;
    dialog.reset();
    state.TargetWnd = state.SavedTargetWnd;
    ReactivateTarget(keyboard);
}

// The handlers reach the dialog through where it lives, until OK or Cancel unloads it.
void ConnectEvents(Keyboard& keyboard, std::optional<HoverTimeForm>& dialog) {
    Keyboard& k = keyboard;
    std::optional<HoverTimeForm>& d = dialog;
    HoverTimeForm& f = *dialog;
    f.Option1.OnClick = WhileRunning(k, [&d] { HoverTimeForm_Option1_Click(*d); });
    f.Option2.OnClick = WhileRunning(k, [&k, &d] { HoverTimeForm_Option2_Click(k, *d); });
    f.Text1.OnChange = WhileRunning(k, [&k, &d] { HoverTimeForm_Text1_Change(k, *d); });
    f.VScroll1.OnChange = WhileRunning(k, [&d] { HoverTimeForm_VScroll1_Change(*d); });
    f.Command1.OnClick = WhileRunning(k, [&k, &d] { HoverTimeForm_Command1_Click(k, d); });
    f.Command2.OnClick = WhileRunning(k, [&k, &d] { HoverTimeForm_Command2_Click(k, d); });
    // The window manager's close box cancels.
    f.OnUnload = f.Command2.OnClick;
}

}  // namespace

void mnuHover_Click(Keyboard& keyboard, std::optional<HoverTimeForm>& opened) {
    ProgramState& state = keyboard.State;
    Toolkit& forms = keyboard.Platform.Forms;
    if (opened) {
        // Already open: it holds the target already, and the one before is kept.
        opened->Show();
        return;
    }
    keyboard.Main.Timer3.SetEnabled(false);
    state.SavedTargetWnd = state.TargetWnd;
    HoverTimeForm& dialog = opened.emplace();
    ConnectEvents(keyboard, opened);
    dialog.Load(forms);
    HoverTimeForm_Load(keyboard, dialog);
    // Placed before it is shown, so that it does not appear in the middle first.
    PlaceBesideKeyboard(keyboard, dialog);
    dialog.Show();
    state.TargetWnd = forms.Handle(dialog);
}

void HoverTimeForm_Load(Keyboard& keyboard, HoverTimeForm& dialog) {
    const float interval = keyboard.State.HoverInterval;
    if (interval != 0) {
        (void)dialog.Option2.SetValue(1);
        dialog.Text1.SetVisible(true);
        ShowDwellOnScrollBar(dialog, interval);
        dialog.VScroll1.SetVisible(true);
        dialog.Text1.SetText(SecondsText(interval / kMillisecondsPerSecond));
    }
    CenterForm(keyboard.Platform.Forms, dialog);
}

void HoverTimeForm_Option1_Click(HoverTimeForm& dialog) {
    SetIntervalShown(dialog, false);
}

void HoverTimeForm_Option2_Click(Keyboard& keyboard, HoverTimeForm& dialog) {
    const float interval = keyboard.State.HoverInterval;
    SetIntervalShown(dialog, true);
    ShowDwellOnScrollBar(dialog, interval);
    dialog.Text1.SetText(interval > 0 ? SecondsText(interval / kMillisecondsPerSecond) : "");
    Toolkit& forms = keyboard.Platform.Forms;
    dialog.Show();
    forms.ProcessEvents();
    forms.SetFocus(dialog.Text1);
}

void HoverTimeForm_Text1_Change(Keyboard& keyboard, HoverTimeForm& dialog) {
    if (LeadingNumber(dialog.Text1.Text()) > kLongestDwellSeconds) {
        keyboard.Platform.Forms.MessageBox("Value cannot exceed 30 seconds.", "Invalid time value",
                                           MsgButtons::Ok, MsgIcon::Stop);
        dialog.Text1.SetText("0");
    }
    ShowDwellOnScrollBar(dialog, LeadingNumber(dialog.Text1.Text()) * kMillisecondsPerSecond);
}

void HoverTimeForm_VScroll1_Change(HoverTimeForm& dialog) {
    dialog.Text1.SetText(
        SecondsText(kLongestDwellSeconds - dialog.VScroll1.Value() / kMillisecondsPerSecond));
}

void HoverTimeForm_Command1_Click(Keyboard& keyboard, std::optional<HoverTimeForm>& dialog) {
    ProgramState& state = keyboard.State;
    QuovelM& m = keyboard.Main;
    const bool on = dialog->Text1.Visible();
    const double seconds = LeadingNumber(dialog->Text1.Text());
    if (on && seconds < 0) {
        keyboard.Platform.Forms.MessageBox("Invalid value for hover time!", "Error!",
                                           MsgButtons::Ok, MsgIcon::Stop);
        return;
    }
    // The text box never holds more than 30 seconds; the guard keeps the settings file
    // inside its limits whatever the box held.
    const double milliseconds = on ? std::fmin(seconds, kLongestDwellSeconds) * 1000 : 0;
    state.HoverInterval = static_cast<float>(milliseconds);
    m.Timer1.SetInterval(RoundHalfEven32(state.HoverInterval));
    FollowDwellInterval(keyboard);
    FollowHoverEverywhere(keyboard);
    SaveSettings(keyboard);
    m.mnuHover.SetChecked(state.HoverInterval > 0);
    GiveTargetBack(keyboard, dialog);
}

void HoverTimeForm_Command2_Click(Keyboard& keyboard, std::optional<HoverTimeForm>& dialog) {
    GiveTargetBack(keyboard, dialog);
}

}  // namespace quovel
