#include "delivery/activation.h"

#include <optional>

#include "core/flag.h"
#include "delivery/timer_off.h"
#include "delivery/tracking.h"
#include "layouts/scan_state.h"
#include "platform/keystring.h"
#include "platform/text.h"
#include "predict/suggestions.h"

namespace quovel {
namespace {

constexpr int kButtonPollPauseMilliseconds = 5;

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
    item.SetCaption(armed != kFalse ? armedCaption : plainCaption);
    item.SetPressed(armed != kFalse);
}

void EndResendMode(Keyboard& keyboard) {
    keyboard.State.ResendOn = kFalse;
    keyboard.Main.mnuResend.SetCaption("Resend");
    keyboard.Main.mnuResend.SetPressed(false);
    keyboard.State.ResendKeys.clear();
}

// The activation just before and just after the send: by handle, then by the title read
// afresh. Leaves the title read last in title; false when the activation by title failed.
bool ActivateTargetAgain(Keyboard& keyboard, std::string& title) {
    keyboard.Platform.Windows.SetActiveWindow(keyboard.State.TargetWnd);
    title = GetTargetTitle(keyboard);
    return keyboard.Platform.Windows.ActivateByTitle(title, ActivationWait::None);
}

}  // namespace

void ReportUndelivered(Keyboard& keyboard, const std::string& title, const std::string& keys,
                       const Result<>& typed, Delivery what) {
    if (what == Delivery::Macro) (void)keyboard.Platform.Clip.SetText(keys);
    if (!typed)
        ShowCannotType(keyboard, typed.Error());
    else
        ShowUnableToAddress(keyboard, title);
}

namespace {}  // namespace

std::optional<int> ActivatedKey(Keyboard& keyboard, int index, SelectionBy by) {
    ProgramState& state = keyboard.State;
    QuovelM& main = keyboard.Main;

    if (state.DesignOn != kFalse) {
        // The open designer takes the key; nothing is typed. The suggestion row is no
        // key of the keyboard being designed.
        if (keyboard.SelectDesignKey && !QuovelM::IsSuggestionNumber(index))
            keyboard.SelectDesignKey(index);
        return std::nullopt;
    }

    const std::string title = GetTargetTitle(keyboard);
    if (!CheckConnected(keyboard, title)) return std::nullopt;

    int key = index;
    if (state.ScanOn != kFalse) {
        // Whatever was activated, the highlighted key is the one typed; the press that
        // stopped the highlight is over.
        main.Timer2.SetEnabled(true);
        const std::optional<int> scanned =
            SelectScannedKey(state, keyboard.Platform.Time.SecondsSinceMidnight(), by);
        if (!scanned) return std::nullopt;
        key = *scanned;
    }

    if (main.KeyNumbered(key) == nullptr) return std::nullopt;
    return key;
}

std::optional<std::string> ActivatedCaption(Keyboard& keyboard, int index, SelectionBy by) {
    const std::optional<int> key = ActivatedKey(keyboard, index, by);
    if (!key || QuovelM::IsSuggestionNumber(*key)) return std::nullopt;
    return keyboard.Main.KeyButton[*key].Caption();
}

std::optional<ActivatedKeys> ActivatedKeyString(Keyboard& keyboard, int index, SelectionBy by) {
    const std::optional<int> key = ActivatedKey(keyboard, index, by);
    if (!key) return std::nullopt;
    if (QuovelM::IsSuggestionNumber(*key)) {
        std::string keys = TakeSuggestionKeys(keyboard, QuovelM::SuggestionOf(*key));
        if (keys.empty()) return std::nullopt;
        return ActivatedKeys{std::move(keys), true};
    }
    const std::string keys = MakeKeyString(keyboard, keyboard.Main.KeyButton[*key].Caption());
    return ActivatedKeys{PunctuationAfterSuggestion(keyboard, keys), false};
}

void NoteDelivered(Keyboard& keyboard, const ActivatedKeys& typed) {
    if (typed.Suggestion)
        NoteChosenSuggestion(keyboard, typed.Keys);
    else
        NoteTypedKeys(keyboard, typed.Keys);
}

void ButtonClicked(Keyboard& keyboard, int index) {
    const std::optional<ActivatedKeys> typed =
        ActivatedKeyString(keyboard, index, SelectionBy::Click);
    if (!typed) return;
    const TimerOff trackingPaused(keyboard.Main.Timer3);
    if (SendToTarget(keyboard, typed->Keys)) NoteDelivered(keyboard, *typed);
}

void SuggestionClicked(Keyboard& keyboard, int index) {
    ButtonClicked(keyboard, QuovelM::SuggestionNumber(index));
}

std::string TakeSuggestionKeys(Keyboard& keyboard, int index) {
    const bool shiftArmed = keyboard.State.ShiftOn != kFalse;
    std::string keys = ChosenSuggestionKeys(keyboard, index, shiftArmed);
    // Shift is used up as by a key; Ctrl and Alt do not apply and stay armed.
    if (!keys.empty() && shiftArmed) ToggleShift(keyboard);
    return keys;
}

