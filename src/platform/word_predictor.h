#pragma once
// Word prediction as the keyboard sees it: past text in, ranked words out. The engine
// behind it is a back end (the n-gram engine on Linux, a fake in tests); the keyboard
// never waits for it, so it is asked through a SuggestionSource that answers later, on
// the user-interface thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quovel {

// One engine, used from one thread at a time.
class WordPredictor {
  public:
    virtual ~WordPredictor() = default;
    // The words most likely to come next after pastText, best first, at most count. When
    // pastText ends inside a word, the words begin with that word's letters. Lower case
    // as the engine knows them; the suggestion row gives them their case.
    virtual std::vector<std::string> Predict(std::string_view pastText, int count) = 0;
    // Adds text the user typed to what the engine has learned (only when learning is on).
    virtual void Learn(std::string_view text) = 0;
};

// The text of the focused text field of the application in front, as an assistive tool
// reads it; a password field gives no text.
struct TargetText {
    std::string BeforeCaret;
    bool Password = false;
};

// Reads that field (over the accessibility bus on Linux). Used from the engine's thread
// only; nothing when the focused object exposes no text.
class TargetTextReader {
  public:
    virtual ~TargetTextReader() = default;
    virtual std::optional<TargetText> ReadFocusedText() = 0;
};

// How an engine is set up: the language of its database and whether it learns.
struct PredictorSettings {
    std::string Language = "en";
    bool Learn = false;
    // Where learning keeps what it learned; used only while Learn is on.
    std::string LearnedFile;
};

// The engine off the user-interface thread. Ask replaces any question not yet started,
// so that only the newest context is ever worked on; each answer carries the number of
// its question.
class SuggestionSource {
  public:
    virtual ~SuggestionSource() = default;
    virtual void Ask(unsigned question, std::string pastText, int count) = 0;
    virtual void Learn(std::string text) = 0;
};

// Runs on the user-interface thread with the words for question; with the field's text
// when the words were made from what the target itself holds before its caret.
using SuggestionAnswer = std::function<void(unsigned question, std::vector<std::string> words,
                                            std::optional<TargetText> read)>;

// Makes the source for these settings; the engine opens its database on the source's own
// thread, so that this returns at once. Null when prediction is not built in.
using SuggestionSourceMaker =
    std::function<std::unique_ptr<SuggestionSource>(const PredictorSettings&, SuggestionAnswer)>;

}  // namespace quovel
