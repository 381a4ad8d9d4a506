#pragma once
// From an activated key to keystrokes in the connected application.

#include <string>
#include <string_view>

#include "core/program.h"

namespace quovel {

void ButtonClicked(Program& program, int index);
// The key string of a caption with its own and the armed modifiers; disarms the latter.
std::string MakeKeyString(Program& program, std::string_view caption);
void WaitForButtonsUp(Program& program);
void SendToTarget(Program& program, const std::string& keys);
void ToggleShift(Program& program);
void ToggleCtrl(Program& program);
void ToggleAlt(Program& program);
void mnuResend_Click(Program& program);

}  // namespace quovel
