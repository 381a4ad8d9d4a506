#include "delivery/activation.h"

#include <chrono>
#include <thread>

#include "delivery/timer_off.h"
#include "delivery/tracking.h"
#include "platform/keystring.h"
#include "platform/text.h"

namespace quovel {
namespace {

// A press held this long or longer keeps scanning in the row (when HoldScanOn is set).
constexpr double kHoldSeconds = 2;
constexpr auto kButtonPollPause = std::chrono::milliseconds(5);

// Drops prefix from the front of text when it starts with it.
bool TakePrefix(std::string_view& text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix) return false;
    text.remove_prefix(prefix.size());
    return true;
}

bool IsReservedCharacter(std::string_view s) {
    return s.size() == 1 && std::string_view("+^%~()[]{}").find(s[0]) != std::string_view::npos;
}

void Toggle(Flag& armed, MenuItem& item, const char* plainCaption, const char* armedCaption) {
    armed = ToFlag(armed == kFalse);
    item.Caption = armed != kFalse ? armedCaption : plainCaption;
}

void EndResendMode(Program& program) {
    program.State.ResendOn = kFalse;
    program.Main.mnuResend.Caption = "Resend";
    program.State.ResendKeys.clear();
}

// The activations of S7 and S9: by handle, then by the title read afresh. Leaves the title
// read last in title; false when the activation by title failed.
bool ActivateTargetAgain(Program& program, std::string& title) {
    program.Platform.Windows.SetActiveWindow(program.State.TargetWnd);
    title = GetTargetTitle(program);
    return program.Platform.Windows.ActivateByTitle(title, ActivationWait::None);
}

}  // namespace

void ButtonClicked(Program& program, int index) {
    ProgramState& state = program.State;
    QuovelM& main = program.Main;

    if (state.DesignOn != kFalse) {
        state.DesignKey = static_cast<std::int16_t>(index);
        // A designer without columns yet shows everything in one column rather than
        // dividing by zero.
        const int columns = state.CustomColumns > 0 ? state.CustomColumns : 1;
        program.Designer.lblRow.Caption = std::to_string(index / columns + 1);
        program.Designer.lblColumn.Caption = std::to_string(index % columns + 1);
        return;
    }

    const std::string title = GetTargetTitle(program);
    if (!CheckConnected(program, title)) return;

    int key = index;
    if (state.ScanOn != kFalse) {
        key = state.ScanKey;
        main.Timer2.Enabled = true;
        if (state.KeyboardType != kCustomKeyboard || state.CustomRows > 1) {
            if (state.RowScanOn != kFalse) {
                state.RowScanOn = kFalse;
                state.ScanColumn = 0;
                return;
            }
            const double held = program.Platform.Time.SecondsSinceMidnight() - state.MouseDownTime;
            if (held < kHoldSeconds || state.HoldScanOn == 0) state.RowScanOn = kTrue;
        }
    }

    // A scanned index can outlive its key (the keyboard changed under the highlight);
    // such a click types nothing.
    if (!main.KeyButton.Exists(key)) return;
    const std::string caption = main.KeyButton[key].Caption;

    const TimerOff trackingPaused(main.Timer3, OnExit::Enable);
    const std::string keys = MakeKeyString(program, caption);
    SendToTarget(program, keys);
}

