#pragma once
// The key-string syntax handed to every keystroke sender, parsed in one place so that each
// back end types the same thing and a bad string types nothing:
//   "+" "^" "%"   Shift, Ctrl, Alt held for the key or parenthesised group that follows
//   "~"           Enter
//   "{c}"         the character c itself (for + ^ % ~ ( ) [ ] { })
//   "{NAME}"      a named key (names in any case); "{NAME n}" or "{c n}" repeats it n
//                 times, n from 0 to 1000
//   CR LF, LF, CR one Enter; a TAB character is the Tab key
//   "[" "]"       bare, type themselves
// Any other character (UTF-8) types itself; a modifier before a character is held while it
// is typed. Refused as a whole, with no strokes: unknown names, "{}", an unclosed "{" or
// "(", a stray ")" or "}", a modifier with no key after it, a bad or too large repeat
// count, malformed UTF-8, control characters, more than 2^20 strokes in all.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quovel {

// clang-format off
enum class NamedKey : std::uint8_t {
    Enter, Backspace, Break, CapsLock, Delete, Down, End, Escape, Help, Home, Insert, Left,
    NumLock, PageDown, PageUp, PrintScreen, Right, ScrollLock, Tab, Up,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14, F15, F16,
};
// clang-format on

struct Modifiers {
    bool Shift = false, Ctrl = false, Alt = false;
    bool operator==(const Modifiers&) const = default;
};

// One key to press (with its modifiers held) and release.
struct KeyStroke {
    Modifiers Held;
    std::variant<char32_t, NamedKey> Key;
    bool operator==(const KeyStroke&) const = default;
};

struct KeyStringError {
    std::size_t Position = 0;  // byte offset of the bad part
    std::string Message;       // names the bad part, e.g. "unknown key name {FOO}"
};

struct ParsedKeyString {
    std::vector<KeyStroke> Strokes;  // repeats expanded; empty on error
    bool Ok = true;
    KeyStringError Error;
};

// Parses the whole string; a string that cannot be typed completely gives Ok false.
[[nodiscard]] ParsedKeyString ParseKeyString(std::string_view keyString);

// The canonical name of a named key ("ENTER", "F5"), for messages and tests.
[[nodiscard]] std::string_view KeyName(NamedKey key);

}  // namespace quovel
