#pragma once
// From an activated key to keystrokes in the connected application.

#include <string>
#include <string_view>

#include "core/program.h"

namespace quovel {

void ButtonClicked(Program& program, int index);
// The key string of a caption with its own and the armed modifiers; disarms the latter.
std::string MakeKeyString(Program& program, std::string_view caption);
// Returns once neither mouse button is down.
void WaitForButtonsUp(Program& program);

// What is being delivered: a key of the keyboard (focuses the scan settings dialog's
// delay box while it takes the keys, and grows the resend text), or a macro's text
// (neither).
enum class Delivery { Key, Macro };
// The whole delivery: activation by handle and by title, the send, activation again, and
// one "Sorry." message for whatever failed.
void SendToTarget(Program& program, const std::string& keys, Delivery what = Delivery::Key);

// The send step alone: the keys, or in resend mode the grown resend text, to the
// keystroke sender in its waiting form; ends resend mode on a plain Enter or Tab. False
// when the sender refused.
[[nodiscard]] bool SendKeyOrResendText(Program& program, const std::string& keys);
// "Quovel is unable to address <title> window. ..." with the caption "Sorry.".
void ShowUnableToAddress(Program& program, const std::string& title);

void ToggleShift(Program& program);
void ToggleCtrl(Program& program);
void ToggleAlt(Program& program);
void mnuResend_Click(Program& program);

}  // namespace quovel
