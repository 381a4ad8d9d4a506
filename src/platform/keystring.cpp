#include "platform/keystring.h"

namespace quovel {

ParsedKeyString ParseKeyString(std::string_view) { return {}; }
std::string_view KeyName(NamedKey) { return {}; }

}  // namespace quovel
