#pragma once
// Speech for the tests: what was said, in order, or a machine without speech.

#include <string>
#include <string_view>
#include <vector>

#include "platform/speech.h"

namespace quovel {

class FakeSpeech final : public Speech {
  public:
    Result<> Say(std::string_view text) override {
        ++Attempts;
        if (!Available) return Failure{"speech-dispatcher is not running"};
        Said.emplace_back(text);
        return {};
    }
    bool Available = true;
    int Attempts = 0;
    std::vector<std::string> Said;
};

}  // namespace quovel
