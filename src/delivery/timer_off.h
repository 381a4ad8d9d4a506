#pragma once
// Switches a timer off for a scope. On exit it is either enabled again or put back as it
// was, so that an early return or a failure can never leave the keyboard deaf.

#include "platform/forms.h"

namespace quovel {

enum class OnExit { Enable, Restore };

class [[nodiscard]] TimerOff {
  public:
    TimerOff(TimerModel& timer, OnExit onExit)
        : m_timer(timer), m_onExit(onExit), m_wasEnabled(timer.Enabled) {
        m_timer.Enabled = false;
    }
    ~TimerOff() { m_timer.Enabled = m_onExit == OnExit::Enable || m_wasEnabled; }
    TimerOff(const TimerOff&) = delete;
    TimerOff& operator=(const TimerOff&) = delete;

  private:
    TimerModel& m_timer;
    OnExit m_onExit;
    bool m_wasEnabled;
};

}  // namespace quovel
