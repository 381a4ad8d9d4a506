#pragma once
// Start-up and the two ways the program ends.

#include <cstdlib>

#include "app/program.h"

namespace quovel {

// The load event of QuovelM: the whole start-up sequence. On return the front end shows
// the window, unless program.Ended.
void Load(Program& program);

void ExitCom_Click(Program& program);
// The user closed the keyboard window.
void QuovelM_Unload(Program& program);

// Ends the program at once; a start-up that gives up ends with EXIT_FAILURE.
void EndProgram(Program& program, int exitStatus = EXIT_SUCCESS);

}  // namespace quovel
