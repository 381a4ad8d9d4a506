#pragma once
// The X11 back end: other programs' windows, their news and the keystrokes, on the X
// display the session names. No Xlib header here.

#include "platform/back_end.h"

namespace quovel {

// Fails when no X display can be opened.
Result<std::unique_ptr<WindowSystemBackEnd>> ComposeX11();

}  // namespace quovel
