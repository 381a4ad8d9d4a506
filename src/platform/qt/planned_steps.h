#pragma once
// The scanning highlight's next steps shown by the window system while the program sleeps.
// The plan is taken inside the tick that made it and handed over once the event loop is
// about to rest, with the keyboard as Qt last drew it as the base; the highlight's timer holds
// meanwhile. The first event of any kind afterwards (a switch, a click, a timer, an
// accessibility client's question) is the wake: before it is delivered the steps end, the
// program catches up with the step the screen shows, and the timer ticks on in phase. A wake
// of its own comes shortly before the plan runs out; and where the loop does not rest before
// the next tick is due, the timer takes that tick as ever.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <map>
#include <tuple>

#include "platform/services.h"
#include "platform/timed_highlight.h"

namespace quovel::qt {

class CaptionBox;
class FormWindow;
class FrontEnd;

class PlannedSteps final : public QObject {
  public:
    PlannedSteps(FrontEnd& frontEnd, TimedHighlight& highlights);
    ~PlannedSteps() override;
    PlannedSteps(const PlannedSteps&) = delete;
    PlannedSteps& operator=(const PlannedSteps&) = delete;

    // False when the window cannot show the plan (its highlight is painted by Qt, its timer
    // cannot hold): then nothing changes.
    bool Take(FormWindow& window, PlannedHighlight plan);
    // The window goes: what runs over it ends, and its pictures are dropped.
    void Forget(FormWindow& window);
    bool Running() const { return m_running; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    using Clock = std::chrono::steady_clock;
    void Start();
    void Wake();
    // Gives the timer back its next tick, count ticks after the tick that made the plan.
    void Resume(int shown);
    std::uint64_t KeptPicture(CaptionBox& box, const QString& caption, QSize size);

    FrontEnd& m_frontEnd;
    TimedHighlight& m_highlights;
    QPointer<FormWindow> m_window;
    QPointer<CaptionBox> m_box;
    PlannedHighlight m_plan;
    Clock::time_point m_tick;
    bool m_pending = false;
    bool m_settled = false;
    bool m_running = false;
    QTimer m_replan;
    QTimer m_settle;  // one turn of the loop, after which the window system's answers are in
    // The window the pictures below are kept for, the look they were drawn in, and their keys.
    std::uint64_t m_keptFor = 0;
    std::uint64_t m_keptLook = 0;
    std::map<std::tuple<int, int, QString>, std::uint64_t> m_kept;
    std::uint64_t m_lastKey = 1;  // 1 is the base's
};

}  // namespace quovel::qt
