#pragma once
// The program's 16-bit flag, as the settings and the program state keep it.

#include <cstdint>

namespace quovel {

// -1 true, 0 false.
using Flag = std::int16_t;
inline constexpr Flag kTrue = -1;
inline constexpr Flag kFalse = 0;
inline constexpr Flag ToFlag(bool value) {
    return value ? kTrue : kFalse;
}

}  // namespace quovel
