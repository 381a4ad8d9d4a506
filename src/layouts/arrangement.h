#pragma once
// Sizes and places the keys inside the window, sets their fonts, saves the settings.

#include "core/program.h"

namespace quovel {

void PositionKeys(Program& program);
// The main window's resize event.
void QuovelM_Resize(Program& program);
// One of the four Font Magnification commands.
void FontMagnificationCommand(Program& program, float factor);

}  // namespace quovel
