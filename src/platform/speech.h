#pragma once
// Speaking a short text aloud, for a user who follows the scanning highlight by ear.

#include <string_view>

#include "platform/result.h"

namespace quovel {

class Speech {
  public:
    virtual ~Speech() = default;
    // Starts saying text, cutting off what is still being said; fails, saying why, when
    // this machine has no speech.
    virtual Result<> Say(std::string_view text) = 0;
};

}  // namespace quovel
