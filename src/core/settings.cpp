#include "core/settings.h"

namespace quovel {

void SaveSettings(Program&) {}
SettingsValues ReadSettings(Program&) { return {}; }
std::string SettingsText(Program&) { return {}; }

}  // namespace quovel
