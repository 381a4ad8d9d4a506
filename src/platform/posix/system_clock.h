#pragma once
// The local wall clock as seconds since midnight, with fractions, and pauses measured on the
// monotonic clock, so that a change of the wall clock neither lengthens nor shortens them.

#include "platform/services.h"

namespace quovel {

class SystemClock final : public Clock {
  public:
    double SecondsSinceMidnight() override;
    // A signal handled meanwhile does not cut the pause short.
    void Pause(int milliseconds) override;
};

}  // namespace quovel
