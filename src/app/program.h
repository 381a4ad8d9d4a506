#pragma once
// Everything the running program is: what the subsystems share, and the dialogs of the
// floors above them. One object, owned by main; only this floor knows it whole.

#include <optional>

#include "access/form5.h"
#include "access/hover_time_form.h"
#include "core/keyboard.h"
#include "custom/custom_form.h"

namespace quovel {

struct Program : Keyboard {
    explicit Program(Services& services) : Keyboard(services) {}

    Form5 ScanForm;
    // Built at each opening, unloaded when it closes.
    std::optional<HoverTimeForm> HoverForm;
    CustomForm Designer;
};

}  // namespace quovel
