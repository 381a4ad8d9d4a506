#include "layouts/arrangement.h"

namespace quovel {

void PositionKeys(Program&) {}
void QuovelM_Resize(Program&) {}
void FontMagnificationCommand(Program&, float) {}

}  // namespace quovel
