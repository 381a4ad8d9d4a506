#pragma once
// From an activated key to keystrokes in the connected application.

#include <optional>
#include <string>
#include <string_view>

#include "core/keyboard.h"
#include "layouts/scan_state.h"
#include "platform/result.h"

namespace quovel {

// A click of key index: its key string typed into the connected application, or, while
// the designer is open, the key handed to the designer's SelectDesignKey.
void ButtonClicked(Keyboard& keyboard, int index);
// A click of the suggestion key index: as a click of a key, its number
// QuovelM::SuggestionNumber(index).
void SuggestionClicked(Keyboard& keyboard, int index);
// What an activation of key number index (a click or a hover) selects: the number of the
// key, or nothing when the designer took it, no application is connected, a scanning row
// was chosen or the selected key is gone.
std::optional<int> ActivatedKey(Keyboard& keyboard, int index, SelectionBy by);
// The key string of that activation: the key's caption with the modifiers, or the rest of
// a suggestion's word; nothing when nothing is to be typed.
struct ActivatedKeys {
    std::string Keys;
    bool Suggestion = false;  // the rest of a suggestion's word
};
std::optional<ActivatedKeys> ActivatedKeyString(Keyboard& keyboard, int index, SelectionBy by);
// What was typed goes into the suggestion row's context.
void NoteDelivered(Keyboard& keyboard, const ActivatedKeys& typed);
// What an activation of key index (a click or a hover) types: the caption of the key it
// selects, or nothing when the designer took the key, no application is connected, a
// scanning row was chosen or the selected key is gone.
std::optional<std::string> ActivatedCaption(Keyboard& keyboard, int index, SelectionBy by);
// The key string of a caption with its own and the armed modifiers; disarms the latter.
std::string MakeKeyString(Keyboard& keyboard, std::string_view caption);
// Returns once neither mouse button is down.
void WaitForButtonsUp(Keyboard& keyboard);

// While the scan settings dialog takes the keys, its delay box takes the focus before each
// key, so that the key types into it.
void FocusScanDelayBox(Keyboard& keyboard);

// What is being delivered: a key of the keyboard (focuses the scan settings dialog's
// delay box while it takes the keys, and grows the resend text), or a macro's text
// (neither).
enum class Delivery { Key, Macro };
// The whole delivery: activation by handle and by title, the send, activation again, and
// one "Sorry." message for whatever failed; an undelivered macro's text is left on the
// clipboard first. False when it showed that message.
bool SendToTarget(Keyboard& keyboard, const std::string& keys, Delivery what = Delivery::Key);

// The key string of choosing suggestion index: the rest of its word and a space, an armed
// Shift capitalising it and disarmed; empty (Shift left armed) when the key holds no word.
std::string TakeSuggestionKeys(Keyboard& keyboard, int index);

// The send step alone: the keys, or in resend mode the grown resend text, to the
// keystroke sender in its waiting form; ends resend mode on a plain Enter or Tab. A
// failure names what could not be typed.
[[nodiscard]] Result<> SendKeyOrResendText(Keyboard& keyboard, const std::string& keys);
// A delivery that failed: a macro's text is left on the clipboard first (it may have taken
// minutes to compose), then the user hears of the cause, the part that could not be typed
// when typing failed, else the window that could not be activated.
void ReportUndelivered(Keyboard& keyboard, const std::string& title, const std::string& keys,
                       const Result<>& typed, Delivery what);
// "Quovel cannot type " and the failure's reason, which names the part and why, with the
// caption "Sorry.".
void ShowCannotType(Keyboard& keyboard, const Failure& failure);
// "Quovel is unable to address <title> window. ..." with the caption "Sorry.".
void ShowUnableToAddress(Keyboard& keyboard, const std::string& title);

void ToggleShift(Keyboard& keyboard);
void ToggleCtrl(Keyboard& keyboard);
void ToggleAlt(Keyboard& keyboard);
void mnuResend_Click(Keyboard& keyboard);

}  // namespace quovel
