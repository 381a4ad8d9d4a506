#pragma once
// Which keys each keyboard type has, their indexes and captions. SetUpKeys creates and
// captions them; it never places or sizes a key (PositionKeys does that).

#include <string>
#include <string_view>

#include "core/program.h"

namespace quovel {

// How many key buttons (key 0 included) each built-in keyboard has.
inline constexpr int kFullKeyCount = 121;
inline constexpr int kLettersKeyCount = 29;
inline constexpr int kNumbersKeyCount = 15;
inline constexpr int kQwertyKeyCount = 122;

// The special-keys page of the Full and QWERTY keyboards: function keys on row 0, cursor
// and editing keys on row 1. KeyType shows it in place of the keys below kFull/QwertyTopRowsEnd.
inline constexpr int kFunctionKeysFirst = 99;
inline constexpr int kFunctionKeysLast = 110;
inline constexpr int kEditingKeysFirst = 111;
inline constexpr int kFullLastKey = kFullKeyCount - 1;
inline constexpr int kQwertyLastKey = kQwertyKeyCount - 1;
inline constexpr int kFullTopRowsEnd = 52;    // keys 0..51 are rows 0 and 1
inline constexpr int kQwertyTopRowsEnd = 28;  // keys 0..27 are rows 0 and 1

// The Full keyboard's 94 character keys, which the Upper ANSI page re-captions.
inline constexpr int kFullCharacterKeys = 94;

// Creates and captions the key buttons of KeyboardType, and shows or hides the menu items
// that follow the keyboard type. Expects only key 0 to exist.
void SetUpKeys(Program& program);

// The caption the Full keyboard gives key index (0..120); empty for any other index.
std::string FullKeyCaption(int index);

// The same, without a copy; empty for any other index.
std::string_view FullKeyCaptionView(int index);

}  // namespace quovel
