#include "delivery/activation.h"

namespace quovel {

void ButtonClicked(Program&, int) {}
std::string MakeKeyString(Program&, std::string_view) { return {}; }
void WaitForButtonsUp(Program&) {}
void SendToTarget(Program&, const std::string&) {}
void ToggleShift(Program&) {}
void ToggleCtrl(Program&) {}
void ToggleAlt(Program&) {}
void mnuResend_Click(Program&) {}

}  // namespace quovel
