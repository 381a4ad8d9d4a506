#pragma once
// Change notifications from the X server for the tracking tick: the foreground window, the
// window manager coming or going, and the state of the keyboard's own window. That window
// never takes the focus, and activating a window is the only answer a window manager takes
// to a call for attention: a window manager that marks it as demanding attention (KWin
// does for every window mapped with a user time of 0, to it a refused activation) would
// keep it flashing in a taskbar for good, so the mark is taken off as soon as it is seen.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/services.h"
#include "platform/x11/x11_connection.h"

namespace quovel {

class X11WindowEvents final : public WindowEvents, private X11Listener {
  public:
    explicit X11WindowEvents(X11Connection& connection);
    ~X11WindowEvents() override;
    X11WindowEvents(const X11WindowEvents&) = delete;
    X11WindowEvents& operator=(const X11WindowEvents&) = delete;

    // Watches Descriptor through the loop.
    bool Notify(EventLoop& loop, std::function<void()> news) override;
    bool TakeChanges() override;
    void WatchWindow(WindowHandle window) override;
    std::optional<bool> IsTopmost(WindowHandle window) override;

    // Readable when the X connection has data or when another call of the back end has
    // already read a change into Xlib's queue (which leaves the socket itself quiet); -1
    // when it could not be made.
    int Descriptor() const { return m_pollFd; }

  private:
    void OnEvent(const _XEvent& event) override;
    void MarkChanged();
    // Takes a call for attention off the watched window if it never takes the focus.
    void WithdrawAttention();

    X11Connection& m_connection;
    int m_pollFd = -1;
    int m_wakeFd = -1;  // an eventfd, written when routing found a change
    bool m_changed = false;
    unsigned long m_watched = 0;
    bool m_stateToCheck = false;  // the watched window's _NET_WM_STATE may have changed
    std::uint64_t m_foregroundSeen = 0;
    std::unique_ptr<EventLoop::Watch> m_watch;
};

}  // namespace quovel
