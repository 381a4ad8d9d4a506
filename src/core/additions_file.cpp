#include "core/additions_file.h"

#include <algorithm>
#include <array>

#include "core/keyboard.h"

namespace quovel {
namespace {

constexpr const char* kDwellProgressKey = "dwell-progress";
constexpr const char* kPassesSpinKey = "passes-spin";
constexpr const char* kWordPredictionKey = "word-prediction";
constexpr const char* kPredictionLanguageKey = "prediction-language";
constexpr const char* kLearnFromTypingKey = "learn-from-typing";
constexpr const char* kHoverEverywhereKey = "hover-everywhere";
constexpr const char* kSpeakHighlightKey = "speak-highlight";
constexpr const char* kScanEverywhereKey = "scan-everywhere";
constexpr std::size_t kLongestLanguage = 8;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::optional<bool> ReadSwitch(std::string_view value) {
    const std::string lower = Lower(value);
    if (lower == "on") return true;
    if (lower == "off") return false;
    return std::nullopt;
}

// A language code such as "en" or "pt_br"; empty follows the locale.
std::optional<std::string> ReadLanguage(std::string_view value) {
    if (value.size() > kLongestLanguage) return std::nullopt;
    const std::string lower = Lower(value);
    for (char c : lower)
        if (!((c >= 'a' && c <= 'z') || c == '_')) return std::nullopt;
    return lower;
}

const char* SwitchText(bool on) {
    return on ? "on" : "off";
}

// Every known setting: its key, how its value reads into the values, how it is written.
struct Setting {
    const char* Key;
    bool (*Read)(std::string_view value, Additions& values);
    std::string (*Write)(const Additions& values);
};

template <bool Additions::*Member>
bool ReadSwitchInto(std::string_view value, Additions& values) {
    const std::optional<bool> on = ReadSwitch(value);
    if (on) values.*Member = *on;
    return on.has_value();
}

template <bool Additions::*Member>
std::string WriteSwitch(const Additions& values) {
    return SwitchText(values.*Member);
}

bool ReadLanguageInto(std::string_view value, Additions& values) {
    const std::optional<std::string> language = ReadLanguage(value);
    if (language) values.PredictionLanguage = *language;
    return language.has_value();
}

std::string WriteLanguage(const Additions& values) {
    return values.PredictionLanguage;
}

const std::array<Setting, 8> kSettings = {{
    {kDwellProgressKey, ReadSwitchInto<&Additions::DwellProgress>,
     WriteSwitch<&Additions::DwellProgress>},
    {kPassesSpinKey, ReadSwitchInto<&Additions::PassesSpinButton>,
     WriteSwitch<&Additions::PassesSpinButton>},
    {kWordPredictionKey, ReadSwitchInto<&Additions::WordPrediction>,
     WriteSwitch<&Additions::WordPrediction>},
    {kPredictionLanguageKey, ReadLanguageInto, WriteLanguage},
    {kLearnFromTypingKey, ReadSwitchInto<&Additions::LearnFromTyping>,
     WriteSwitch<&Additions::LearnFromTyping>},
    {kHoverEverywhereKey, ReadSwitchInto<&Additions::HoverEverywhere>,
     WriteSwitch<&Additions::HoverEverywhere>},
    {kSpeakHighlightKey, ReadSwitchInto<&Additions::SpeakHighlight>,
     WriteSwitch<&Additions::SpeakHighlight>},
    {kScanEverywhereKey, ReadSwitchInto<&Additions::ScanEverywhere>,
     WriteSwitch<&Additions::ScanEverywhere>},
}};

const Setting* FindSetting(std::string_view key) {
    for (const Setting& setting : kSettings)
        if (key == setting.Key) return &setting;
    return nullptr;
}

std::string SettingLine(const Setting& setting, const Additions& values) {
    return std::string(setting.Key) + "=" + setting.Write(values);
}

std::string LineNumbers(const std::vector<int>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += i + 1 == lines.size() ? " and " : ", ";
        text += std::to_string(lines[i]);
    }
    return text;
}

}  // namespace

Additions WithOverrides(Additions saved, const AdditionsOverrides& overrides) {
    if (overrides.DwellProgress) saved.DwellProgress = *overrides.DwellProgress;
    if (overrides.PassesSpinButton) saved.PassesSpinButton = *overrides.PassesSpinButton;
    return saved;
}

