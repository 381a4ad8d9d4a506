#include "platform/qt/switch_reader.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/qt/front_end.h"

namespace quovel::qt {

SwitchReader::SwitchReader(FrontEnd& toolkit, std::function<QWindow*()> inFront)
    : m_toolkit(toolkit), m_inFront(std::move(inFront)) {}

SwitchReader::~SwitchReader() {
    if (qApp) qApp->removeEventFilter(this);
    LetPointerGo();
}

void SwitchReader::Read(std::function<void(bool pressed)> receiver) {
    const bool was = Reading();
    m_receiver = std::move(receiver);
    if (!qApp || was == Reading()) {
        HoldPointer();
        return;
    }
    if (Reading()) {
        qApp->installEventFilter(this);
        HoldPointer();
    } else {
        qApp->removeEventFilter(this);
        LetPointerGo();
    }
}

void SwitchReader::HoldPointer() {
    if (!Reading()) return;
    // An open menu holds the pointer for the program already; taking it from the menu
    // would leave the menu blind.
    if (QApplication::activePopupWidget()) {
        m_holder = nullptr;
        return;
    }
    QWindow* wanted = nullptr;
    if (QWidget* modal = QApplication::activeModalWidget()) wanted = modal->windowHandle();
    if (!wanted && m_inFront) wanted = m_inFront();
    if (!wanted || !wanted->isVisible()) return;
    // Asked again at every step: a menu that closed, or a window that went, let it go.
    if (wanted->setMouseGrabEnabled(true)) {
        if (m_holder && m_holder != wanted) m_holder->setMouseGrabEnabled(false);
        m_holder = wanted;
    }
}

void SwitchReader::LetPointerGo() {
    if (m_holder) m_holder->setMouseGrabEnabled(false);
    m_holder = nullptr;
}

bool SwitchReader::eventFilter(QObject* watched, QEvent* event) {
    if (!Reading()) return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Hide) {
        // Another window in front: it takes the pointer once it is shown.
        if (watched->isWindowType()) QTimer::singleShot(0, this, [this] { HoldPointer(); });
        return false;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return false;
    // The window system's own clicks reach a window first; clicks the program makes
    // itself (hover everywhere's) go to a widget and pass.
    if (!event->spontaneous() || !watched->isWindowType()) return false;
    const bool pressed = type != QEvent::MouseButtonRelease;
    const std::function<void(bool)> receiver = m_receiver;
    m_toolkit.Dispatch([&receiver, pressed] { receiver(pressed); });
    return true;
}

}  // namespace quovel::qt
