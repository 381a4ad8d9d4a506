#include "layouts/catalogue.h"

namespace quovel {

void SetUpKeys(Program&) {}
std::string FullKeyCaption(int) { return {}; }

}  // namespace quovel