AdditionsText ParseAdditions(std::string_view text) {
    AdditionsText parsed;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;

        const std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#') {
            parsed.Lines.push_back({"", std::string(line)});
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            parsed.DamagedLines.push_back(number);
            continue;
        }
        const std::string key = Lower(Trim(line.substr(0, equals)));
        const std::string_view value = Trim(line.substr(equals + 1));
        const Setting* setting = FindSetting(key);
        if (setting == nullptr) {
            parsed.Lines.push_back({"", std::string(line)});
            continue;
        }
        const bool already =
            std::any_of(parsed.Lines.begin(), parsed.Lines.end(),
                        [&](const AdditionsText::Line& l) { return l.Key == key; });
        // A second line of one setting: the first one holds, the later one is damage.
        if (already || !setting->Read(value, parsed.Values)) {
            parsed.DamagedLines.push_back(number);
            continue;
        }
        parsed.Lines.push_back({key, std::string(line)});
    }
    return parsed;
}

std::string FormatAdditions(const Additions& values, const std::vector<AdditionsText::Line>& kept) {
    std::string text;
    std::vector<const Setting*> written;
    for (const AdditionsText::Line& line : kept) {
        const Setting* setting = line.Key.empty() ? nullptr : FindSetting(line.Key);
        if (setting != nullptr &&
            std::find(written.begin(), written.end(), setting) != written.end())
            continue;
        text += setting != nullptr ? SettingLine(*setting, values) : line.Text;
        text += '\n';
        if (setting != nullptr) written.push_back(setting);
    }
    for (const Setting& setting : kSettings) {
        if (std::find(written.begin(), written.end(), &setting) != written.end()) continue;
        text += SettingLine(setting, values);
        text += '\n';
    }
    return text;
}

std::string AdditionsDamageMessage(const std::vector<int>& damagedLines,
                                   std::string_view unreadableBecause) {
    if (!unreadableBecause.empty())
        return std::string("The file ") + kAdditionsFileName + " could not be read (" +
               std::string(unreadableBecause) +
               "). Quovel's additions keep their defaults for this run, and the file is left "
               "as it is.";
    if (damagedLines.empty()) return "";
    const bool one = damagedLines.size() == 1;
    return std::string(one ? "Line " : "Lines ") + LineNumbers(damagedLines) + " of " +
           kAdditionsFileName +
           (one ? " could not be read; its setting keeps its default."
                : " could not be read; their settings keep their defaults.");
}

void ReadAdditions(Keyboard& keyboard) {
    AdditionsFile& file = keyboard.ExtrasFile;
    file = AdditionsFile{};
    const std::string path = keyboard.State.WinDir + kAdditionsFileName;
    FileStore& files = keyboard.Platform.Files;
    std::string message;
    if (!keyboard.State.WinDir.empty() && files.Exists(path)) {
        const Result<std::string> contents = files.Read(path, kAdditionsReadLimit);
        if (!contents) {
            file.MayWrite = false;
            const std::string& because = contents.Error().Reason;
            message = AdditionsDamageMessage({}, because.empty() ? "unknown error" : because);
        } else {
            AdditionsText parsed = ParseAdditions(*contents);
            file.Saved = parsed.Values;
            file.Lines = std::move(parsed.Lines);
            message = AdditionsDamageMessage(parsed.DamagedLines, "");
        }
    }
    keyboard.Extras = WithOverrides(file.Saved, keyboard.ExtrasOverrides);
    if (!message.empty())
        keyboard.Platform.Forms.MessageBox(message, "Sorry", MsgButtons::Ok, MsgIcon::None);
}

void SaveAdditions(Keyboard& keyboard) {
    const AdditionsFile& file = keyboard.ExtrasFile;
    if (keyboard.State.WinDir.empty() || !file.MayWrite) return;
    // A failed write keeps the previous file; the keyboard goes on working.
    (void)keyboard.Platform.Files.WriteAtomically(keyboard.State.WinDir + kAdditionsFileName,
                                                  FormatAdditions(file.Saved, file.Lines));
}

void ChangeAdditions(Keyboard& keyboard, const std::function<void(Additions&)>& change) {
    change(keyboard.ExtrasFile.Saved);
    change(keyboard.Extras);
    SaveAdditions(keyboard);
}

}  // namespace quovel
