#pragma once
// Start-up, CenterForm and the two ways the program ends.

#include <cstdlib>

#include "core/program.h"

namespace quovel {

// Connects the handlers of the main window's controls, menus and timers to the
// subsystems. Called once, before Load.
void WireQuovelM(Program& program);

// The load event of QuovelM: the whole start-up sequence. On return the front end shows
// the window, unless program.Ended.
void Load(Program& program);

// Puts a form in the middle of the screen without changing its size.
void CenterForm(Program& program, FormModel& form);

void ExitCom_Click(Program& program);
// The user closed the keyboard window.
void QuovelM_Unload(Program& program);

// Ends the program at once; a start-up that gives up ends with EXIT_FAILURE.
void EndProgram(Program& program, int exitStatus = EXIT_SUCCESS);

}  // namespace quovel
