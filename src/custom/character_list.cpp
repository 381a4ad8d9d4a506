#include "custom/character_list.h"

#include <array>
#include <string_view>

#include "platform/text.h"

namespace quovel {
namespace {

constexpr std::array<std::string_view, 6> kLeadingKeys = {"Space", "Enter", "BkSp",
                                                          "Tab",   "Del",   "Esc"};
constexpr int kFirstCharacter = 33;
constexpr int kLastCharacter = 254;
constexpr std::array<std::string_view, 10> kCursorKeys = {"Up",  "Down", "Right", "Left", "Home",
                                                          "End", "PgUp", "PgDn",  "Ins",  "Break"};
constexpr int kFunctionKeys = 12;
constexpr std::array<std::string_view, 4> kPrefixes = {"", "Alt+", "Ctr+", "Sh+"};

static_assert(kLeadingKeys.size() + (kLastCharacter - kFirstCharacter + 1) + kCursorKeys.size() +
                  kFunctionKeys ==
              kBaseEntries);
static_assert(kPrefixes.size() * kBaseEntries == kCharacterListEntries);

std::vector<std::string> BaseEntries() {
    std::vector<std::string> base;
    base.reserve(kBaseEntries);
    for (std::string_view key : kLeadingKeys) base.emplace_back(key);
    // Shown as the Upper ANSI page shows them: the code page's character for every code.
    for (int code = kFirstCharacter; code <= kLastCharacter; ++code)
        base.push_back(Cp1252Char(code));
    for (std::string_view key : kCursorKeys) base.emplace_back(key);
    for (int f = 1; f <= kFunctionKeys; ++f) base.push_back("F" + std::to_string(f));
    return base;
}

std::vector<std::string> AllEntries() {
    const std::vector<std::string> base = BaseEntries();
    std::vector<std::string> all;
    all.reserve(kCharacterListEntries);
    for (std::string_view prefix : kPrefixes)
        for (const std::string& entry : base) all.push_back(std::string(prefix) + entry);
    return all;
}

}  // namespace

const std::vector<std::string>& CharacterList() {
    static const std::vector<std::string> entries = AllEntries();
    return entries;
}

std::string CaptionOfEntry(const std::string& entry) {
    if (entry == "Space") return " ";
    if (entry == "&") return "&&";
    return entry;
}

}  // namespace quovel
