#pragma once
// The local wall clock as seconds since midnight, with fractions, and pauses of the calling
// thread.

#include "platform/services.h"

namespace quovel {

class SystemClock final : public Clock {
  public:
    double SecondsSinceMidnight() override;
    void Pause(int milliseconds) override;
};

}  // namespace quovel
