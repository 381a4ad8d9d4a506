#pragma once
// Hover everywhere in the Qt front end: a rest of the pointer on a menu-bar title, a menu
// item, a button, an option button, a check box, a list entry or a scroll-bar arrow of any
// window of the program, message boxes included, clicks it; a rest on a text box gives it
// the focus. What counts is decided by widget kind, never by form; the keyboard's own keys
// have their own dwell in the core. When a rest chooses is the core's dwell machine.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <functional>

#include "platform/dwell.h"

class QWidget;

namespace quovel::qt {

class DwellFill;

// The object name of the fill that shows a rest's progress, a child of the widget it lies on.
inline constexpr const char* kDwellFillName = "quovelDwellFill";

class DwellEverywhere final : public QObject {
  public:
    // keyboard: the keyboard window, of which only the menu bar takes a rest here.
    explicit DwellEverywhere(std::function<QWidget*()> keyboard);
    ~DwellEverywhere() override;

    void Configure(int milliseconds, bool showProgress);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    enum class Act { Click, Focus };
    // What lies under the pointer and what a rest there does.
    struct Spot {
        DwellTarget Target;
        QPointer<QWidget> Widget;  // receives the click, or the focus
        QRect Area;                // in Widget's coordinates: where the fill shows
        Act What = Act::Click;
        bool OnEdge = false;
    };

    Spot SpotAt(const QPoint& global) const;
    void PointerAt(const QPoint& global);
    void Apply(const DwellChange& change);
    void Follow();
    void Choose(const Spot& spot);

    std::function<QWidget*()> m_keyboard;
    DwellMachine m_machine;
    bool m_showProgress = true;
    Spot m_running;
    std::uint64_t m_dwell = 0;
    QTimer m_expiry;
    // While a dwell runs: the fill grows, and the pointer is looked at, so that leaving
    // for a window that reports no moves (one a message box blocks) stops the dwell.
    QTimer m_follow;
    QElapsedTimer m_since;
    QPointer<DwellFill> m_fill;
};

}  // namespace quovel::qt
