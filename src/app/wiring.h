#pragma once
// The events of the main window, and the hooks of the dialogs, connected to the
// subsystems' handlers.

#include "app/program.h"

namespace quovel {

// Connects the handlers of the main window's controls, menus and timers, and the dialogs'
// hooks, then loads the main window into the toolkit. Called once, before Load.
void WireQuovelM(Program& program);

}  // namespace quovel
