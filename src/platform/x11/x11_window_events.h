#pragma once
// Change notifications from the X server for the tracking tick: the foreground window, the
// window manager coming or going, and the state of the keyboard's own window.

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

    X11Connection& m_connection;
    int m_pollFd = -1;
    int m_wakeFd = -1;  // an eventfd, written when routing found a change
    bool m_changed = false;
    unsigned long m_watched = 0;
    std::uint64_t m_foregroundSeen = 0;
    std::unique_ptr<EventLoop::Watch> m_watch;
};

}  // namespace quovel
