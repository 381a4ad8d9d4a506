#pragma once
// Size and place of the keyboard window by menu command, for users who cannot drag a
// border or a caption: a dwell or a switch chooses a menu item where a hand would drag.

#include "core/keyboard.h"

namespace quovel {

// Makes the window one key row taller or lower, within the work area and the heights the
// settings file keeps; Smaller Keys undoes Bigger Keys. The keys are arranged anew and the settings
// written, as after any change of the window's size.
void BiggerKeysCommand(Keyboard& keyboard);
void SmallerKeysCommand(Keyboard& keyboard);

// Puts the window against the top or the bottom edge of the work area (the screen less the
// desktop's panels), keeping its size and its place across; the settings keep the place.
void MoveToTopCommand(Keyboard& keyboard);
void MoveToBottomCommand(Keyboard& keyboard);

}  // namespace quovel
