#pragma once
// Timers of the forms model on Qt. An interval of 0 means stopped here, as it does in the
// model (a QTimer with interval 0 would fire continuously). Each binding takes the model's
// changes at once, so that a timer disabled and enabled inside one handler starts a full
// interval anew.

#include <QElapsedTimer>
#include <QTimer>
#include <memory>

#include "platform/forms.h"
#include "platform/services.h"

namespace quovel::qt {

class FrontEnd;

class TimerBinding : public ModelObserver {
  public:
    virtual ~TimerBinding() = default;
    virtual void Stop() = 0;
    // While the window system shows the timer's steps by itself, the timer holds; it then
    // ticks on in phase with them, its next tick in the given milliseconds. A timer that
    // cannot hold takes neither.
    virtual bool Hold() { return false; }
    virtual void ResumeIn(int) {}
    // Still held: nothing since restarted or stopped the timer.
    virtual bool Held() const { return false; }
    virtual const TimerModel* Model() const = 0;
    // The window of the timer's form changed state or was created.
    virtual void WindowChanged(WindowHandle) {}
    // Binds the timer the way its design asks for.
    static std::unique_ptr<TimerBinding> For(FrontEnd& toolkit, TimerModel& model);
};

// A plain timer: one tick per interval.
class IntervalTimer final : public TimerBinding {
  public:
    // holdWhileBoxOpen: no tick while a message box of ours is open.
    IntervalTimer(FrontEnd& toolkit, TimerModel& model, bool holdWhileBoxOpen);
    ~IntervalTimer() override;
    void ModelChanged() override;
    void ModelGone() override { m_model = nullptr; }
    void Stop() override { m_timer.stop(); }
    bool Hold() override;
    void ResumeIn(int milliseconds) override;
    bool Held() const override { return m_held; }
    const TimerModel* Model() const override { return m_model; }

  private:
    FrontEnd& m_toolkit;
    TimerModel* m_model;
    QTimer m_timer;
    bool m_holdWhileBoxOpen;
    bool m_held = false;
};

// A timer that follows window changes, driven by window-system news instead of a poll: one
// tick an interval after the timer is enabled, then one whenever the window system reports
// a change of the foreground window or of the form's window, never two within one
// interval. While a message box of ours is open it waits: the box in front is no
// application to type into.
class WindowChangeTimer final : public TimerBinding {
  public:
    WindowChangeTimer(FrontEnd& toolkit, TimerModel& model, WindowEvents& events);
    ~WindowChangeTimer() override;
    void ModelChanged() override;
    void ModelGone() override { m_model = nullptr; }
    void Stop() override;
    const TimerModel* Model() const override { return m_model; }
    void WindowChanged(WindowHandle ownWindow) override;
    // False when the window system tells no news: then an interval timer must do.
    bool HearsNews() const { return m_hearsNews; }

  private:
    bool Active() const { return m_model && m_model->Running(); }
    void Changed();
    void Tick();

    FrontEnd& m_toolkit;
    TimerModel* m_model;
    WindowEvents& m_events;
    QTimer m_delay;
    QElapsedTimer m_lastTick;
    bool m_hearsNews = false;
    bool m_stopped = false;
    bool m_inTick = false;
    WindowHandle m_watched = 0;
};

}  // namespace quovel::qt
