#pragma once
// The text before the caret of the focused field of the application in front, read over
// the accessibility bus (libatspi, loaded at the first reading). A field marked as a password field
// is never read: only its role is. Used from one thread (the engine's); every call has a short
// timeout, so that an application that does not answer costs that thread little.

#include <memory>
#include <optional>

#include "platform/word_predictor.h"

namespace quovel {

class AtspiTextReader final : public TargetTextReader {
  public:
    AtspiTextReader();
    ~AtspiTextReader() override;
    std::optional<TargetText> ReadFocusedText() override;

  private:
    bool m_started = false;
};

}  // namespace quovel
