#pragma once
// The Keyboard submenu commands, which rebuild the keyboard as another type; KeyType,
// which swaps the top rows for the special keys; Upper ANSI, which re-captions the Full
// keyboard's character keys with the upper half of the code page.

#include <cstdint>

#include "core/keyboard.h"

namespace quovel {

void KeyboardCommand(Keyboard& keyboard, std::int16_t keyboardType);
// Checks the Keyboard submenu item of KeyboardType; an unknown type gets a message.
void CheckKeyboardMenu(Keyboard& keyboard);
// Removes key buttons 1, 2, 3 ... until the first that does not exist.
void RemoveKeys(Keyboard& keyboard);
void SpecialCom_Click(Keyboard& keyboard);
void HigherANSIFunc_Click(Keyboard& keyboard);
// Clears UpperAnsiOn and gives the menu item back its "&Upper ANSI" caption, for every
// rebuild of the keyboard: SetUpKeys always builds the Full keyboard's own captions.
void ResetUpperAnsi(Keyboard& keyboard);

inline constexpr const char* kUpperAnsiCaption = "&Upper ANSI";
inline constexpr const char* kLowerAnsiCaption = "&Lower ANSI";

}  // namespace quovel
