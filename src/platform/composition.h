#pragma once
// Text brought into the program by other means (an assistive tool setting a text box, a
// paste) may write an accented letter as the letter followed by a combining mark. It is
// typed as the one character it reads as, so that the target gets what the user saw.

#include <string>
#include <string_view>

namespace quovel {

// The text with each letter and the combining marks after it that have a precomposed form
// (Latin letters with their accents) put together as that one character, as Unicode's
// canonical composition puts them. Marks without such a form stay as they are, and so do
// bytes that are not UTF-8.
[[nodiscard]] std::string ComposedText(std::string_view text);

}  // namespace quovel
