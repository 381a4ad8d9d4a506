#pragma once
// Which keys each keyboard type has, their indexes and captions. SetUpKeys creates and
// captions them; it never places or sizes a key (PositionKeys does that).

#include <string_view>

#include "core/keyboard.h"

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

// The Full keyboard's 94 character keys (rows 0 to 3 at the normal width), which the Upper
// ANSI page re-captions; the five wide keys Enter, BkSp, Tab, Del and Esc end row 3.
inline constexpr int kFullCharacterKeys = 94;
inline constexpr int kFullWideKeysFirst = kFullCharacterKeys;
inline constexpr int kFullWideKeysLast = kFunctionKeysFirst - 1;

// The Letters keyboard's last row ends with three wide keys: space, Enter and BkSp.
inline constexpr int kLettersWideKeysFirst = 26;

// QWERTY: key 1 has the normal width the other widths are measured in; Enter is 1.5 keys
// wide; the grid of rows 0 to 4 ends with a wide key 68; the space bar opens row 5 under
// the "x" key, followed by the shifted punctuation keys.
inline constexpr int kQwertyNormalKey = 1;
inline constexpr int kQwertyEnter = 54;
inline constexpr int kQwertyKeyX = 59;
inline constexpr int kQwertyKeyC = 60;
inline constexpr int kQwertyLastGridKey = 68;
inline constexpr int kQwertySpaceBar = 70;
inline constexpr int kQwertyPunctuationFirst = 71;
inline constexpr int kQwertyPunctuationLast = 75;

// Creates and captions the key buttons of KeyboardType, and shows or hides the menu items
// that follow the keyboard type. Expects only key 0 to exist.
void SetUpKeys(Keyboard& keyboard);

// The caption the Full keyboard gives key index (0..120); empty for any other index.
std::string_view FullKeyCaption(int index);
// A key the QWERTY keyboard creates but never captions or shows (a gap of its grid).
bool IsQwertyGap(int index);

}  // namespace quovel
