#pragma once
// Following the connected application; the Pop Up option.

#include <string>

#include "core/program.h"

namespace quovel {

void Timer3_Tick(Program& program);
std::string GetTargetTitle(Program& program);
// True when an application is connected; otherwise shows the message and gives false.
bool CheckConnected(Program& program, const std::string& title);
void PopUpCom_Click(Program& program);
// Puts the keyboard into the band PopUpOn asks for.
void ApplyStackingBand(Program& program);
void Text1_GotFocus(Program& program);

}  // namespace quovel
