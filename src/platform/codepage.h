#pragma once
// Text encodings at the file and window-system boundary. In memory every text is UTF-8;
// files of the program are single-byte Windows-1252.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quovel {

// The character with this Windows-1252 code (0..255) as UTF-8; codes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same value.
[[nodiscard]] std::string Cp1252Char(int code);
[[nodiscard]] std::string Cp1252ToUtf8(std::string_view bytes);
// Characters outside Windows-1252 become '?'.
[[nodiscard]] std::string Utf8ToCp1252(std::string_view text);

// Number of characters (code points) in UTF-8 text; a malformed byte counts as one.
[[nodiscard]] std::size_t Utf8Length(std::string_view text);
// Decodes the code point at text[pos], advancing pos; a malformed byte yields U+FFFD.
[[nodiscard]] char32_t DecodeUtf8(std::string_view text, std::size_t& pos);
[[nodiscard]] std::string EncodeUtf8(char32_t codePoint);

}  // namespace quovel
