#pragma once
// Qt's event loop as the back ends see it: a native handle watched for reading.

#include "platform/services.h"

namespace quovel::qt {

// The one loop of the program; it keeps no state of its own.
EventLoop& QtEventLoop();

}  // namespace quovel::qt
