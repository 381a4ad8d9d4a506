#include "layouts/catalogue.h"

#include <array>
#include <span>
#include <string>

namespace quovel {
namespace {

// A gap of the QWERTY grid: created, never captioned, never shown.
constexpr std::string_view kGap{};

// clang-format off
constexpr std::array<std::string_view, kFullKeyCount> kFullCaptions = {
    // row 0: capitals
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    // row 1: small letters
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    // row 2: digits and signs
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "+", "-",
    "*", "/", "\\", "^", "=", ">", "<", "(", ")", "%", "$", "#", "@",
    // row 3: space, punctuation (no tilde: its place holds the ampersand), wide keys
    " ", "\"", "`", "'", "!", "?", ":", ";", "[", "]", "{", "}", "|", "_", "&&", ",",
    "Enter", "BkSp", "Tab", "Del", "Esc",
    // special page, row 0
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    // special page, row 1
    "Up", "Down", "Right", "Left", "Home", "End", "PgUp", "PgDn", "Ins", "Break",
};

constexpr std::array<std::string_view, kLettersKeyCount> kLettersCaptions = {
    "a", "b", "c", "d", "e", "f",
    "g", "h", "i", "j", "k", "l",
    "m", "n", "o", "p", "q", "r",
    "s", "t", "u", "v", "w", "x",
    "y", "z", " ", "Enter", "BkSp",
};

constexpr std::array<std::string_view, kNumbersKeyCount> kNumbersCaptions = {
    "1", "2", "3",
    "4", "5", "6",
    "7", "8", "9",
    "0", ".", "-",
    " ", "Enter", "BkSp",
};

constexpr std::array<std::string_view, kQwertyKeyCount> kQwertyCaptions = {
    // row 0
    "~", "!", "@", "#", "$", "%", "^", "&&", "*", "(", ")", "_", "+", "Esc",
    // row 1
    "`", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=", "BkSp",
    // row 2
    "Tab", "q", "w", "e", "r", "t", "y", "u", "i", "o", "p", "[", "]", "\\",
    // row 3
    kGap, "a", "s", "d", "f", "g", "h", "j", "k", "l", ";", "'", "Enter", kGap,
    // row 4
    kGap, kGap, "z", "x", "c", "v", "b", "n", "m", ",", ".", "/", kGap, kGap,
    // row 5: space bar and the shifted punctuation
    " ", ":", "\"", "<", ">", "?",
    // indexes 76 to 98 are never used
    kGap, kGap, kGap, kGap, kGap, kGap, kGap, kGap, kGap, kGap, kGap, kGap,
    kGap, kGap, kGap, kGap, kGap, kGap, kGap, kGap, kGap, kGap, kGap,
    // special page, row 0
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    // special page, row 1
    "Up", "Down", "Right", "Left", "Home", "End", "PgUp", "PgDn", "Ins", "Break", "Del",
};
// clang-format on

static_assert(kFullCaptions[92] == "&&" && kFullCaptions[kFullWideKeysFirst] == "Enter");
static_assert(kFullCaptions[kFullWideKeysLast] == "Esc");
static_assert(kFullCaptions[kFunctionKeysFirst] == "F1");
static_assert(kFullCaptions[kEditingKeysFirst] == "Up" && kFullCaptions[kFullLastKey] == "Break");
static_assert(kLettersCaptions[kLettersWideKeysFirst] == " ");
static_assert(kQwertyCaptions[7] == "&&" && kQwertyCaptions[kQwertyEnter] == "Enter");
static_assert(kQwertyCaptions[kQwertyKeyX] == "x" && kQwertyCaptions[kQwertyKeyC] == "c");
static_assert(kQwertyCaptions[kQwertyLastGridKey].empty());
static_assert(kQwertyCaptions[kQwertySpaceBar] == " ");
static_assert(kQwertyCaptions[kQwertyPunctuationFirst] == ":");
static_assert(kQwertyCaptions[kQwertyPunctuationLast] == "?");
static_assert(kQwertyCaptions[kFunctionKeysFirst] == "F1");
static_assert(kQwertyCaptions[kQwertyLastKey] == "Del");
static_assert(kFunctionKeysLast - kFunctionKeysFirst == 11);

enum class Menu { Show, Hide, Keep };

struct Layout {
    std::span<const std::string_view> Captions;
    // Keys from here on are the special-keys page, created hidden.
    int SpecialPageFirst;
    Menu HigherAnsi, Special, Modifiers;
};

constexpr Layout kFull{kFullCaptions, kFunctionKeysFirst, Menu::Show, Menu::Show, Menu::Show};
constexpr Layout kLetters{kLettersCaptions, kLettersKeyCount, Menu::Hide, Menu::Hide, Menu::Show};
constexpr Layout kNumbers{kNumbersCaptions, kNumbersKeyCount, Menu::Hide, Menu::Hide, Menu::Hide};
constexpr Layout kQwerty{kQwertyCaptions, kFunctionKeysFirst, Menu::Hide, Menu::Show, Menu::Show};

void Apply(MenuItem& item, Menu menu) {
    if (menu != Menu::Keep) item.SetVisible(menu == Menu::Show);
}

void SetMenus(QuovelM& m, Menu higherAnsi, Menu special, Menu modifiers) {
    Apply(m.HigherANSIFunc, higherAnsi);
    Apply(m.SpecialCom, special);
    Apply(m.ShiftCom, modifiers);
    Apply(m.CtrlCom, modifiers);
    Apply(m.AltCom, modifiers);
}

void SetUpBuiltIn(QuovelM& m, const Layout& layout) {
    SetMenus(m, layout.HigherAnsi, layout.Special, layout.Modifiers);
    const int count = static_cast<int>(layout.Captions.size());
    // Every new element copies key 0 as it is now, so all are created before key 0 changes.
    for (int k = 1; k < count; ++k) m.KeyButton.Load(k);
    for (int k = 0; k < count; ++k) {
        const std::string_view caption = layout.Captions[k];
        if (caption.empty() || !m.KeyButton.Exists(k)) continue;
        Control& key = m.KeyButton[k];
        key.SetCaption(std::string(caption));
        if (k < layout.SpecialPageFirst) key.SetVisible(true);
    }
}

void SetUpCustom(Keyboard& keyboard) {
    QuovelM& m = keyboard.Main;
    const ProgramState& s = keyboard.State;
    SetMenus(m, Menu::Hide, Menu::Hide, Menu::Keep);
    const int count = static_cast<int>(s.CustomRows) * static_cast<int>(s.CustomColumns);
    if (count <= 0) return;
    for (int k = 1; k < count; ++k) m.KeyButton.Load(k);
    for (int k = 0; k < count; ++k) {
        // A key that could not be created, or a caption the list lacks, is skipped.
        if (!m.KeyButton.Exists(k)) continue;
        Control& key = m.KeyButton[k];
        if (static_cast<std::size_t>(k) < s.CustomKeys.size()) {
            const std::string& caption = s.CustomKeys[k];
            key.SetCaption(caption.empty() ? std::string(" ") : caption);
        }
        key.SetVisible(true);
    }
}

}  // namespace

void SetUpKeys(Keyboard& keyboard) {
    QuovelM& m = keyboard.Main;
    switch (keyboard.State.KeyboardType) {
        case kFullKeyboard:
            SetUpBuiltIn(m, kFull);
            break;
        case kLettersKeyboard:
            SetUpBuiltIn(m, kLetters);
            break;
        case kNumbersKeyboard:
            SetUpBuiltIn(m, kNumbers);
            break;
        case kQwertyKeyboard:
            SetUpBuiltIn(m, kQwerty);
            break;
        case kCustomKeyboard:
            SetUpCustom(keyboard);
            break;
        default:
            break;
    }
}

std::string_view FullKeyCaption(int index) {
    if (index < 0 || index >= kFullKeyCount) return {};
    return kFullCaptions[index];
}

bool IsQwertyGap(int index) {
    return index >= 0 && index < kQwertyKeyCount && kQwertyCaptions[index].empty();
}

}  // namespace quovel
