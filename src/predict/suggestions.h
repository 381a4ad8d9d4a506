#pragma once
// The suggestion row of the main window: Word Prediction and its options, the context
// the keys typed, the questions to the engine and its answers on the row, and what
// choosing a suggestion types. Delivery tells it what was typed; it types nothing itself.

#include <string>
#include <string_view>
#include <vector>

#include "core/keyboard.h"

namespace quovel {

inline constexpr const char* kLearnedWordsFileName = "learned-words.db";
inline constexpr const char* kPredictionUnavailable =
    "Word prediction is not available: this copy of Quovel was built without it.";
// Followed by what is missing and a full stop.
inline constexpr const char* kPredictionNotLoaded = "Word prediction is not available: ";

// Start-up: the engine and the row, when quovel.conf has Word Prediction on.
void StartPredictionAtStartUp(Keyboard& keyboard);
// Options > Word Prediction: on or off, saved in quovel.conf.
void mnuWordPrediction_Click(Keyboard& keyboard);
// Options > Prediction Language > English, Spanish or Italian ("en", "es", "it").
void PredictionLanguageCommand(Keyboard& keyboard, const std::string& language);
// Options > Learn From Typing: on or off, saved in quovel.conf.
void mnuLearnFromTyping_Click(Keyboard& keyboard);
// Options > Forget Learned Words: after a Yes, the learned words are deleted.
void mnuForgetLearned_Click(Keyboard& keyboard);

// The language the engine uses: the one chosen, else the locale's, else English.
std::string PredictionLanguage(const Keyboard& keyboard);

// Keys were typed into the target (keys: the key string sent); the context moves on and
// the engine is asked for the row. Nothing while Word Prediction is off.
void NoteTypedKeys(Keyboard& keyboard, std::string_view keys);
// The key string a key types while Word Prediction is on: a punctuation mark (. , ; : ! ?)
// right after a chosen suggestion goes before the suggestion's space, not after it
// ("word" + "," gives "word, "). Any other key string as it is.
std::string PunctuationAfterSuggestion(const Keyboard& keyboard, const std::string& keys);
// The engine's answer to question: the row shows it, unless a newer question was asked.
// With the field's text read, that text becomes the context (a password field shows no
// suggestions and learns nothing).
void ShowSuggestions(Keyboard& keyboard, unsigned question, const std::vector<std::string>& words,
                     const std::optional<TargetText>& read = std::nullopt);
// A chosen suggestion's keys were typed into the target: as NoteTypedKeys, and a
// punctuation mark typed next goes before its space.
void NoteChosenSuggestion(Keyboard& keyboard, std::string_view keys);
// The key string that types the rest of suggestion index's word and a space (an armed
// Shift capitalising it); empty when the key holds no word for the word being typed.
std::string ChosenSuggestionKeys(Keyboard& keyboard, int index, bool shiftArmed);

}  // namespace quovel
