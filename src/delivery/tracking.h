#pragma once
// Following the connected application; the Pop Up option.

#include <string>

#include "core/keyboard.h"

namespace quovel {

void Timer3_Tick(Keyboard& keyboard);
std::string GetTargetTitle(Keyboard& keyboard);
// True when an application is connected; otherwise shows the message and gives false.
bool CheckConnected(Keyboard& keyboard, const std::string& title);
void PopUpCom_Click(Keyboard& keyboard);
// Puts the keyboard into the band PopUpOn asks for.
void ApplyStackingBand(Keyboard& keyboard);
void Text1_GotFocus(Keyboard& keyboard);
// The last step of every way out of a dialog, once the dialog is gone and the keyboard is
// back: the connected application is made the active window again, so that the next key
// types into it. Gone first, the dialog leaves the window manager nothing to hand the
// focus to but the keyboard, which refuses it.
void ReactivateTarget(Keyboard& keyboard);

}  // namespace quovel
