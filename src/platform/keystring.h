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

#include "platform/result.h"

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

// Parses the whole string into its strokes, repeats expanded. A string that cannot be typed
// completely gives a failure whose reason names the bad part ("unknown key name {FOO}") and
// whose position is that part's byte offset.
[[nodiscard]] Result<std::vector<KeyStroke>> ParseKeyString(std::string_view keyString);

// The canonical name of a named key ("ENTER", "F5"), for messages and tests.
[[nodiscard]] std::string_view KeyName(NamedKey key);

// A stroke as the user reads it in a message: "é", "Ctrl+Alt+x", "{F5}", "U+0081" for a
// character that shows nothing.
[[nodiscard]] std::string DescribeStroke(const KeyStroke& stroke);

// Strokes written back as a key string that parses to them again: modifiers in front of
// each stroke as "+^%", reserved characters and named keys in braces ("+{TAB}", "{%}").
[[nodiscard]] std::string KeyStringOf(const std::vector<KeyStroke>& strokes);

// A text the user means to type, parsed: each letter with the combining accents after it
// becomes the one character it reads as, and a failure's reason names the part that cannot
// be typed and why, as the user is told it: "\"%\": a modifier with no key after it at the
// end. Nothing was typed."
[[nodiscard]] Result<std::vector<KeyStroke>> ParseTypedText(std::string_view keys);

// A sender's failure at one of these strokes, worded with the stroke as the user reads it.
[[nodiscard]] Failure DescribeSendFailure(const std::vector<KeyStroke>& strokes,
                                          const Failure& failure);

}  // namespace quovel
