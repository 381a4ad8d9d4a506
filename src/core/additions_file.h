#pragma once
// quovel.conf beside the settings file: the switches of what Quovel adds to the classic
// keyboard, one `key=value` line each. The classic settings file stays as it is; this one
// holds everything beyond it.
//
// The text: one setting a line, `key=value`, blanks around either ignored; a line starting
// with '#' and a blank line are kept as they are. Switches read "on" or "off". A line of a
// key this version does not know is kept on save, unchanged and in its place, so that a
// newer version's settings survive a run of an older one. A line of a known key with a
// value it cannot read, or a line with no '=', is damaged: the setting keeps its default,
// and the next save writes the setting afresh.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quovel {

struct Keyboard;

inline constexpr const char* kAdditionsFileName = "quovel.conf";
// The reader looks at no more than this much of the file's start.
inline constexpr std::size_t kAdditionsReadLimit = 64 * 1024;

// What the program adds to the classic keyboard, each settable in quovel.conf; the
// defaults are those of a missing file. None changes what the classic keyboard does
// while it is off.
struct Additions {
    // While a dwell runs, the key under the pointer fills up until it fires.
    bool DwellProgress = true;
    // The scan settings dialog's passes box has spin arrows, as its delay has its scroll
    // bar: the keyboard is hidden while that dialog is open.
    bool PassesSpinButton = true;
    // A row of suggested words above the keys.
    bool WordPrediction = false;
    // The language of the suggestions ("en", "es", "it"); empty follows the locale.
    std::string PredictionLanguage;
    // The suggestions learn from what the user types, kept in the user's data folder.
    bool LearnFromTyping = false;
    // While hover is on, a rest on a menu title, a menu item, a dialog's control or a
    // message box's button chooses it as a click does; a rest on a text box focuses it.
    bool HoverEverywhere = false;
    // While scanning, each step says the highlighted row or key aloud.
    bool SpeakHighlight = false;
    // While scanning, the rows end with the menu bar, and the scan steps through menus,
    // dialogs and message boxes as well as the keys.
    bool ScanEverywhere = false;

    bool operator==(const Additions&) const = default;
};

// What one run's command line sets for that run only; never saved.
struct AdditionsOverrides {
    std::optional<bool> DwellProgress;
    std::optional<bool> PassesSpinButton;
};

Additions WithOverrides(Additions saved, const AdditionsOverrides& overrides);

// The file as read: the values, the lines to keep in place on save, and the damage found.
struct AdditionsText {
    Additions Values;
    // Every line in the file's order; a known setting's line is rewritten on save, the
    // others are kept as they stand. Damaged lines are not kept.
    struct Line {
        std::string Key;  // empty for a kept comment, blank or unknown line
        std::string Text;
    };
    std::vector<Line> Lines;
    // The 1-based numbers of the damaged lines.
    std::vector<int> DamagedLines;
};

// Reads the file's text; never fails: what it cannot read keeps its default.
AdditionsText ParseAdditions(std::string_view text);

// The file's text for these values, keeping the lines of `kept` in their places and
// adding the settings it lacks at the end.
std::string FormatAdditions(const Additions& values, const std::vector<AdditionsText::Line>& kept);

// The message shown once at start-up when lines were damaged or the file could not be
// read; empty when there is nothing to say.
std::string AdditionsDamageMessage(const std::vector<int>& damagedLines,
                                   std::string_view unreadableBecause);

// What the program knows of the file between start-up and the end.
struct AdditionsFile {
    Additions Saved;  // what the file holds, without this run's overrides
    std::vector<AdditionsText::Line> Lines;
    // False when the file exists but could not be read: saving over it would lose the
    // settings it holds, so this run leaves it as it is.
    bool MayWrite = true;
};

// Start-up's read from the settings directory: fills keyboard.Extras (with this run's
// overrides) and keyboard.ExtrasFile, and reports damage once, in a message box.
void ReadAdditions(Keyboard& keyboard);
// Writes the saved values atomically; a failed write keeps the previous file.
void SaveAdditions(Keyboard& keyboard);
// A change the user made (a menu command): into this run and into the file.
void ChangeAdditions(Keyboard& keyboard, const std::function<void(Additions&)>& change);

}  // namespace quovel
