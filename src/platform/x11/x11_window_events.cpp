#include "platform/x11/x11_window_events.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>

#include "platform/x11/x11_properties.h"

namespace quovel {

X11WindowEvents::X11WindowEvents(X11Connection& connection) : m_connection(connection) {
    m_pollFd = epoll_create1(EPOLL_CLOEXEC);
    for (int fd : {ConnectionNumber(connection.Dpy()), connection.WakeDescriptor()}) {
        if (fd < 0 || m_pollFd < 0) continue;
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        epoll_ctl(m_pollFd, EPOLL_CTL_ADD, fd, &event);
    }
}

X11WindowEvents::~X11WindowEvents() {
    WatchWindow(0);
    if (m_pollFd >= 0) close(m_pollFd);
}

bool X11WindowEvents::TakeChanges() {
    m_connection.ClearWake();
    m_connection.Pump();
    m_connection.ClearWake();
    return m_connection.TakeChanged();
}

void X11WindowEvents::WatchWindow(WindowHandle window) {
    m_connection.SetWatchedWindow(window);
}

std::optional<bool> X11WindowEvents::IsTopmost(WindowHandle window) {
    if (window == 0 || m_connection.WindowManager() == 0) return std::nullopt;
    const auto& a = m_connection.Atoms();
    XErrorTrap trap(m_connection);
    const auto states = ReadIdList(m_connection.Dpy(), window, a.NetWmState, XA_ATOM, 64);
    const bool above = std::find(states.begin(), states.end(), a.NetWmStateAbove) != states.end();
    if (trap.Failed()) return std::nullopt;
    return above;
}

}  // namespace quovel
