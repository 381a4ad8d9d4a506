#pragma once
// The window system's words that the forms model and the services share: a window's handle
// and the pointer's buttons. Nothing here knows a particular window system.

#include <cstdint>

namespace quovel {

// A window system's handle of a window, wide enough for any of them (an X id, a pointer
// or a surface serial). 0 is "no window".
using WindowHandle = std::uint64_t;

enum class MouseButton { Left, Right, Middle };

}  // namespace quovel
