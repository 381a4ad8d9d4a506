#include "platform/qt/qt_toolkit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>
#include <cstdio>

#include "core/quovel_m.h"
#include "platform/qt/box_place.h"
#include "platform/qt/quovel_m_window.h"
#include "platform/qt/twips.h"

namespace quovel::qt {
namespace {

// Until a window manager has framed one of our windows, a frame of this size is assumed.
const QMargins kGuessedFrameMargins(2, 24, 2, 4);
// How long after the first show a window manager may take to tell its frame.
constexpr int kFrameSettleMilliseconds = 500;

WindowState StateOf(Qt::WindowStates states) {
    if (states & Qt::WindowMinimized) return WindowState::Minimised;
    if (states & Qt::WindowMaximized) return WindowState::Maximised;
    return WindowState::Normal;
}

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A message box that stays above every window, the topmost keyboard of this or another
// copy of the program included, and opens beside the keyboard rather than over it. It is
// no transient of the keyboard: closed, it hands the focus back to the application the
// user was typing into, where a window manager would otherwise try the keyboard, which
// refuses it, and leave the focus nowhere.
class KeyboardMessageBox final : public QMessageBox {
  public:
    KeyboardMessageBox(QtToolkit& toolkit, QWidget* keyboard, QMessageBox::Icon icon,
                       const QString& title, const QString& text,
                       QMessageBox::StandardButtons buttons)
        : QMessageBox(icon, title, text, buttons, nullptr),
          m_toolkit(toolkit),
          m_keyboard(keyboard) {
        setTextFormat(Qt::PlainText);
        setWindowModality(Qt::ApplicationModal);
        // Set while the box has no native window yet: changing it later would re-create it.
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }

  protected:
    void showEvent(QShowEvent* event) override {
        // The box takes its final size here, before the window system shows it.
        QMessageBox::showEvent(event);
        if (!event->spontaneous()) PlaceBesideKeyboard();
    }

  private:
    void PlaceBesideKeyboard() {
        if (!m_keyboard || !m_keyboard->isVisible()) return;
        const QScreen* screen = m_keyboard->screen();
        if (!screen) return;
        const QMargins frame = m_toolkit.KnownFrameMargins();
        const QSize outer = size().grownBy(frame);
        const QPoint corner =
            BoxPlace(m_keyboard->frameGeometry(), outer, screen->availableGeometry());
        move(corner + QPoint(frame.left(), frame.top()));
    }

    QtToolkit& m_toolkit;
    QPointer<QWidget> m_keyboard;
};

}  // namespace

FormWindow::FormWindow(QtToolkit& toolkit, FormModel& form)
    : QWidget(nullptr), m_toolkit(toolkit), m_form(form) {}

void FormWindow::Sync() {
    if (!m_captionRendered || m_caption != m_form.Caption) {
        m_caption = m_form.Caption;
        m_captionRendered = true;
        setWindowTitle(QString::fromStdString(m_caption));
    }
}

int FormWindow::InnerTopHeight(int) const {
    return 0;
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
    const QRect client = QRect(outer.X, outer.Y, outer.Width, outer.Height) - m_marginsUsed;
    {
        const bool wasApplying = m_applying;
        m_applying = true;
        setGeometry(client.x(), client.y(), std::max(client.width(), 1),
                    std::max(client.height(), 1));
        m_applying = wasApplying;
    }
    ReportGeometry();
}

void FormWindow::ReportGeometry() {
    const double twipsPerPixel = m_toolkit.TwipsPerPixel();
    const QRect client = geometry();
    const QRect outer = client + FrameMargins();
    const int inner = std::max(client.height() - InnerTopHeight(client.width()), 0);
    m_form.ReportGeometry(ToTwips(outer.x(), twipsPerPixel), ToTwips(outer.y(), twipsPerPixel),
                          ToTwips(outer.width(), twipsPerPixel),
                          ToTwips(outer.height(), twipsPerPixel), ToTwips(inner, twipsPerPixel));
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
        Sync();
        show();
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
    if (m_applying || m_toolkit.Ended()) return;
    if (!m_frameKnown && isVisible()) SettleFrame(false);
    // A move and a resize often arrive as two events; the model hears of both at once, so
    // that the resize handler saves the new place along with the new size.
    if (m_reportPending) return;
    m_reportPending = true;
    QTimer::singleShot(0, this, [this] {
        m_reportPending = false;
        if (!m_applying) m_toolkit.Dispatch([this] { ReportGeometry(); });
    });
}

void FormWindow::SettleFrame(bool final) {
    if (m_frameKnown || !windowHandle()) return;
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
    QWidget::resizeEvent(event);
    GeometryEvent();
}

void FormWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_frameKnown && !event->spontaneous())
        QTimer::singleShot(kFrameSettleMilliseconds, this, [this] {
            SettleFrame(true);
            if (!m_toolkit.Ended()) m_toolkit.Dispatch([this] { ReportGeometry(); });
        });
}

void FormWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || m_toolkit.Ended()) return;
    const WindowState state = StateOf(windowState());
    if (state != m_form.State()) m_form.ReportState(state);
    StateChanged();
}

void FormWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (m_toolkit.Ended()) return;
    if (!m_form.OnUnload) {
        hide();
        m_form.ReportVisible(false);
        return;
    }
    m_toolkit.Dispatch([this] { m_form.OnUnload(); });
}

QtToolkit::QtToolkit(WindowEvents* events)
    : m_events(events), m_knownMargins(kGuessedFrameMargins) {}

QtToolkit::~QtToolkit() {
    m_main.reset();
}

