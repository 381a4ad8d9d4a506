#pragma once
// The keyboard focus of other programs' windows: where it is, its arrival in a window
// (announced by the server as FocusIn), what a window says about taking it, and giving it
// when no window manager does. No Xlib header here.

#include <cstdint>

#include "platform/x11/x11_connection.h"

namespace quovel {

// Whether the window belongs to this process on this machine (its _NET_WM_PID and
// WM_CLIENT_MACHINE).
bool OwnProcess(X11Connection& connection, unsigned long window);
// Whether the keyboard focus is in the window or one of its children.
bool FocusInside(X11Connection& connection, unsigned long window);
// Without a window manager: the top-level client that holds the focus, 0 for none.
unsigned long FocusedClient(X11Connection& connection);
// A window that refuses the focus: input hint False and no use of WM_TAKE_FOCUS. Our own
// keyboard lists WM_TAKE_FOCUS but never takes the focus, so it counts too.
bool NeverTakesFocus(X11Connection& connection, unsigned long window);
// Raises the window and gives it the focus unless it refuses it, as a window manager would.
bool FocusWithoutWindowManager(X11Connection& connection, unsigned long window);

// Counts the server's announcements that the focus came into the window (FocusIn), from
// its construction on; the window's focus events are selected while it lives.
class FocusArrivals final : private X11Listener {
  public:
    FocusArrivals(X11Connection& connection, unsigned long window);
    ~FocusArrivals();
    FocusArrivals(const FocusArrivals&) = delete;
    FocusArrivals& operator=(const FocusArrivals&) = delete;

    std::uint64_t Count() const { return m_count; }

  private:
    void OnEvent(const _XEvent& event) override;

    X11Connection& m_connection;
    unsigned long m_window;
    std::uint64_t m_count = 0;
};

// Whether the focus is inside one window, asked of the server once and then kept until the
// window hears the focus leave it (or go to one of its children) or is destroyed: a key
// click asks it twice around its keys, and each ask is a round trip or more.
class FocusKept final : private X11Listener {
  public:
    explicit FocusKept(X11Connection& connection);
    ~FocusKept();
    FocusKept(const FocusKept&) = delete;
    FocusKept& operator=(const FocusKept&) = delete;

    bool Inside(unsigned long window);

  private:
    void OnEvent(const _XEvent& event) override;

    X11Connection& m_connection;
    unsigned long m_window = 0;  // the window whose focus events are selected
    bool m_inside = false;
};

}  // namespace quovel
