#pragma once
// The local wall clock as seconds since midnight, with fractions.

#include "platform/services.h"

namespace quovel {

class SystemClock final : public Clock {
  public:
    double SecondsSinceMidnight() override;
};

}  // namespace quovel
