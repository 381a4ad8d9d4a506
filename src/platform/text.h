#pragma once
// Text rules every part of the program shares, each in one place: UTF-8, counting and
// cutting characters, ASCII case, and the single-byte code pages met at the file and
// window-system boundary. In memory every text is UTF-8; the program's own files are
// single-byte Windows-1252, and old X clients name their windows in Latin-1.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quovel {

struct Utf8Char {
    char32_t CodePoint = 0;
    std::size_t Length = 0;  // bytes
};

// The character at the start of text; nullopt when the bytes there are not well-formed
// UTF-8: a stray or missing continuation byte, an overlong form, a surrogate, a value
// beyond U+10FFFF, or nothing at all.
[[nodiscard]] std::optional<Utf8Char> FirstUtf8Char(std::string_view text);
// Decodes the character at text[pos] and moves pos past it; a malformed byte yields
// U+FFFD and moves pos by that one byte.
[[nodiscard]] char32_t DecodeUtf8(std::string_view text, std::size_t& pos);
// A surrogate or a value beyond U+10FFFF becomes U+FFFD.
[[nodiscard]] std::string EncodeUtf8(char32_t codePoint);
// The bytes with each malformed byte replaced by U+FFFD.
[[nodiscard]] std::string WellFormedUtf8(std::string_view bytes);

// The number of characters, each malformed byte counting as one. The font rule of the
// keys counts a caption's characters so.
[[nodiscard]] std::size_t Utf8Length(std::string_view text);
// The first maxCharacters characters of text (counted as Utf8Length counts them), never
// cutting a character apart.
[[nodiscard]] std::string FirstCharacters(std::string_view text, std::size_t maxCharacters);

// The longest window title the program reads, in characters.
inline constexpr std::size_t kTitleCharacters = 253;
// A window title as the program reads it: its first kTitleCharacters characters.
[[nodiscard]] std::string TitleCut(std::string_view title);

// Only a..z change; every other byte, UTF-8 sequences included, stays as it is.
// The text as a face shows it: a control character, which would show nothing, as a picture
// of itself ("␡" for DEL, "␀" to "␟" for the codes below the blank) or as its code
// ("U+0081" for the codes 128 to 159, which the code page leaves undefined or which
// name nothing). Only what is shown changes: the caption and what it types stay.
[[nodiscard]] std::string VisibleText(std::string_view text);

[[nodiscard]] char AsciiUpper(char c);
[[nodiscard]] std::string AsciiUpper(std::string_view text);
[[nodiscard]] bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// The character with this Windows-1252 code (0..255) as UTF-8; codes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same value.
[[nodiscard]] std::string Cp1252Char(int code);
[[nodiscard]] std::string Cp1252ToUtf8(std::string_view bytes);
// Characters outside Windows-1252, and malformed bytes, become '?'.
[[nodiscard]] std::string Utf8ToCp1252(std::string_view text);
// ISO 8859-1: every byte is the code point of the same value.
[[nodiscard]] std::string Latin1ToUtf8(std::string_view bytes);

}  // namespace quovel
