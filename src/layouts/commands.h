#pragma once
// The Keyboard submenu commands, KeyType and Upper ANSI.

#include <cstdint>

#include "core/program.h"

namespace quovel {

void KeyboardCommand(Program& program, std::int16_t keyboardType);
void CheckKeyboardMenu(Program& program);
// Removes key buttons 1, 2, 3 ... until the first that does not exist.
void RemoveKeys(Program& program);
void SpecialCom_Click(Program& program);
void HigherANSIFunc_Click(Program& program);

}  // namespace quovel
