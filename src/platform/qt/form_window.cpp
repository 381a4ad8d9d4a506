#include "platform/qt/form_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>

#include "platform/qt/accessibility.h"
#include "platform/qt/array_binder.h"
#include "platform/qt/button_grid.h"
#include "platform/qt/control_binders.h"
#include "platform/qt/conversions.h"
#include "platform/qt/menu_binder.h"
#include "platform/qt/timer_bindings.h"
#include "platform/qt/twips.h"

namespace quovel::qt {
namespace {

// How long after the first show a window manager may take to tell its frame.
constexpr int kFrameSettleMilliseconds = 500;
// How far a window may lie from its requested place through rounding alone.
constexpr int kRoundingPixels = 1;
// Longer than this unpainted would show as a frozen keyboard.
constexpr qint64 kLongestHoldMilliseconds = 100;
// How long giving a control the focus waits for the window manager to make its window
// the active one.
constexpr int kActivationWaitMilliseconds = 500;

WindowState StateOf(Qt::WindowStates states) {
    if (states & Qt::WindowMinimized) return WindowState::Minimised;
    if (states & Qt::WindowMaximized) return WindowState::Maximised;
    return WindowState::Normal;
}

Qt::WindowFlags FlagsOf(const FormModel& form) {
    // Every window may be closed: its close event is the form's own (a dialog's Cancel).
    // Naming the close button tells the window manager, through the Motif hints, that the
    // functions not named (minimising and maximising a dialog) are not offered; naming no
    // button at all would leave it every function.
    Qt::WindowFlags flags =
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (form.ControlBox) flags |= Qt::WindowSystemMenuHint;
    if (form.ControlBox && form.MinButton) flags |= Qt::WindowMinimizeButtonHint;
    if (form.ControlBox && form.MaxButton && form.Border == BorderStyle::Sizable)
        flags |= Qt::WindowMaximizeButtonHint;
    if (!form.TakesFocus) flags |= Qt::WindowDoesNotAcceptFocus;
    return flags;
}

}  // namespace

FormArea::FormArea(FrontEnd& toolkit, FormModel& form, QWidget* parent)
    : QWidget(parent), m_toolkit(toolkit), m_form(&form) {
    if (form.BackColor != kToolkitColour) m_background = FromRgb(form.BackColor);
    setMouseTracking(static_cast<bool>(form.OnMouseMove));
}

void FormArea::paintEvent(QPaintEvent* event) {
    // Painted here rather than put into the palette: the controls would inherit a palette
    // made for each of them, which the style takes for a new one every time, and its cache
    // of drawn pictures would grow with every control ever built on the form.
    if (m_background.isValid()) QPainter(this).fillRect(event->rect(), m_background);
}

bool FormArea::OnBackground(const QMouseEvent& event) const {
    // A control that leaves a pointer event unused (a button hands on moves and the
    // release that ends its own click) passes it here: that is no event of the form's.
    const QPoint at = event.position().toPoint();
    QWidget* child = childAt(at);
    // A grid of keys covers the area, but between its keys lies the background.
    if (auto* grid = qobject_cast<ButtonGrid*>(child))
        return grid->IndexAt(grid->mapFrom(this, at)) < 0;
    return child == nullptr;
}

void FormArea::mouseMoveEvent(QMouseEvent* event) {
    if (m_form && m_form->OnMouseMove && OnBackground(*event)) {
        const double twipsPerPixel = m_toolkit.TwipsPerPixel();
        const auto x = static_cast<float>(event->position().x() * twipsPerPixel);
        const auto y = static_cast<float>(event->position().y() * twipsPerPixel);
        m_toolkit.Dispatch([&] {
            if (m_form) RunStored(m_form->OnMouseMove, x, y);
        });
    }
    QWidget::mouseMoveEvent(event);
}

void FormArea::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        OnBackground(*event) && m_form && m_form->OnClick)
        m_toolkit.Dispatch([this] {
            if (m_form) RunStored(m_form->OnClick);
        });
    QWidget::mouseReleaseEvent(event);
}

FormWindow::FormWindow(FrontEnd& toolkit, FormModel& form)
    : QWidget(nullptr), Renderer(toolkit), m_form(form) {
    // Before any child: a reader asked about the window keeps the answer it got first.
    DescribeFormWindow(*this, form.TakesFocus);
    m_area = new FormArea(toolkit, form, this);
    setWindowFlags(FlagsOf(form));
    if (!form.TakesFocus) setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(FontOf(form.Font));
    if (!form.MenuBar().empty()) {
        m_menuBar = new QMenuBar(this);
        m_menuBar->setNativeMenuBar(false);
        for (MenuItem* item : form.MenuBar()) {
            auto binder = std::make_unique<MenuBinder>(toolkit, *item, m_menuBar, nullptr);
            if (QMenu* submenu = binder->Submenu()) {
                connect(submenu, &QMenu::aboutToShow, this, [this] {
                    BuildMenuItems();
                    m_toolkit.Dispatch([this] {
                        if (!m_detached && m_form.OnMenuOpened) m_form.OnMenuOpened();
                    });
                });
                m_unbuiltMenus.emplace_back(item, submenu);
            }
            m_menus.push_back(std::move(binder));
        }
        // Not on the way to the first frame: the menu bar shows the titles alone.
        QTimer::singleShot(0, this, [this] { BuildMenuItems(); });
    }
    BuildControls();
    for (TimerModel* timer : form.Timers()) m_timers.push_back(TimerBinding::For(toolkit, *timer));
    form.SetObserver(this);
    Render();
    LayOutChildren();
}

