#pragma once
// The single switch, read at the level of the application while scanning everywhere runs
// over a menu, a dialog or a message box. The switch is a mouse button: a popup menu's grab
// and a message box's modality would swallow its clicks, and a dialog that hides the
// keyboard leaves the pointer over another program. So every press and release that
// reaches any window of the program is taken before any widget sees it, and the pointer is
// held by the window in front (a menu holds it by itself), so that a click outside the
// program's windows reaches it too.

#include <QObject>
#include <QPointer>
#include <functional>

class QWindow;

namespace quovel::qt {

class FrontEnd;

class SwitchReader final : public QObject {
  public:
    // inFront: the window that is to hold the pointer while no menu is open.
    SwitchReader(FrontEnd& toolkit, std::function<QWindow*()> inFront);
    ~SwitchReader() override;

    // Empty: the buttons go back to the windows.
    void Read(std::function<void(bool pressed)> receiver);
    bool Reading() const { return static_cast<bool>(m_receiver); }
    // Takes the pointer again for the window in front: a menu that closed let it go.
    void HoldPointer();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void LetPointerGo();

    FrontEnd& m_toolkit;
    std::function<QWindow*()> m_inFront;
    std::function<void(bool pressed)> m_receiver;
    QPointer<QWindow> m_holder;
};

}  // namespace quovel::qt
