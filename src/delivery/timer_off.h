#pragma once
// Switches a timer off for a scope and on again at its end, so that an early return or a
// failure can never leave the keyboard deaf. Switched off and on, the timer starts a full
// interval anew.

#include "platform/forms.h"

namespace quovel {

class [[nodiscard]] TimerOff {
  public:
    explicit TimerOff(TimerModel& timer) : m_timer(timer) { m_timer.SetEnabled(false); }
    ~TimerOff() { m_timer.SetEnabled(true); }
    TimerOff(const TimerOff&) = delete;
    TimerOff& operator=(const TimerOff&) = delete;

  private:
    TimerModel& m_timer;
};

}  // namespace quovel
