#pragma once
// Everything the running program is: what the subsystems share, and the dialogs of the
// floors above them. One object, owned by main; only this floor knows it whole.

#include <optional>

#include "access/form5.h"
#include "access/hover_time_form.h"
#include "apps/form3p.h"
#include "core/keyboard.h"
#include "custom/custom_form.h"
#include "help/about_box.h"
#include "help/instform.h"
#include "macro/macro_form.h"

namespace quovel {

struct Program : Keyboard {
    explicit Program(Services& services) : Keyboard(services) {}

    Form5 ScanForm;
    // Built at each opening, unloaded when it closes.
    std::optional<HoverTimeForm> HoverForm;
    // Loaded while the designer is open; Save and Cancel unload it.
    std::optional<CustomForm> Designer;
    // Hidden, not unloaded, when they close: loaded once, on first use.
    Form3P Launcher;
    AboutBox About;
    // Unloaded when they close: each opening builds them afresh.
    std::optional<MacroForm> Composer;
    std::optional<Instform> Viewer;
};

}  // namespace quovel
