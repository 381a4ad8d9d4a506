#pragma once
// A dialog's event handler, which does nothing once the program has ended: ending the
// program is immediate, and no further handler of any window runs.

#include "core/keyboard.h"

namespace quovel {

template <class Handler>
auto WhileRunning(Keyboard& keyboard, Handler handler) {
    return [&keyboard, handler](auto... args) {
        if (!keyboard.Ended) handler(args...);
    };
}

}  // namespace quovel
