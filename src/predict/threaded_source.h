#pragma once
// A SuggestionSource that runs its engine on a thread of its own: the engine is made
// (its database opened) there, each question is worked on there, and the answers go back
// through post, which must run what it is given on the user-interface thread. A question
// asked while another is being worked on replaces any that waits, so that the engine is
// never more than one question behind the keys.

#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "platform/word_predictor.h"

namespace quovel {

using EngineMaker = std::function<std::unique_ptr<WordPredictor>()>;
using PostToInterface = std::function<void(std::function<void()>)>;

class ThreadedSource final : public SuggestionSource {
  public:
    // reader, when there is one, is asked after each answer what the target holds before
    // its caret; where that is not what the keys typed (the user clicked elsewhere in the
    // text) or it is a password field, a second answer follows, made from it. Before text
    // is learned the field is read again: nothing is learned while a password field is in
    // front.
    ThreadedSource(EngineMaker makeEngine, PostToInterface post, SuggestionAnswer answer,
                   std::unique_ptr<TargetTextReader> reader = nullptr);
    // Waits for the question being worked on, drops the others; answers not yet run on
    // the user-interface thread are dropped there.
    ~ThreadedSource() override;
    ThreadedSource(const ThreadedSource&) = delete;
    ThreadedSource& operator=(const ThreadedSource&) = delete;

    void Ask(unsigned question, std::string pastText, int count) override;
    void Learn(std::string text) override;

    struct Shared;

  private:
    std::shared_ptr<Shared> m_shared;
    std::thread m_worker;
};

}  // namespace quovel
