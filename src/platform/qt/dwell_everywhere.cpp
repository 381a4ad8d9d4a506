#include "platform/qt/dwell_everywhere.h"
#include "platform/qt/scroll_bar_option.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>

namespace quovel::qt {

// How far a rest has come, as a see-through fill growing from the left over what it will
// choose, laid over it so that it needs nothing of the widget's own painting.
class DwellFill final : public QWidget {
  public:
    DwellFill(QWidget* over, const QRect& area) : QWidget(over) {
        setObjectName(kDwellFillName);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(area);
        show();
        raise();
    }
    void SetDone(double done) {
        m_done = std::clamp(done, 0.0, 1.0);
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // A menu draws the item under the pointer in the highlight colour, which a fill of
        // that colour would not show on: there it takes the colour of highlighted text.
        const bool overHighlight = qobject_cast<QMenu*>(parentWidget()) != nullptr;
        QColor fill =
            palette().color(overHighlight ? QPalette::HighlightedText : QPalette::Highlight);
        fill.setAlpha(kFillAlpha);
        painter.fillRect(QRect(0, 0, static_cast<int>(width() * m_done + 0.5), height()), fill);
    }

  private:
    static constexpr int kFillAlpha = 110;  // the caption stays readable under it
    double m_done = 0;
};

namespace {

constexpr int kFollowMilliseconds = 40;

bool NearEdge(const QRect& area, const QPoint& at) {
    return at.x() < area.left() + kDwellEdgePixels || at.y() < area.top() + kDwellEdgePixels ||
           at.x() > area.right() - kDwellEdgePixels || at.y() > area.bottom() - kDwellEdgePixels;
}

// The part of a scroll bar under the point: an arrow or the track beside the thumb; the
// thumb itself wants a drag, which a rest cannot give.
QStyle::SubControl ScrollBarPart(const QScrollBar& bar, const QPoint& at, QRect& area) {
    const QStyleOptionSlider option = ScrollBarOption(bar);
    const QStyle::SubControl part =
        bar.style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, at, &bar);
    area = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
    return part;
}

void Click(QWidget* widget, const QPoint& at) {
    const QPointer<QWidget> alive(widget);
    const QPoint global = widget->mapToGlobal(at);
    const QPointF scene = widget->window()->mapFromGlobal(global);
    QMouseEvent press(QEvent::MouseButtonPress, at, scene, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    if (!alive) return;
    QMouseEvent release(QEvent::MouseButtonRelease, at, scene, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

}  // namespace

DwellEverywhere::DwellEverywhere(std::function<QWidget*()> keyboard)
    : m_keyboard(std::move(keyboard)) {
    m_expiry.setSingleShot(true);
    m_expiry.setTimerType(Qt::PreciseTimer);
    connect(&m_expiry, &QTimer::timeout, this, [this] { Apply(m_machine.Expired(m_dwell)); });
    m_follow.setInterval(kFollowMilliseconds);
    connect(&m_follow, &QTimer::timeout, this, &DwellEverywhere::Follow);
}

DwellEverywhere::~DwellEverywhere() {
    if (qApp) qApp->removeEventFilter(this);
    delete m_fill.data();
}

void DwellEverywhere::Configure(int milliseconds, bool showProgress) {
    m_showProgress = showProgress;
    const bool wasOn = m_machine.Interval() > 0;
    Apply(m_machine.SetInterval(milliseconds));
    const bool on = m_machine.Interval() > 0;
    if (on == wasOn || !qApp) return;
    // Looked at only while the option is on: no cost to anyone else.
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool DwellEverywhere::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseMove:
            // Moves reach the window first; the widget under the pointer is found afresh.
            if (watched->isWindowType() || !watched->isWidgetType())
                PointerAt(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            break;
        case QEvent::Show:
            if (watched->isWidgetType()) {
                auto* widget = static_cast<QWidget*>(watched);
                if (widget->isWindow() && widget->windowType() != Qt::ToolTip) {
                    const QPoint at = QCursor::pos();
                    Apply(m_machine.WindowOpened(at.x(), at.y()));
                }
            }
            break;
        default:
            break;
    }
    return false;
}

DwellEverywhere::Spot DwellEverywhere::SpotAt(const QPoint& global) const {
    Spot spot;
    QWidget* widget = QApplication::widgetAt(global);
    // The fill of the running dwell lies over its target and takes no pointer.
    while (widget && !widget->isWindow() && widget->testAttribute(Qt::WA_TransparentForMouseEvents))
        widget = widget->parentWidget();
    if (!widget || !widget->isEnabled()) return spot;
    QWidget* window = widget->window();
    // What a real click could reach: the open menus while one is open, the box or dialog
    // that holds the others back while one does.
    if (QApplication::activePopupWidget()) {
        if (!qobject_cast<QMenu*>(widget) && !qobject_cast<QMenuBar*>(widget)) return spot;
    } else if (QWidget* modal = QApplication::activeModalWidget(); modal && window != modal) {
        return spot;
    }
    const QPoint at = widget->mapFromGlobal(global);
    if (auto* bar = qobject_cast<QMenuBar*>(widget)) {
        QAction* action = bar->actionAt(at);
        if (!action || action->isSeparator() || !action->isEnabled()) return spot;
        spot.Target = {action, 0};
        spot.Area = bar->actionGeometry(action);
    } else if (auto* menu = qobject_cast<QMenu*>(widget)) {
        QAction* action = menu->actionAt(at);
        if (!action || action->isSeparator() || !action->isEnabled()) return spot;
        spot.Target = {action, 1};
        spot.Area = menu->actionGeometry(action);
    } else if (m_keyboard && window == m_keyboard()) {
        return spot;  // the keys have their own dwell
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        spot.Target = {button, 0};
        spot.Area = button->rect();
    } else if (auto* scrollBar = qobject_cast<QScrollBar*>(widget)) {
        QRect area;
        const QStyle::SubControl part = ScrollBarPart(*scrollBar, at, area);
        if (part != QStyle::SC_ScrollBarAddLine && part != QStyle::SC_ScrollBarSubLine &&
            part != QStyle::SC_ScrollBarAddPage && part != QStyle::SC_ScrollBarSubPage)
            return spot;
        spot.Target = {scrollBar, static_cast<std::intptr_t>(part)};
        spot.Area = area;
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        if (line->isReadOnly()) return spot;
        spot.Target = {line, 0};
        spot.Area = line->rect();
        spot.What = Act::Focus;
    } else if (auto* view = qobject_cast<QAbstractItemView*>(widget->parentWidget());
               view && widget == view->viewport()) {
        const QModelIndex index = view->indexAt(at);
        if (!index.isValid()) return spot;
        spot.Target = {view, index.row()};
        spot.Area = view->visualRect(index).intersected(widget->rect());
    } else if (auto* text = qobject_cast<QTextEdit*>(widget->parentWidget());
               text && widget == text->viewport() && !text->isReadOnly()) {
        spot.Target = {text, 0};
        spot.Area = widget->rect();
        spot.What = Act::Focus;
    } else {
        return spot;
    }
    spot.Widget = widget;
    spot.OnEdge = NearEdge(spot.Area, at);
    return spot;
}

void DwellEverywhere::PointerAt(const QPoint& global) {
    if (m_machine.Interval() == 0) return;
    Spot spot = SpotAt(global);
    const DwellChange change =
        m_machine.PointerAt(spot.Target, spot.OnEdge, global.x(), global.y());
    if (!change.Started.Empty()) m_running = std::move(spot);
    Apply(change);
}

void DwellEverywhere::Apply(const DwellChange& change) {
    if (!change.Stopped.Empty() || !change.Chosen.Empty()) {
        m_expiry.stop();
        m_follow.stop();
        delete m_fill.data();
    }
    if (!change.Started.Empty()) {
        m_dwell = change.Dwell;
        m_expiry.start(change.Milliseconds);
        m_since.start();
        m_follow.start();
        if (m_showProgress && m_running.Widget)
            m_fill = new DwellFill(m_running.Widget, m_running.Area);
    }
    if (!change.Chosen.Empty()) {
        const Spot chosen = m_running;
        m_running = {};
        // Last: the choice may open a box whose own loop runs inside this call.
        Choose(chosen);
    }
}

void DwellEverywhere::Follow() {
    if (m_fill && m_machine.Interval() > 0)
        m_fill->SetDone(static_cast<double>(m_since.elapsed()) / m_machine.Interval());
    PointerAt(QCursor::pos());
}

void DwellEverywhere::Choose(const Spot& spot) {
    QWidget* widget = spot.Widget;
    if (!widget || !widget->isVisible() || !widget->isEnabled()) return;
    if (spot.What == Act::Focus) {
        // The viewport of a text area hands the focus to the area itself.
        QWidget* owner = widget->focusProxy() ? widget->focusProxy() : widget;
        if (auto* text = qobject_cast<QTextEdit*>(widget->parentWidget())) owner = text;
        owner->setFocus(Qt::MouseFocusReason);
        return;
    }
    Click(widget, spot.Area.center());
}

}  // namespace quovel::qt