std::string MakeKeyString(Keyboard& keyboard, std::string_view caption) {
    ProgramState& state = keyboard.State;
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
        ToggleShift(keyboard);
    }
    if (state.CtrlOn != kFalse) {
        front.insert(front.begin(), '^');
        ToggleCtrl(keyboard);
    }
    if (state.AltOn != kFalse) {
        front.insert(front.begin(), '%');
        ToggleAlt(keyboard);
    }
    if (altMark) front.insert(front.begin(), '%');
    if (ctrlMark) front.insert(front.begin(), '^');
    if (shiftMark) front.insert(front.begin(), '+');
    return front + s;
}

void WaitForButtonsUp(Keyboard& keyboard) {
    WindowSystem& windows = keyboard.Platform.Windows;
    for (;;) {
        const bool left = windows.MouseButtonDown(MouseButton::Left);
        const bool right = windows.MouseButtonDown(MouseButton::Right);
        if (!left && !right) return;
        keyboard.Platform.Time.Pause(kButtonPollPauseMilliseconds);
    }
}

void FocusScanDelayBox(Keyboard& keyboard) {
    if (keyboard.State.DialogTarget == kScanDialogTakesKeys && keyboard.ScanDelayBox)
        keyboard.Platform.Forms.SetFocus(*keyboard.ScanDelayBox);
}

bool SendToTarget(Keyboard& keyboard, const std::string& keys, Delivery what) {
    ProgramState& state = keyboard.State;
    WindowSystem& windows = keyboard.Platform.Windows;

    windows.SetActiveWindow(state.TargetWnd);
    std::string title = GetTargetTitle(keyboard);
    if (what == Delivery::Key) FocusScanDelayBox(keyboard);
    WaitForButtonsUp(keyboard);

    if (!windows.ActivateByTitle(title, ActivationWait::None)) {
        ReportUndelivered(keyboard, title, keys, {}, what);
        return false;
    }
    bool activated = ActivateTargetAgain(keyboard, title);
    const Result<> typed =
        what == Delivery::Key ? SendKeyOrResendText(keyboard, keys)
                              : keyboard.Platform.Keys.SendKeys(keys, SendMode::WaitUntilProcessed);
    activated &= ActivateTargetAgain(keyboard, title);
    // What could not be typed is the cause the user hears of, before a window that did not
    // come forward again afterwards.
    if (!typed || !activated) ReportUndelivered(keyboard, title, keys, typed, what);
    return typed && activated;
}

Result<> SendKeyOrResendText(Keyboard& keyboard, const std::string& keys) {
    ProgramState& state = keyboard.State;
    KeystrokeSender& sender = keyboard.Platform.Keys;
    if (state.ResendOn == kFalse) return sender.SendKeys(keys, SendMode::WaitUntilProcessed);

    // A key the sender can never type stays out of the resend text: kept there, it would
    // make every later key of the run fail with it.
    Result<> sent = Failure{};
    if (ParseKeyString(keys)) {
        state.ResendKeys += keys;
        sent = sender.SendKeys(state.ResendKeys, SendMode::WaitUntilProcessed);
    } else {
        // Refused as it is parsed: types nothing, and the failure says why.
        sent = sender.SendKeys(keys, SendMode::WaitUntilProcessed);
    }
    if (keys == "{ENTER}" || keys == "{TAB}") EndResendMode(keyboard);
    return sent;
}

void ShowCannotType(Keyboard& keyboard, const Failure& failure) {
    keyboard.Platform.Forms.MessageBox("Quovel cannot type " + failure.Reason, "Sorry.",
                                       MsgButtons::Ok, MsgIcon::None);
}

void ShowUnableToAddress(Keyboard& keyboard, const std::string& title) {
    keyboard.Platform.Forms.MessageBox(
        "Quovel is unable to address " + title +
            " window. Suggest you send to this window through an intermediary program, such "
            "as a text editor.",
        "Sorry.", MsgButtons::Ok, MsgIcon::None);
}

void ToggleShift(Keyboard& keyboard) {
    Toggle(keyboard.State.ShiftOn, keyboard.Main.ShiftCom, "Shift ", "Shift*");
}

void ToggleCtrl(Keyboard& keyboard) {
    Toggle(keyboard.State.CtrlOn, keyboard.Main.CtrlCom, "Ctrl ", "Ctrl*");
}

void ToggleAlt(Keyboard& keyboard) {
    Toggle(keyboard.State.AltOn, keyboard.Main.AltCom, "Alt ", "Alt*");
}

void mnuResend_Click(Keyboard& keyboard) {
    ProgramState& state = keyboard.State;
    state.ResendOn = ToFlag(state.ResendOn == kFalse);
    if (state.ResendOn != kFalse) {
        keyboard.Main.mnuResend.SetCaption("*Resend");
        keyboard.Main.mnuResend.SetPressed(true);
    } else {
        EndResendMode(keyboard);
    }
}

}  // namespace quovel
