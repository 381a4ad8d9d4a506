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

}  // namespace quovel
