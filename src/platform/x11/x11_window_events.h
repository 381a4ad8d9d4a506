#pragma once
// Change notifications from the X server for the tracking tick: the foreground window, the
// window manager coming or going, and the state of the keyboard's own window.

#include "platform/services.h"

namespace quovel {

class X11Connection;

class X11WindowEvents final : public WindowEvents {
  public:
    explicit X11WindowEvents(X11Connection& connection);
    ~X11WindowEvents() override;
    X11WindowEvents(const X11WindowEvents&) = delete;
    X11WindowEvents& operator=(const X11WindowEvents&) = delete;

    // Readable when the X connection has data or when another call of the back end has
    // already read a change into Xlib's queue (which leaves the socket itself quiet).
    int Descriptor() override { return m_pollFd; }
    bool TakeChanges() override;
    void WatchWindow(WindowHandle window) override;
    std::optional<bool> IsTopmost(WindowHandle window) override;

  private:
    X11Connection& m_connection;
    int m_pollFd = -1;
};

}  // namespace quovel
