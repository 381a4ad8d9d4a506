#include "access/scan_dialog.h"

#include <string>

#include "access/scan_everywhere.h"
#include "core/center_form.h"
#include "core/flag.h"
#include "core/settings.h"
#include "core/while_running.h"
#include "delivery/tracking.h"
#include "platform/numeric.h"

namespace quovel {
namespace {

constexpr double kMillisecondsPerSecond = 1000;
// What the dialog shows each time it opens: the scroll bar at its shortest step, and a
// step of three quarters of a second in the box.
constexpr int kOpeningScrollValue = 250;
constexpr const char* kOpeningDelayText = ".75";
constexpr int kEnterKey = 13;
// A shorter step leaves no time to click, and a step of 0 never moves the highlight.
constexpr int kShortestStepMilliseconds = 100;

void StopScanning(Keyboard& keyboard) {
    ProgramState& state = keyboard.State;
    QuovelM& m = keyboard.Main;
    state.ScanOn = kFalse;
    m.Timer2.SetEnabled(false);
    m.ScanCom.SetChecked(false);
    m.Text1.SetVisible(false);
    m.Timer3.SetEnabled(true);
}

// A timer takes no negative interval: such a step time stands still, as 0 does.
int StepTimeOf(const Control& delayBox) {
    const std::int32_t milliseconds =
        RoundHalfEven32(LeadingNumber(delayBox.Text()) * kMillisecondsPerSecond);
    return milliseconds < 0 ? 0 : milliseconds;
}

// Once the dialog is hidden: gone first, it lets the window manager hand the focus back
// to the application that had it, where the keyboard shown first, which refuses the focus,
// left it nowhere and the hidden dialog still named as the window in front.
void GiveKeyboardBack(Keyboard& keyboard) {
    keyboard.State.DialogTarget = kNoDialogTakesKeys;
    keyboard.Main.Show();
    ReactivateTarget(keyboard);
}

void ConnectEvents(Keyboard& keyboard, Form5& dialog) {
    Keyboard& k = keyboard;
    Form5& f = dialog;
    f.VScroll1.OnChange = WhileRunning(k, [&f] { Form5_VScroll1_Change(f); });
    f.Text1.OnKeyPress =
        WhileRunning(k, [&k, &f](int keyAscii) { Form5_Text1_KeyPress(k, f, keyAscii); });
    f.Command1.OnClick = WhileRunning(k, [&k, &f] { Form5_Command1_Click(k, f); });
    f.Command2.OnClick = WhileRunning(k, [&k, &f] { Form5_Command2_Click(k, f); });
    f.Command3.OnClick = WhileRunning(k, [&k] { Form5_Command3_Click(k); });
    f.Text2.OnChange = WhileRunning(k, [&f] { Form5_Text2_Change(f); });
    f.VScroll2.OnChange = WhileRunning(k, [&f] { Form5_VScroll2_Change(f); });
    // The window manager's close box cancels.
    f.OnUnload = f.Command2.OnClick;
}

}  // namespace

void ScanCom_Click(Keyboard& keyboard, Form5& dialog) {
    ProgramState& state = keyboard.State;
    QuovelM& m = keyboard.Main;
    Services& platform = keyboard.Platform;
    if (m.Timer2.Interval() > 0) keyboard.Cycle.LastStep = m.Timer2.Interval();
    state.RowScanOn = kTrue;
    state.ScanRow = 0;
    state.ScanKey = 0;
    const Control& key0 = m.KeyButton[0];
    m.Text1.Move(key0.Left(), key0.Top(), key0.Width(), key0.Height());
    m.Timer3.SetEnabled(false);

    // Scanning everywhere, the switch user stops scanning through the dialog (its Cancel),
    // so that the same dialog can start it again: stopped at once, nothing would.
    const bool throughDialog = keyboard.Extras.ScanEverywhere;
    if (state.ScanOn != kFalse && !throughDialog) {
        StopScanning(keyboard);
    } else {
        if (state.ScanOn != kFalse) {
            StopScanning(keyboard);
            m.Timer3.SetEnabled(false);
        }
        m.Timer2.SetInterval(0);
        state.DialogTarget = kScanDialogTakesKeys;
        m.Hide();
        if (!dialog.Loaded()) {
            ConnectEvents(keyboard, dialog);
            dialog.Load(platform.Forms);
            Form5_Load(keyboard, dialog);
        }
        dialog.VScroll2.SetVisible(keyboard.Extras.PassesSpinButton);
        dialog.Show();
        dialog.Text2.SetText(std::to_string(state.HorizontalScans));
        (void)dialog.VScroll1.SetValue(kOpeningScrollValue);
        dialog.Text1.SetText(kOpeningDelayText);
        platform.Forms.SetFocus(dialog.Text1);
        // The caret to the end of the delay; nothing waits for it, and nothing follows
        // from a refusal.
        (void)platform.Keys.SendKeys("{END}", SendMode::NoWait);
    }
    SaveSettings(keyboard);
    FollowScanEverywhere(keyboard);
}

void Form5_Load(Keyboard& keyboard, Form5& dialog) {
    CenterForm(keyboard.Platform.Forms, dialog);
}

void Form5_VScroll1_Change(Form5& dialog) {
    dialog.Text1.SetText(
        SignedNumberText(static_cast<float>(dialog.VScroll1.Value() / kMillisecondsPerSecond)));
}

void Form5_Text1_KeyPress(Keyboard& keyboard, Form5& dialog, int keyAscii) {
    if (keyAscii == kEnterKey) Form5_Command1_Click(keyboard, dialog);
}

void Form5_Command1_Click(Keyboard& keyboard, Form5& dialog) {
    ProgramState& state = keyboard.State;
    QuovelM& m = keyboard.Main;
    const int stepTime = StepTimeOf(dialog.Text1);
    if (stepTime < kShortestStepMilliseconds) {
        keyboard.Platform.Forms.MessageBox("Value cannot be less than 0.1 seconds.",
                                           "Invalid time value", MsgButtons::Ok, MsgIcon::Stop);
        keyboard.Platform.Forms.SetFocus(dialog.Text1);
        return;
    }
    m.Timer2.SetInterval(stepTime);
    state.ScanOn = kTrue;
    m.Timer2.SetEnabled(true);
    m.Timer3.SetEnabled(true);
    m.ScanCom.SetChecked(true);
    m.Text1.SetVisible(true);
    state.HoldScanOn = static_cast<std::int16_t>(dialog.Check1.Value());
    state.HorizontalScans = RoundHalfEven16(LeadingNumber(dialog.Text2.Text()));
    dialog.Hide();
    GiveKeyboardBack(keyboard);
    SaveSettings(keyboard);
    FollowScanEverywhere(keyboard);
}

void Form5_Command2_Click(Keyboard& keyboard, Form5& dialog) {
    keyboard.Main.Timer2.SetInterval(0);
    StopScanning(keyboard);
    dialog.Hide();
    GiveKeyboardBack(keyboard);
    FollowScanEverywhere(keyboard);
}

void Form5_Command3_Click(Keyboard& keyboard) {
    if (keyboard.ShowScanningHelp) keyboard.ShowScanningHelp();
}

void Form5_Text2_Change(Form5& dialog) {
    dialog.PassesFollowText = true;
    (void)dialog.VScroll2.SetValue(Form5::kMostPasses -
                                   RoundHalfEven32(LeadingNumber(dialog.Text2.Text())));
    dialog.PassesFollowText = false;
}

void Form5_VScroll2_Change(Form5& dialog) {
    if (dialog.PassesFollowText) return;
    dialog.Text2.SetText(std::to_string(Form5::kMostPasses - dialog.VScroll2.Value()));
}

}  // namespace quovel
