#pragma once
// Sizes and places the keys of the current keyboard type inside the main window, sets
// their fonts from their size and the Font Magnification factor, and saves the settings.
// It never creates, removes, captions, shows or hides a key, and never moves the window.

#include "core/keyboard.h"

namespace quovel {

void PositionKeys(Keyboard& keyboard);
// The main window's resize event: a window that got lower is arranged twice.
void QuovelM_Resize(Keyboard& keyboard);
// One of the four Font Magnification commands.
void FontMagnificationCommand(Keyboard& keyboard, float factor);

}  // namespace quovel
