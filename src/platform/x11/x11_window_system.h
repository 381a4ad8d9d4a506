#pragma once
// Other programs' windows on X11, through the EWMH window manager: the foreground window,
// titles, activation by exact title, the desktop test and the pointer. Without a window
// manager it falls back to the input focus and the stacking of root's children.

#include "platform/services.h"
#include "platform/x11/x11_focus.h"
#include "platform/x11/x11_titles.h"

namespace quovel {

class X11Connection;

class X11WindowSystem final : public WindowSystem {
  public:
    explicit X11WindowSystem(X11Connection& connection);

    WindowHandle ForegroundWindow() override;
    std::string WindowTitle(WindowHandle window) override;
    bool IsDesktopWindow(WindowHandle window) override;
    // Several windows with the title: the active one if it is one of them, else the
    // topmost. A window that never takes the focus (the keyboard itself) is raised
    // instead, and that counts as success at once. Otherwise it waits, briefly, until the
    // window manager names the window active and the focus has arrived in it.
    bool ActivateByTitle(std::string_view title, ActivationWait wait) override;
    // Asks the window manager to activate the window and does not wait for it.
    void SetActiveWindow(WindowHandle window) override;
    bool MouseButtonDown(MouseButton button) override;
    // One pointer query answers for both.
    bool EitherMouseButtonDown(MouseButton first, MouseButton second) override;
    // Told by the process and machine the window names as its owner.
    bool IsOwnWindow(WindowHandle window) override;
    Point CursorPos() override;

  private:
    X11Connection& m_connection;
    X11Titles m_titles;
    FocusKept m_focus;
};

}  // namespace quovel
