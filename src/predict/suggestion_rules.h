#pragma once
// The rules of the suggestion row, pure: which word is being typed, whether it begins a
// sentence, how an engine's word is shown with the case the user began with, what the
// row holds, what choosing a word types, and how typed keys move the context on. No
// engine, no forms, no platform.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/prediction_state.h"
#include "platform/keystring.h"

namespace quovel {

// The longest context handed to the engine, in bytes; an older start is dropped.
inline constexpr std::size_t kLongestContext = 1000;

// The letters of the word at the end of past (empty right after a space or punctuation).
std::string_view WordBeingTyped(std::string_view past);

// Whether the word at the end of past begins a sentence: nothing but blanks before it in
// a context that began one, or a sentence end (. ! ?) before it.
bool BeginsSentence(std::string_view past, bool contextBeganSentence);

// The engine's word as the row shows it: what the user typed of it kept as typed, the rest
// as the engine has it, in capitals after a typed prefix of two or more capitals; a
// capital first letter at a sentence's start. Nothing when the word does not continue
// what was typed or adds nothing to it.
std::optional<std::string> ShownSuggestion(std::string_view engineWord, std::string_view typed,
                                           bool sentenceStart);

// The words of the row, at most count: the engine's words in its order as shown, without
// repeats and without the words already offered for the word being typed.
std::vector<std::string> RowWords(const std::vector<std::string>& engineWords,
                                  std::string_view typed, bool sentenceStart,
                                  const std::vector<std::string>& offered, int count);

// The key string that turns typed into the chosen (shown) word followed by a space. An
// armed Shift capitalises the word's first letter, taking back a lower-case letter
// already typed. Empty when chosen does not continue typed.
std::string CompletionKeys(std::string_view typed, std::string_view chosen, bool shiftArmed);

// The context after these strokes were typed: characters add to it, Backspace takes one
// back, Enter and Tab start a new sentence, a cursor key, Esc or a key with Ctrl or Alt
// starts a context of unknown place. The text that ended (a sentence, or a context that
// was left) and not yet given to learning is added to finished.
void ApplyStrokes(PredictionState& prediction, const std::vector<KeyStroke>& strokes,
                  std::vector<std::string>& finished);

// The context is what the target's field holds before its caret (read from the field):
// none of it is the user's typing to learn from.
void TakeFieldText(PredictionState& prediction, std::string beforeCaret);

// A new context: a sentence boundary or a place in the text that is not known. The text
// of the context left and not yet learned is added to finished.
void StartContext(PredictionState& prediction, bool sentenceBoundary,
                  std::vector<std::string>& finished);
void StartContext(PredictionState& prediction, bool sentenceBoundary);

}  // namespace quovel