FormWindow::~FormWindow() {
    Detach();
}

void FormWindow::Detach() {
    if (m_detached) return;
    m_detached = true;
    StopTimers();
    m_form.SetObserver(nullptr);
    m_toolkit.Unqueue(*this);
    m_area->Forget();
    // Controls before the widgets they live in.
    m_arrays.clear();
    m_controls.clear();
    m_menus.clear();
    m_unbuiltMenus.clear();
    m_timers.clear();
}

void FormWindow::BuildMenuItems() {
    if (m_detached) return;
    const std::function<void(MenuItem&, QMenu*)> add = [&](MenuItem& item, QMenu* menu) {
        auto binder = std::make_unique<MenuBinder>(m_toolkit, item, nullptr, menu);
        QMenu* submenu = binder->Submenu();
        m_menus.push_back(std::move(binder));
        for (MenuItem* child : item.Items()) add(*child, submenu);
    };
    const auto unbuilt = std::exchange(m_unbuiltMenus, {});
    for (const auto& [item, menu] : unbuilt)
        for (MenuItem* child : item->Items()) add(*child, menu);
}

void FormWindow::BuildControls() {
    // Array elements first, so that the single controls (the scanning highlight) lie above.
    for (ControlArray* array : m_form.Arrays())
        m_arrays.push_back(std::make_unique<ArrayBinder>(m_toolkit, *m_area, *array));
    for (Control* control : m_form.Controls()) {
        QWidget* parent = m_area;
        if (Control* frame = control->Container())
            if (QWidget* frameWidget = WidgetOf(*frame)) parent = frameWidget;
        m_controls.push_back(ControlBinder::For(m_toolkit, *control, parent,
                                                static_cast<bool>(control->OnMouseMove)));
    }
}

TimerBinding* FormWindow::BindingOf(const TimerModel& timer) const {
    for (const auto& binding : m_timers)
        if (binding->Model() == &timer) return binding.get();
    return nullptr;
}

QWidget* FormWindow::WidgetOf(const Control& control) const {
    if (control.Index() >= 0) {
        for (std::size_t i = 0; i < m_arrays.size(); ++i)
            if (QWidget* widget = m_arrays[i]->WidgetOf(control.Index());
                widget && m_form.Arrays()[i]->Element(control.Index()) == &control)
                return widget;
        return nullptr;
    }
    for (const auto& binder : m_controls)
        if (binder->Model() == &control) return binder->Widget();
    return nullptr;
}

QAction* FormWindow::ActionOf(const MenuItem& item) const {
    for (const auto& binder : m_menus)
        if (binder->Item() == &item) return binder->Action();
    return nullptr;
}

QWidget* FormWindow::WidgetOf(const ControlArray& array, int index) const {
    for (std::size_t i = 0; i < m_arrays.size(); ++i)
        if (m_form.Arrays()[i] == &array) return m_arrays[i]->WidgetOf(index);
    return nullptr;
}

void FormWindow::Render() {
    if (m_detached) return;
    const std::uint32_t changes = m_form.TakeChanges();
    const QString caption = QString::fromStdString(m_form.Caption());
    if ((changes & changed::Caption) || windowTitle() != caption) {
        setWindowTitle(caption);
        setAccessibleName(caption.trimmed());
    }
}

void FormWindow::StopTimers() {
    for (const auto& timer : m_timers) timer->Stop();
}

void FormWindow::HoldPainting() {
    if (m_paintingHeld && m_heldSince.elapsed() >= kLongestHoldMilliseconds) {
        ReleasePainting();
        return;
    }
    if (m_paintingHeld || !isVisible()) return;
    m_paintingHeld = true;
    m_heldSince.start();
    m_area->setUpdatesEnabled(false);
}

void FormWindow::ReleasePainting() {
    if (!m_paintingHeld) return;
    m_paintingHeld = false;
    m_area->setUpdatesEnabled(true);
}

