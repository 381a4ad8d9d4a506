#include "delivery/tracking.h"

namespace quovel {

void Timer3_Tick(Program&) {}
std::string GetTargetTitle(Program&) { return {}; }
bool CheckConnected(Program&, const std::string&) { return false; }
void PopUpCom_Click(Program&) {}
void ApplyStackingBand(Program&) {}
void Text1_GotFocus(Program&) {}

}  // namespace quovel