QuovelMWindow& QtToolkit::AttachMainWindow(QuovelM& form) {
    m_main = std::make_unique<QuovelMWindow>(*this, form);
    AddWindow(*m_main);
    return *m_main;
}

void QtToolkit::AddWindow(FormWindow& window) {
    m_windows[&window.Form()] = &window;
}

void QtToolkit::RemoveWindow(FormWindow& window) {
    const auto found = m_windows.find(&window.Form());
    if (found != m_windows.end() && found->second == &window) m_windows.erase(found);
}

FormWindow* QtToolkit::WindowOf(const FormModel& form) const {
    const auto found = m_windows.find(&form);
    return found == m_windows.end() ? nullptr : found->second;
}

void QtToolkit::SyncAll() {
    if (m_syncing || m_ended) return;
    m_syncing = true;
    for (const auto& [form, window] : m_windows) window->Sync();
    m_syncing = false;
}

void QtToolkit::HandlerFailed() {
    // Nothing of what the handler worked on is named: it may be what the user typed.
    std::fputs("quovel: an event handler failed; the keyboard carries on\n", stderr);
}

double QtToolkit::TwipsPerPixel() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return qt::TwipsPerPixel(screen ? screen->logicalDotsPerInch() : 96.0);
}

MsgAnswer QtToolkit::MessageBox(std::string_view text, std::string_view title, MsgButtons buttons,
                                MsgIcon icon) {
    SyncAll();
    const bool yesNo = buttons == MsgButtons::YesNo;
    if (m_ended) return yesNo ? MsgAnswer::No : MsgAnswer::Ok;
    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
    if (icon == MsgIcon::Stop) boxIcon = QMessageBox::Critical;
    if (icon == MsgIcon::Exclamation) boxIcon = QMessageBox::Warning;
    if (icon == MsgIcon::Question) boxIcon = QMessageBox::Question;
    if (m_main) m_main->ReleasePainting();
    QWidget* parent = m_main && m_main->isVisible() ? m_main.get() : nullptr;
    KeyboardMessageBox box(*this, parent, boxIcon, FromUtf8(title), FromUtf8(text),
                           yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    m_openBoxes.emplace_back(&box);
    const int answer = box.exec();
    std::erase_if(m_openBoxes, [&box](const QPointer<QMessageBox>& open) {
        return open.isNull() || open.data() == &box;
    });
    if (!yesNo) return MsgAnswer::Ok;
    return answer == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
}

void QtToolkit::ProcessEvents() {
    SyncAll();
    if (m_ended) return;
    // A handler that lets events run after every key would otherwise repaint the whole
    // keyboard each time; the keys are painted once it is done, or now and then meanwhile.
    if (m_main && m_depth > 0) m_main->HoldPainting();
    QCoreApplication::processEvents();
}

void QtToolkit::OutermostHandlerDone() {
    if (m_main) m_main->ReleasePainting();
}

void QtToolkit::EndProgram(int exitStatus) {
    if (m_ended) return;
    m_ended = true;
    m_exitStatus = exitStatus;
    if (m_main) m_main->StopTimers();
    for (const QPointer<QMessageBox>& box : m_openBoxes)
        if (box) box->done(QMessageBox::No);
    for (const auto& [form, window] : m_windows) window->hide();
    QCoreApplication::exit(exitStatus);
}

ScreenInfo QtToolkit::Screen() {
    ScreenInfo info;
    info.TwipsPerPixel = static_cast<float>(TwipsPerPixel());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        info.WidthTwips = ToTwips(screen->size().width(), TwipsPerPixel());
        info.HeightTwips = ToTwips(screen->size().height(), TwipsPerPixel());
    }
    return info;
}

void QtToolkit::ApplyGeometry(FormModel& form, float left, float top, float width, float height) {
    if (FormWindow* window = WindowOf(form)) {
        window->ApplyGeometry(left, top, width, height);
        return;
    }
    // A form without a window keeps the frame allowance it has.
    form.ReportGeometry(left, top, width, height, height - (form.Height() - form.ScaleHeight()));
}

void QtToolkit::ApplyState(FormModel& form, WindowState state) {
    if (FormWindow* window = WindowOf(form))
        window->ApplyState(state);
    else
        form.ReportState(state);
}

void QtToolkit::ApplyVisible(FormModel& form, bool visible) {
    if (FormWindow* window = WindowOf(form))
        window->ApplyVisible(visible);
    else
        form.ReportVisible(visible);
}

void QtToolkit::SetTopmost(FormModel& form, bool topmost) {
    if (m_ended) return;
    if (FormWindow* window = WindowOf(form))
        window->SetTopmost(topmost);
    else
        form.ReportVisible(true);
}

WindowHandle QtToolkit::Handle(const FormModel& form) {
    const FormWindow* window = WindowOf(form);
    return window ? window->Handle() : 0;
}

void QtToolkit::Refresh(FormModel& form) {
    SyncAll();
    if (FormWindow* window = WindowOf(form)) window->update();
}

void QtToolkit::SetFocus(TextBoxModel& box) {
    SyncAll();
    if (m_main && &box == &static_cast<QuovelM&>(m_main->Form()).Text1)
        m_main->Text1Widget()->setFocus(Qt::OtherFocusReason);
}

void QtToolkit::SetFocus(ButtonArray& buttons, int index) {
    SyncAll();
    if (!m_main || &buttons != &static_cast<QuovelM&>(m_main->Form()).KeyButton) return;
    if (QPushButton* key = m_main->KeyWidget(index)) key->setFocus(Qt::OtherFocusReason);
}

}  // namespace quovel::qt