void FormWindow::Focus(Control& control) {
    // As in a forms toolkit, the focus moves into the control's window first, so that
    // keys typed at once reach it rather than the window that was active.
    if (m_form.TakesFocus && isVisible() && !isActiveWindow()) WaitUntilActive();
    if (QWidget* widget = WidgetOf(control)) widget->setFocus(Qt::OtherFocusReason);
}

void FormWindow::WaitUntilActive() {
    activateWindow();
    QEventLoop wait;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &wait, &QEventLoop::quit);
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &wait, [this, &wait] {
        if (isActiveWindow()) wait.quit();
    });
    deadline.start(kActivationWaitMilliseconds);
    if (!isActiveWindow()) wait.exec(QEventLoop::ExcludeUserInputEvents);
}

int FormWindow::InnerTopHeight(int clientWidth) const {
    if (!m_menuBar) return 0;
    const int height = m_menuBar->heightForWidth(clientWidth);
    return height >= 0 ? height : m_menuBar->sizeHint().height();
}

void FormWindow::LayOutChildren() {
    const int top = InnerTopHeight(width());
    if (m_menuBar) m_menuBar->setGeometry(0, 0, width(), top);
    m_area->setGeometry(0, top, width(), std::max(height() - top, 0));
}

QMargins FormWindow::FrameMargins() const {
    if (m_frameKnown && windowHandle()) return windowHandle()->frameMargins();
    return m_toolkit.KnownFrameMargins();
}

void FormWindow::ApplyGeometry(float left, float top, float width, float height) {
    m_requested[0] = left;
    m_requested[1] = top;
    m_requested[2] = width;
    m_requested[3] = height;
    m_hasRequest = true;
    const double twipsPerPixel = m_toolkit.TwipsPerPixel();
    const PixelRect outer = ToPixelRect(left, top, width, height, twipsPerPixel);
    m_marginsUsed = FrameMargins();
    QRect client = QRect(outer.X, outer.Y, outer.Width, outer.Height) - m_marginsUsed;
    if (m_form.InnerWidth > 0 && m_form.InnerHeight > 0 && !m_userSized) {
        // Sized from what it holds: the frame goes around the inner area, however thick.
        const int innerWidth = ToPixels(m_form.InnerWidth, twipsPerPixel);
        client.setSize(QSize(
            innerWidth, ToPixels(m_form.InnerHeight, twipsPerPixel) + InnerTopHeight(innerWidth)));
    }
    {
        const bool wasApplying = m_applying;
        m_applying = true;
        const QSize size(std::max(client.width(), 1), std::max(client.height(), 1));
        if (m_form.Border != BorderStyle::Sizable) setFixedSize(size);
        setGeometry(client.x(), client.y(), size.width(), size.height());
        m_applying = wasApplying;
    }
    ReportGeometry();
}

void FormWindow::ReportGeometry() {
    if (m_detached) return;
    const double twipsPerPixel = m_toolkit.TwipsPerPixel();
    const QRect client = geometry();
    const QRect outer = client + FrameMargins();
    const int inner = std::max(client.height() - InnerTopHeight(client.width()), 0);
    float place[4] = {ToTwips(outer.x(), twipsPerPixel), ToTwips(outer.y(), twipsPerPixel),
                      ToTwips(outer.width(), twipsPerPixel),
                      ToTwips(outer.height(), twipsPerPixel)};
    if (m_hasRequest) {
        // A window that lies where it was asked to, but for the rounding of twips to pixels
        // and of a scaled screen's frame to logical pixels, reports the place it was given:
        // the settings must hold what the user had, not what the rounding made of it.
        const PixelRect asked = ToPixelRect(m_requested[0], m_requested[1], m_requested[2],
                                            m_requested[3], twipsPerPixel);
        const int got[4] = {outer.x(), outer.y(), outer.width(), outer.height()};
        const int wanted[4] = {asked.X, asked.Y, asked.Width, asked.Height};
        for (int i = 0; i < 4; ++i)
            if (std::abs(got[i] - wanted[i]) <= kRoundingPixels) place[i] = m_requested[i];
    }
    m_form.ReportGeometry(place[0], place[1], place[2], place[3], ToTwips(inner, twipsPerPixel));
}

void FormWindow::ApplyState(WindowState state) {
    m_form.ReportState(state);
    Qt::WindowStates states = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == WindowState::Minimised) states |= Qt::WindowMinimized;
    if (state == WindowState::Maximised) states |= Qt::WindowMaximized;
    if (states != windowState()) setWindowState(states);
}

void FormWindow::ApplyVisible(bool visible) {
    m_form.ReportVisible(visible);
    if (visible == isVisible()) return;
    if (visible) {
        // A form shown before anything placed it takes its design place and size.
        if (!m_hasRequest && m_form.Width() > 0 && m_form.Height() > 0)
            ApplyGeometry(m_form.Left(), m_form.Top(), m_form.Width(), m_form.Height());
        m_toolkit.RenderPending();
        show();
        for (const auto& timer : m_timers) timer->WindowChanged(Handle());
    } else {
        hide();
    }
}

