#include "layouts/commands.h"

namespace quovel {

void KeyboardCommand(Program&, std::int16_t) {}
void CheckKeyboardMenu(Program&) {}
void RemoveKeys(Program&) {}
void SpecialCom_Click(Program&) {}
void HigherANSIFunc_Click(Program&) {}

}  // namespace quovel
