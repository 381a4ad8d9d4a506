#pragma once
// Speech through speech-dispatcher. Its client library is loaded when speech is first
// wanted, so that the keyboard runs on a machine without it, and without speech.

#include <memory>
#include <string_view>

#include "platform/speech.h"

namespace quovel {

class SpeechDispatcher final : public Speech {
  public:
    SpeechDispatcher();
    ~SpeechDispatcher() override;
    SpeechDispatcher(const SpeechDispatcher&) = delete;
    SpeechDispatcher& operator=(const SpeechDispatcher&) = delete;

    Result<> Say(std::string_view text) override;

  private:
    struct Library;
    Result<> Connect();

    std::unique_ptr<Library> m_library;
    bool m_tried = false;
    Failure m_failure;
};

}  // namespace quovel
