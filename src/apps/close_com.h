#pragma once
// Closing the connected application.

#include "core/keyboard.h"

namespace quovel {

// The Unload command: Alt+F4 into the connected application, then the keyboard in front
// again and no application connected.
void CloseCom_Click(Keyboard& keyboard);

}  // namespace quovel
