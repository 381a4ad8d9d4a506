#pragma once
// What word prediction keeps between keys: the context typed into the current target,
// the question last asked of the engine, the words on the row, and the engine itself
// while Word Prediction is on. Its rules live in predict/.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/result.h"
#include "platform/word_predictor.h"

namespace quovel {

struct PredictionState {
    // The text Quovel typed into Target since it became the target or since a key that
    // breaks the context (a cursor key, Esc, Enter, Tab).
    std::string Past;
    // Whether Past began at a sentence boundary: the start, Enter or Tab.
    bool BeganSentence = true;
    WindowHandle Target = 0;
    // The target's focused field is a password field: no suggestion, nothing learned.
    bool InPassword = false;
    // The last keys typed were a chosen suggestion, ending in its own space.
    bool AfterSuggestion = false;
    // How much of Past learning has been given already (Learn From Typing).
    std::size_t Learned = 0;
    // The number of the newest question; an answer to an older one is dropped.
    unsigned Question = 0;
    // The words offered so far while the current word is typed, in lower case: a word the
    // user passed over is not offered again for the same word.
    std::vector<std::string> Offered;
    // The engine, while Word Prediction is on; null otherwise, so that nothing is loaded.
    std::unique_ptr<SuggestionSource> Source;
    // Set by main: makes the engine; null where prediction is not built in.
    SuggestionSourceMaker MakeSource;
    // Set by main where the engine's library is loaded at run time: loads it before the
    // engine is made, its failure naming what is missing. Empty where nothing needs
    // loading.
    std::function<Result<>()> LoadEngine;
    // The language the locale asks for ("es"), set by main; empty when it names none.
    std::string LocaleLanguage;
};

}  // namespace quovel
