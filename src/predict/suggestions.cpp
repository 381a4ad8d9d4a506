#include "predict/suggestions.h"

#include <algorithm>
#include <array>

#include "layouts/arrangement.h"
#include "predict/suggestion_rules.h"

namespace quovel {
namespace {

constexpr std::array<const char*, 3> kLanguages = {"en", "es", "it"};

bool IsKnownLanguage(std::string_view language) {
    return std::find(kLanguages.begin(), kLanguages.end(), language) != kLanguages.end();
}

// The engine is asked for more words than the row holds: some are dropped by the row's
// rules (offered before, a case repeat, no continuation).
int WordsToAsk(const PredictionState& prediction) {
    return QuovelM::kSuggestionKeys + static_cast<int>(prediction.Offered.size()) + 5;
}

void CheckLanguageMenu(Keyboard& keyboard) {
    const std::string language = PredictionLanguage(keyboard);
    QuovelM& m = keyboard.Main;
    m.mnuLanguageEnglish.SetChecked(language == "en");
    m.mnuLanguageSpanish.SetChecked(language == "es");
    m.mnuLanguageItalian.SetChecked(language == "it");
}

void CheckPredictionMenus(Keyboard& keyboard) {
    QuovelM& m = keyboard.Main;
    m.mnuWordPrediction.SetChecked(keyboard.Extras.WordPrediction);
    m.mnuLearnFromTyping.SetChecked(keyboard.Extras.LearnFromTyping);
    CheckLanguageMenu(keyboard);
}

void ClearRow(QuovelM& m) {
    for (int k = 0; k < QuovelM::kSuggestionKeys && m.SuggestionKey.Exists(k); ++k) {
        m.SuggestionKey[k].SetCaption("");
        m.SuggestionKey[k].SetAccessibleName("");
    }
}

void AskForSuggestions(Keyboard& keyboard) {
    PredictionState& prediction = keyboard.Prediction;
    if (!prediction.Source) return;
    prediction.Source->Ask(++prediction.Question, prediction.Past, WordsToAsk(prediction));
}

void ShowRow(Keyboard& keyboard, bool on) {
    QuovelM& m = keyboard.Main;
    for (int k = 0; k < QuovelM::kSuggestionKeys; ++k) {
        if (!m.SuggestionKey.Exists(k)) m.SuggestionKey.Load(k);
        m.SuggestionKey[k].SetVisible(on);
    }
    ClearRow(m);
    keyboard.State.SuggestionRowOn = on;
    PositionKeys(keyboard);
}

// Start-up's arrangement saves nothing: the settings file is written once the whole
// state is set.
void ShowRowAtStartUp(Keyboard& keyboard) {
    const Flag restoring = keyboard.State.Restoring;
    keyboard.State.Restoring = kTrue;
    ShowRow(keyboard, true);
    keyboard.State.Restoring = restoring;
}

void StopEngine(Keyboard& keyboard) {
    keyboard.Prediction.Source.reset();
}

// Makes the engine for the current options; a failure says to the user why there is none.
Result<> StartEngine(Keyboard& keyboard) {
    PredictionState& prediction = keyboard.Prediction;
    prediction.Source.reset();
    if (!prediction.MakeSource) return Failure{kPredictionUnavailable};
    if (prediction.LoadEngine) {
        const Result<> loaded = prediction.LoadEngine();
        if (!loaded) return Failure{kPredictionNotLoaded + loaded.Error().Reason + "."};
    }
    PredictorSettings settings;
    settings.Language = PredictionLanguage(keyboard);
    settings.Learn = keyboard.Extras.LearnFromTyping;
    settings.LearnedFile = keyboard.State.AppDir + kLearnedWordsFileName;
    prediction.Source = prediction.MakeSource(
        settings, [&keyboard](unsigned question, std::vector<std::string> words,
                              std::optional<TargetText> read) {
            ShowSuggestions(keyboard, question, words, read);
        });
    if (!prediction.Source) return Failure{kPredictionUnavailable};
    StartContext(prediction, true);
    prediction.Target = keyboard.State.TargetWnd;
    AskForSuggestions(keyboard);
    return {};
}

// Learning only when asked, and never from a password field; nothing is handed on
// otherwise.
void LearnFinished(Keyboard& keyboard, std::vector<std::string>& finished) {
    PredictionState& prediction = keyboard.Prediction;
    if (keyboard.Extras.LearnFromTyping && !prediction.InPassword)
        for (std::string& text : finished) prediction.Source->Learn(std::move(text));
    finished.clear();
}

void SwitchPrediction(Keyboard& keyboard, bool on) {
    if (on) {
        if (const Result<> started = StartEngine(keyboard); !started) {
            keyboard.Platform.Forms.MessageBox(started.Error().Reason, "Sorry", MsgButtons::Ok,
                                               MsgIcon::None);
            on = false;
        }
    }
    if (!on) StopEngine(keyboard);
    ShowRow(keyboard, on);
}

// The engine again with the options just changed, while prediction is on.
void RestartEngine(Keyboard& keyboard) {
    CheckPredictionMenus(keyboard);
    if (!keyboard.Prediction.Source) return;
    ClearRow(keyboard.Main);
    (void)StartEngine(keyboard);
}

}  // namespace

std::string PredictionLanguage(const Keyboard& keyboard) {
    if (IsKnownLanguage(keyboard.Extras.PredictionLanguage))
        return keyboard.Extras.PredictionLanguage;
    if (IsKnownLanguage(keyboard.Prediction.LocaleLanguage))
        return keyboard.Prediction.LocaleLanguage;
    return "en";
}

void StartPredictionAtStartUp(Keyboard& keyboard) {
    if (keyboard.Extras.WordPrediction) {
        if (const Result<> started = StartEngine(keyboard); started) {
            ShowRowAtStartUp(keyboard);
        } else {
            keyboard.Extras.WordPrediction = false;  // for this run; the file keeps its wish
            keyboard.Platform.Forms.MessageBox(started.Error().Reason, "Sorry", MsgButtons::Ok,
                                               MsgIcon::None);
        }
    }
    CheckPredictionMenus(keyboard);
}

void mnuWordPrediction_Click(Keyboard& keyboard) {
    const bool on = !keyboard.Extras.WordPrediction;
    SwitchPrediction(keyboard, on);
    const bool started = keyboard.Prediction.Source != nullptr;
    ChangeAdditions(keyboard, [started](Additions& a) { a.WordPrediction = started; });
    CheckPredictionMenus(keyboard);
}

void PredictionLanguageCommand(Keyboard& keyboard, const std::string& language) {
    ChangeAdditions(keyboard, [&language](Additions& a) { a.PredictionLanguage = language; });
    RestartEngine(keyboard);
}

void mnuLearnFromTyping_Click(Keyboard& keyboard) {
    const bool on = !keyboard.Extras.LearnFromTyping;
    ChangeAdditions(keyboard, [on](Additions& a) { a.LearnFromTyping = on; });
    RestartEngine(keyboard);
}

void mnuForgetLearned_Click(Keyboard& keyboard) {
    const MsgAnswer answer = keyboard.Platform.Forms.MessageBox(
        "Forget every word and phrase Quovel learned from your typing?", "Forget Learned Words",
        MsgButtons::YesNo, MsgIcon::Question);
    if (answer != MsgAnswer::Yes) return;
    const bool running = keyboard.Prediction.Source != nullptr;
    // The engine holds the file open: it goes first, and comes back without it.
    StopEngine(keyboard);
    const std::string path = keyboard.State.AppDir + kLearnedWordsFileName;
    FileStore& files = keyboard.Platform.Files;
    if (files.Exists(path))
        if (const Result<> deleted = files.Delete(path); !deleted)
            keyboard.Platform.Forms.MessageBox(
                "The learned words could not be deleted (" + deleted.Error().Reason + ").", "Sorry",
                MsgButtons::Ok, MsgIcon::None);
    for (const char* journal : {"-journal", "-wal", "-shm"})
        if (files.Exists(path + journal)) (void)files.Delete(path + journal);
    if (running) {
        ClearRow(keyboard.Main);
        (void)StartEngine(keyboard);
    }
}

std::string PunctuationAfterSuggestion(const Keyboard& keyboard, const std::string& keys) {
    const PredictionState& prediction = keyboard.Prediction;
    if (!prediction.Source || !prediction.AfterSuggestion ||
        prediction.Target != keyboard.State.TargetWnd || keyboard.State.ResendOn != kFalse)
        return keys;
    if (keys.size() != 1 || std::string_view(".,;:!?").find(keys[0]) == std::string_view::npos)
        return keys;
    return "{BACKSPACE}" + keys + " ";
}

void NoteTypedKeys(Keyboard& keyboard, std::string_view keys) {
    PredictionState& prediction = keyboard.Prediction;
    if (!prediction.Source) return;
    prediction.AfterSuggestion = false;
    std::vector<std::string> finished;
    if (prediction.Target != keyboard.State.TargetWnd) {
        StartContext(prediction, true, finished);
        LearnFinished(keyboard, finished);
        // Whether the new target is a password field is known once its field is read.
        prediction.InPassword = false;
        prediction.Target = keyboard.State.TargetWnd;
    }
    const Result<std::vector<KeyStroke>> parsed = ParseTypedText(keys);
    if (!parsed || keyboard.State.ResendOn != kFalse)
        StartContext(prediction, false, finished);
    else
        ApplyStrokes(prediction, *parsed, finished);
    LearnFinished(keyboard, finished);
    AskForSuggestions(keyboard);
}

void ShowSuggestions(Keyboard& keyboard, unsigned question, const std::vector<std::string>& words,
                     const std::optional<TargetText>& read) {
    PredictionState& prediction = keyboard.Prediction;
    if (question != prediction.Question || !keyboard.State.SuggestionRowOn) return;
    if (read) {
        prediction.InPassword = read->Password;
        if (!read->Password) TakeFieldText(prediction, read->BeforeCaret);
    }
    // In a password field no answer shows, not even one made before the field was read
    // again: its words would show the letters typed.
    if (prediction.InPassword) {
        ClearRow(keyboard.Main);
        return;
    }
    const std::string_view typed = WordBeingTyped(prediction.Past);
    const std::vector<std::string> row =
        RowWords(words, typed, BeginsSentence(prediction.Past, prediction.BeganSentence),
                 prediction.Offered, QuovelM::kSuggestionKeys);
    QuovelM& m = keyboard.Main;
    for (int k = 0; k < QuovelM::kSuggestionKeys && m.SuggestionKey.Exists(k); ++k) {
        const std::string word = k < static_cast<int>(row.size()) ? row[k] : std::string();
        m.SuggestionKey[k].SetCaption(word);
        m.SuggestionKey[k].SetAccessibleName(word);
    }
    // Offered once the word has begun: not offered again for it. The next-word guesses
    // before its first letter come again, narrowed by the letters typed.
    if (typed.empty()) return;
    for (const std::string& word : row) {
        std::string lower = word;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        });
        prediction.Offered.push_back(std::move(lower));
    }
}

void NoteChosenSuggestion(Keyboard& keyboard, std::string_view keys) {
    NoteTypedKeys(keyboard, keys);
    keyboard.Prediction.AfterSuggestion = keyboard.Prediction.Source != nullptr;
}

std::string ChosenSuggestionKeys(Keyboard& keyboard, int index, bool shiftArmed) {
    const QuovelM& m = keyboard.Main;
    if (!keyboard.Prediction.Source || !m.SuggestionKey.Exists(index)) return "";
    const std::string& word = m.SuggestionKey[index].Caption();
    if (word.empty()) return "";
    return CompletionKeys(WordBeingTyped(keyboard.Prediction.Past), word, shiftArmed);
}

}  // namespace quovel
