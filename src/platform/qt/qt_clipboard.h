#pragma once
// The system clipboard through Qt. The process that set the text keeps serving it to the
// other programs, and the keyboard runs on after its dialogs close, so the text stays
// there until something else is copied.

#include "platform/services.h"

namespace quovel::qt {

class QtClipboard final : public Clipboard {
  public:
    bool SetText(std::string_view text) override;
};

}  // namespace quovel::qt
