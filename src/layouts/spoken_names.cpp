#include "layouts/spoken_names.h"

#include <string_view>
#include <utility>

#include "platform/text.h"

namespace quovel {
namespace {

constexpr std::pair<std::string_view, std::string_view> kKeyWords[] = {
    {" ", "Space"},         {"&&", "&"},
    {"BkSp", "Backspace"},  {"Del", "Delete"},
    {"Esc", "Escape"},      {"Ins", "Insert"},
    {"PgUp", "Page Up"},    {"PgDn", "Page Down"},
    {"Up", "Up Arrow"},     {"Down", "Down Arrow"},
    {"Left", "Left Arrow"}, {"Right", "Right Arrow"},
    {"Space", "Space"},
};

// The modifier marks a custom key's caption may begin with.
constexpr std::pair<std::string_view, std::string_view> kModifierWords[] = {
    {"Alt+", "Alt+"},
    {"Ctr+", "Ctrl+"},
    {"Sh+", "Shift+"},
};

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

std::string SpokenKeyName(const std::string& caption) {
    std::string_view rest = caption;
    std::string spoken;
    for (bool found = true; found;) {
        found = false;
        for (const auto& [mark, words] : kModifierWords)
            if (rest.size() > mark.size() && rest.substr(0, mark.size()) == mark) {
                spoken += words;
                rest.remove_prefix(mark.size());
                found = true;
            }
    }
    for (const auto& [shown, words] : kKeyWords)
        if (rest == shown) return spoken + std::string(words);
    const std::string_view trimmed = Trimmed(rest);
    // A caption of blanks alone is a space bar too.
    if (trimmed.empty()) return spoken + (rest.empty() ? "" : "Space");
    // A character that shows nothing is said as its face shows it.
    return spoken + VisibleText(trimmed);
}

}  // namespace quovel
