#include "platform/qt/timer_bindings.h"

#include <algorithm>

#include "platform/qt/event_loop.h"
#include "platform/qt/front_end.h"

namespace quovel::qt {

std::unique_ptr<TimerBinding> TimerBinding::For(FrontEnd& toolkit, TimerModel& model) {
    if (WindowEvents* events = toolkit.Events(); model.FollowsWindowChanges && events) {
        auto timer = std::make_unique<WindowChangeTimer>(toolkit, model, *events);
        if (timer->HearsNews()) return timer;
    }
    // Without window-system news such a timer polls, and holds while a box is open.
    return std::make_unique<IntervalTimer>(toolkit, model,
                                           model.FollowsWindowChanges || model.HoldsWhileBoxOpen);
}

IntervalTimer::IntervalTimer(FrontEnd& toolkit, TimerModel& model, bool holdWhileBoxOpen)
    : m_toolkit(toolkit), m_model(&model), m_holdWhileBoxOpen(holdWhileBoxOpen) {
    m_timer.setTimerType(Qt::PreciseTimer);
    toolkit.WatchPaintingTimer(m_timer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (!m_model || !m_model->Running()) return;
        // The first tick after a hold came after what was left of its interval.
        if (m_timer.interval() != static_cast<int>(m_model->Interval()))
            m_timer.setInterval(static_cast<int>(m_model->Interval()));
        if (m_holdWhileBoxOpen && m_toolkit.BoxOpen()) return;
        m_toolkit.Dispatch([this] {
            if (m_model) RunStored(m_model->OnTick);
        });
    });
    model.SetObserver(this);
    ModelChanged();
}

IntervalTimer::~IntervalTimer() {
    if (m_model) m_model->SetObserver(nullptr);
}

void IntervalTimer::ModelChanged() {
    if (!m_model) return;
    const std::uint32_t changes = m_model->TakeChanges();
    if (!m_model->Running() || m_toolkit.Ended()) {
        m_held = false;
        m_timer.stop();
    } else if ((!m_timer.isActive() && !m_held) || (changes & changed::Restart)) {
        m_held = false;
        m_timer.start(m_model->Interval());
    }
}

bool IntervalTimer::Hold() {
    if (!m_model || !m_model->Running() || !m_timer.isActive()) return false;
    m_held = true;
    m_timer.stop();
    return true;
}

void IntervalTimer::ResumeIn(int milliseconds) {
    if (!m_held) return;
    m_held = false;
    if (!m_model || !m_model->Running() || m_toolkit.Ended()) return;
    m_timer.start(std::max(milliseconds, 0));
}

WindowChangeTimer::WindowChangeTimer(FrontEnd& toolkit, TimerModel& model, WindowEvents& events)
    : m_toolkit(toolkit), m_model(&model), m_events(events) {
    m_delay.setSingleShot(true);
    m_delay.setTimerType(Qt::PreciseTimer);
    toolkit.WatchPaintingTimer(m_delay);
    QObject::connect(&m_delay, &QTimer::timeout, [this] { Tick(); });
    m_hearsNews = m_events.Notify(QtEventLoop(), [this] {
        // Always read what arrived, also once stopped: a back end may be told again until
        // it has.
        if (m_events.TakeChanges() && !m_stopped) Changed();
    });
    if (!m_hearsNews) return;
    model.SetObserver(this);
    ModelChanged();
}

WindowChangeTimer::~WindowChangeTimer() {
    if (m_hearsNews) (void)m_events.Notify(QtEventLoop(), {});
    if (m_model && m_model->Observer() == this) m_model->SetObserver(nullptr);
}

void WindowChangeTimer::ModelChanged() {
    if (!m_model) return;
    const std::uint32_t changes = m_model->TakeChanges();
    if (!Active() || m_toolkit.Ended()) {
        m_delay.stop();
    } else if (changes & changed::Restart) {
        m_delay.start(m_model->Interval());
    }
}

void WindowChangeTimer::WindowChanged(WindowHandle ownWindow) {
    if (ownWindow != m_watched) {
        m_watched = ownWindow;
        m_events.WatchWindow(ownWindow);
    }
    Changed();
}

void WindowChangeTimer::Changed() {
    if (!Active() || m_toolkit.Ended()) return;
    const int interval = m_model->Interval();
    // At most one tick per interval, so that a change the tick itself causes (the window
    // manager answering a stacking request) cannot make ticks chase each other; a change
    // is still followed within one interval.
    const qint64 sinceLast = m_lastTick.isValid() ? m_lastTick.elapsed() : interval;
    if (m_inTick || sinceLast < interval) {
        if (!m_delay.isActive())
            m_delay.start(static_cast<int>(std::max<qint64>(interval - sinceLast, 1)));
        return;
    }
    Tick();
}

void WindowChangeTimer::Tick() {
    if (!Active() || m_inTick) return;
    if (m_toolkit.BoxOpen()) {
        m_delay.start(m_model->Interval());
        return;
    }
    m_delay.stop();
    m_lastTick.start();
    m_inTick = true;
    m_toolkit.Dispatch([this] {
        if (m_model) RunStored(m_model->OnTick);
    });
    m_inTick = false;
    if (!m_toolkit.Ended() && m_events.TakeChanges()) Changed();
}

void WindowChangeTimer::Stop() {
    // The news keeps coming until the binding goes: Stop may run inside its own call.
    m_delay.stop();
    m_stopped = true;
}

}  // namespace quovel::qt