void FormWindow::SetTopmost(bool topmost) {
    QWindow* window = windowHandle();
    if (!window) {
        // No native window yet, so changing the widget's flags re-creates nothing.
        setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    } else if (window->flags().testFlag(Qt::WindowStaysOnTopHint) != topmost) {
        window->setFlag(Qt::WindowStaysOnTopHint, topmost);
    } else if (WindowEvents* events = m_toolkit.Events(); events && isVisible()) {
        const std::optional<bool> held = events->IsTopmost(Handle());
        if (held && *held != topmost) {
            // The user or the window manager changed the band; ask for ours again.
            window->setFlag(Qt::WindowStaysOnTopHint, !topmost);
            window->setFlag(Qt::WindowStaysOnTopHint, topmost);
        }
    }
    if (!isVisible()) ApplyVisible(true);
}

WindowHandle FormWindow::Handle() const {
    QWindow* window = windowHandle();
    if (!window || !window->handle()) return 0;
    return static_cast<WindowHandle>(window->winId());
}

void FormWindow::GeometryEvent() {
    if (m_detached || m_applying || m_toolkit.Ended()) return;
    if (!m_frameKnown && isVisible()) SettleFrame(false);
    // A move and a resize often arrive as two events; the model hears of both at once, so
    // that the resize handler saves the new place along with the new size.
    if (m_reportPending) return;
    m_reportPending = true;
    // An unloaded window waits for the event loop to delete it: it reports nothing.
    QTimer::singleShot(0, this, [this] {
        m_reportPending = false;
        if (!m_applying && !m_detached) m_toolkit.Dispatch([this] { ReportGeometry(); });
    });
}

void FormWindow::SettleFrame(bool final) {
    if (m_detached || m_frameKnown || !windowHandle()) return;
    const QMargins margins = windowHandle()->frameMargins();
    if (margins.isNull() && !final) return;
    m_frameKnown = true;
    m_toolkit.FrameMarginsSeen(margins);
    if (m_hasRequest && margins != m_marginsUsed) {
        // Put the outer frame where it was asked for, now that its size is known, so that
        // the saved place and size do not drift by the frame from run to run.
        m_toolkit.Dispatch([this] {
            ApplyGeometry(m_requested[0], m_requested[1], m_requested[2], m_requested[3]);
        });
    }
}

void FormWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    GeometryEvent();
}

void FormWindow::resizeEvent(QResizeEvent* event) {
    // The user's own size, from here on, for a dialog that may be resized.
    if (event->spontaneous() && !m_applying && m_hasRequest && isVisible() &&
        m_form.Border == BorderStyle::Sizable && event->oldSize().isValid() &&
        event->size() != event->oldSize())
        m_userSized = true;
    LayOutChildren();
    QWidget::resizeEvent(event);
    GeometryEvent();
}

void FormWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_frameKnown && !event->spontaneous())
        QTimer::singleShot(kFrameSettleMilliseconds, this, [this] {
            if (m_detached) return;
            SettleFrame(true);
            if (!m_toolkit.Ended()) m_toolkit.Dispatch([this] { ReportGeometry(); });
        });
}

void FormWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || m_detached || m_toolkit.Ended()) return;
    const WindowState state = StateOf(windowState());
    if (state != m_form.State()) m_form.ReportState(state);
    for (const auto& timer : m_timers) timer->WindowChanged(Handle());
}

void FormWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (m_detached || m_toolkit.Ended()) return;
    if (!m_form.OnUnload) {
        hide();
        m_form.ReportVisible(false);
        return;
    }
    m_toolkit.Dispatch([this] { RunStored(m_form.OnUnload); });
}

bool FormWindow::PressButton(bool byDefault) {
    if (m_detached) return false;
    for (Control* control : m_form.Controls()) {
        const ControlDesign& p = control->Properties();
        if (control->Kind() != ControlKind::CommandButton || !(byDefault ? p.Default : p.Cancel))
            continue;
        QWidget* widget = WidgetOf(*control);
        if (!widget || !widget->isVisible() || !widget->isEnabled()) return false;
        m_toolkit.Dispatch([control] {
            // A copy runs: OK and Cancel often unload the form, this button with it.
            if (!control->OnClick) return;
            const std::function<void()> click = control->OnClick;
            click();
        });
        return true;
    }
    return false;
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
    // Enter presses the default button and Esc the cancel button, as in every dialog;
    // a multi-line text box keeps its Enter.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool escape = event->key() == Qt::Key_Escape;
    const bool inTextArea = qobject_cast<QTextEdit*>(focusWidget()) != nullptr;
    if (((enter && !inTextArea) || escape) && event->modifiers() == Qt::NoModifier &&
        PressButton(enter)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace quovel::qt