std::string MakeKeyString(Program& program, std::string_view caption) {
    ProgramState& state = program.State;
    std::string_view rest = caption;
    const bool altMark = TakePrefix(rest, "Alt+");
    const bool ctrlMark = TakePrefix(rest, "Ctr+");
    const bool shiftMark = TakePrefix(rest, "Sh+");

    std::string s(rest);
    if (s == "&&") s = "&";
    if (s == "Ins") s = "INSERT";
    if (Utf8Length(s) != 1 || IsReservedCharacter(s)) {
        std::string named = "{";
        named += AsciiUpper(s);
        named += '}';
        s = std::move(named);
    }

    // The modifiers go in front, each written before the ones gathered so far. They are
    // gathered apart and put in front once: GCC 12 misreads inserting at the start of a
    // string as an overlapping copy and stops a Release build.
    std::string front;
    if (state.ShiftOn != kFalse) {
        front.insert(front.begin(), '+');
        ToggleShift(program);
    }
    if (state.CtrlOn != kFalse) {
        front.insert(front.begin(), '^');
        ToggleCtrl(program);
    }
    if (state.AltOn != kFalse) {
        front.insert(front.begin(), '%');
        ToggleAlt(program);
    }
    if (altMark) front.insert(front.begin(), '%');
    if (ctrlMark) front.insert(front.begin(), '^');
    if (shiftMark) front.insert(front.begin(), '+');
    return front + s;
}

void WaitForButtonsUp(Program& program) {
    WindowSystem& windows = program.Platform.Windows;
    for (;;) {
        const bool left = windows.MouseButtonDown(MouseButton::Left);
        const bool right = windows.MouseButtonDown(MouseButton::Right);
        if (!left && !right) return;
        std::this_thread::sleep_for(kButtonPollPause);
    }
}

void SendToTarget(Program& program, const std::string& keys, Delivery what) {
    ProgramState& state = program.State;
    WindowSystem& windows = program.Platform.Windows;

    windows.SetActiveWindow(state.TargetWnd);
    std::string title = GetTargetTitle(program);
    if (what == Delivery::Key && state.DialogTarget == 2)
        program.Platform.Forms.SetFocus(program.ScanForm.Text1);
    WaitForButtonsUp(program);

    if (!windows.ActivateByTitle(title, ActivationWait::None)) {
        ShowUnableToAddress(program, title);
        return;
    }
    bool failed = !ActivateTargetAgain(program, title);
    const bool sent = what == Delivery::Key
                          ? SendKeyOrResendText(program, keys)
                          : program.Platform.Keys.SendKeys(keys, SendMode::WaitUntilProcessed);
    failed |= !sent;
    failed |= !ActivateTargetAgain(program, title);
    if (failed) ShowUnableToAddress(program, title);
}

bool SendKeyOrResendText(Program& program, const std::string& keys) {
    ProgramState& state = program.State;
    KeystrokeSender& sender = program.Platform.Keys;
    if (state.ResendOn == kFalse) return sender.SendKeys(keys, SendMode::WaitUntilProcessed);

    // A key the sender can never type stays out of the resend text: kept there, it would
    // make every later key of the run fail with it.
    bool sent = false;
    if (ParseKeyString(keys).Ok) {
        state.ResendKeys += keys;
        sent = sender.SendKeys(state.ResendKeys, SendMode::WaitUntilProcessed);
    }
    if (keys == "{ENTER}" || keys == "{TAB}") EndResendMode(program);
    return sent;
}

void ShowUnableToAddress(Program& program, const std::string& title) {
    program.Platform.Forms.MessageBox(
        "Quovel is unable to address " + title +
            " window. Suggest you send to this window through an intermediary program, such "
            "as Notepad.",
        "Sorry.", MsgButtons::Ok, MsgIcon::None);
}

void ToggleShift(Program& program) {
    Toggle(program.State.ShiftOn, program.Main.ShiftCom, "Shift ", "Shift*");
}

void ToggleCtrl(Program& program) {
    Toggle(program.State.CtrlOn, program.Main.CtrlCom, "Ctrl ", "Ctrl*");
}

void ToggleAlt(Program& program) {
    Toggle(program.State.AltOn, program.Main.AltCom, "Alt ", "Alt*");
}

void mnuResend_Click(Program& program) {
    ProgramState& state = program.State;
    state.ResendOn = ToFlag(state.ResendOn == kFalse);
    if (state.ResendOn != kFalse) {
        program.Main.mnuResend.Caption = "*Resend";
    } else {
        EndResendMode(program);
    }
}

}  // namespace quovel
