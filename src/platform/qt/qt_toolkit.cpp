#include "platform/qt/qt_toolkit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>

#include "platform/qt/accessibility.h"
#include "platform/qt/box_place.h"
#include "platform/qt/conversions.h"
#include "platform/qt/deferred_icon_style.h"
#include "platform/qt/dwell_everywhere.h"
#include "platform/qt/form_window.h"
#include "platform/qt/planned_steps.h"
#include "platform/qt/scan_marks.h"
#include "platform/qt/switch_reader.h"
#include "platform/qt/twips.h"

namespace quovel::qt {
namespace {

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

QtToolkit::QtToolkit(WindowEvents* events, WindowBackgrounds* backgrounds,
                     TimedHighlight* highlights)
    : FrontEnd(events, backgrounds),
      m_dwellEverywhere(std::make_unique<DwellEverywhere>([this] { return Keyboard(); })),
      m_scanMarks(std::make_unique<ScanMarks>(
          *this, [this](const FormModel& form) { return WindowOf(form); })),
      m_switch(std::make_unique<SwitchReader>(*this, [this]() -> QWindow* {
          // The dialog opened last that shows, else the keyboard.
          for (auto form = m_loadOrder.rbegin(); form != m_loadOrder.rend(); ++form)
              if (FormWindow* window = WindowOf(**form);
                  window && (*form)->TakesFocus && window->isVisible())
                  return window->windowHandle();
          QWidget* keyboard = Keyboard();
          return keyboard && keyboard->isVisible() ? keyboard->windowHandle() : nullptr;
      })) {
    InstallAccessibility();
    InstallDeferredIconStyle();
    if (highlights) m_planned = std::make_unique<PlannedSteps>(*this, *highlights);
}

QtToolkit::~QtToolkit() {
    m_planned.reset();
    m_switch.reset();
    m_scanMarks.reset();
    m_dwellEverywhere.reset();
    m_windows.clear();
    for (const QPointer<FormWindow>& window : m_unloaded) delete window.data();
}

void QtToolkit::SetDwellEverywhere(int milliseconds, bool showProgress) {
    m_dwellEverywhere->Configure(milliseconds, showProgress);
}

void QtToolkit::ShowScanMark(const ScanMark& mark) {
    RenderPending();
    m_scanMarks->Show(mark);
    m_switch->HoldPointer();
}

void QtToolkit::OpenScanMenu(FormModel& form, const MenuItem* item) {
    RenderPending();
    m_scanMarks->OpenMenu(form, item);
}

int QtToolkit::OpenBoxButtons() {
    QMessageBox* box = OpenBox();
    if (!box) return 0;
    return box->button(QMessageBox::Yes) ? 2 : 1;
}

void QtToolkit::PressBoxButton(int button) {
    QMessageBox* box = OpenBox();
    if (!box) return;
    QAbstractButton* pressed = box->button(QMessageBox::Ok);
    if (box->button(QMessageBox::Yes))
        pressed = box->button(button == 0 ? QMessageBox::Yes : QMessageBox::No);
    if (pressed) pressed->click();
}

void QtToolkit::ReadSwitch(std::function<void(bool pressed)> receiver) {
    m_switch->Read(std::move(receiver));
}

bool QtToolkit::ShowPlannedHighlight(FormModel& form, PlannedHighlight plan) {
    FormWindow* window = WindowOf(form);
    if (!m_planned || !window || BoxOpen() || Ended()) return false;
    return m_planned->Take(*window, std::move(plan));
}

FormWindow* QtToolkit::WindowOf(const FormModel& form) const {
    const auto found = m_windows.find(&form);
    return found == m_windows.end() ? nullptr : found->second.get();
}

QWidget* QtToolkit::Keyboard() const {
    for (const FormModel* form : m_loadOrder)
        if (!form->TakesFocus) return WindowOf(*form);
    return nullptr;
}

void QtToolkit::LoadForm(FormModel& form) {
    if (WindowOf(form)) return;
    auto window = std::make_unique<FormWindow>(*this, form);
    m_windows[&form] = std::move(window);
    m_loadOrder.push_back(&form);
}

void QtToolkit::UnloadForm(FormModel& form) {
    const auto found = m_windows.find(&form);
    if (found == m_windows.end()) return;
    std::unique_ptr<FormWindow> window = std::move(found->second);
    m_windows.erase(found);
    std::erase(m_loadOrder, &form);
    if (m_planned) m_planned->Forget(*window);
    window->Detach();
    window->hide();
    // The window may be running the event that unloads it.
    std::erase_if(m_unloaded, [](const QPointer<FormWindow>& gone) { return gone.isNull(); });
    m_unloaded.emplace_back(window.get());
    window.release()->deleteLater();
}

MsgAnswer QtToolkit::MessageBox(std::string_view text, std::string_view title, MsgButtons buttons,
                                MsgIcon icon) {
    RenderPending();
    const bool yesNo = buttons == MsgButtons::YesNo;
    if (Ended()) return yesNo ? MsgAnswer::No : MsgAnswer::Ok;
    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
    if (icon == MsgIcon::Stop) boxIcon = QMessageBox::Critical;
    if (icon == MsgIcon::Exclamation) boxIcon = QMessageBox::Warning;
    if (icon == MsgIcon::Question) boxIcon = QMessageBox::Question;
    for (const auto& [form, window] : m_windows) window->ReleasePainting();
    QWidget* keyboard = Keyboard();
    QWidget* beside = keyboard && keyboard->isVisible() ? keyboard : nullptr;
    KeyboardMessageBox box(*this, beside, boxIcon, FromUtf8(title), FromUtf8(text),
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
    RenderPending();
    if (Ended()) return;
    // A handler that lets events run after every key would otherwise repaint the whole
    // keyboard each time; the keys are painted once it is done, or now and then meanwhile.
    if (InHandler())
        for (const auto& [form, window] : m_windows) window->HoldPainting();
    QCoreApplication::processEvents();
}

void QtToolkit::OutermostHandlerDone() {
    for (const auto& [form, window] : m_windows) window->ReleasePainting();
}

void QtToolkit::EndProgram(int exitStatus) {
    if (Ended()) return;
    End(exitStatus);
    for (const auto& [form, window] : m_windows) window->StopTimers();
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
        // The screen's own pixels, the pointer's unit: at a scale factor above 1 each of
        // Qt's pixels spans several of them.
        info.TwipsPerPixel =
            static_cast<float>(ScreenTwipsPerPixel(TwipsPerPixel(), screen->devicePixelRatio()));
    }
    return info;
}

TwipsRect QtToolkit::WorkArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    // On X11 the toolkit reads it from the window manager's _NET_WORKAREA, and follows it.
    const QRect work = screen->availableGeometry().translated(-screen->geometry().topLeft());
    const double perPixel = TwipsPerPixel();
    return {ToTwips(work.x(), perPixel), ToTwips(work.y(), perPixel),
            ToTwips(work.width(), perPixel), ToTwips(work.height(), perPixel)};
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
    if (Ended()) return;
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
    RenderPending();
    if (FormWindow* window = WindowOf(form)) window->update();
}

void QtToolkit::SetFocus(Control& control) {
    RenderPending();
    if (FormModel* form = control.Form())
        if (FormWindow* window = WindowOf(*form)) window->Focus(control);
}

}  // namespace quovel::qt
