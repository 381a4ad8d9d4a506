#include "platform/x11/x11_window_events.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "platform/x11/x11_ewmh.h"
#include "platform/x11/x11_focus.h"
#include "platform/x11/x11_properties.h"

namespace quovel {

X11WindowEvents::X11WindowEvents(X11Connection& connection)
    : m_connection(connection), m_foregroundSeen(connection.Ewmh().ForegroundChanges()) {
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_pollFd = epoll_create1(EPOLL_CLOEXEC);
    for (int fd : {ConnectionNumber(connection.Dpy()), m_wakeFd}) {
        if (fd < 0 || m_pollFd < 0) continue;
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        epoll_ctl(m_pollFd, EPOLL_CTL_ADD, fd, &event);
    }
    m_connection.Listen(*this);
}

X11WindowEvents::~X11WindowEvents() {
    m_watch.reset();
    WatchWindow(0);
    m_connection.Unlisten(*this);
    if (m_pollFd >= 0) close(m_pollFd);
    if (m_wakeFd >= 0) close(m_wakeFd);
}

bool X11WindowEvents::Notify(EventLoop& loop, std::function<void()> news) {
    m_watch.reset();
    if (m_pollFd < 0) return false;
    if (news) m_watch = loop.WhenReadable(m_pollFd, std::move(news));
    return true;
}

bool X11WindowEvents::TakeChanges() {
    std::uint64_t count = 0;
    if (m_wakeFd >= 0) (void)!read(m_wakeFd, &count, sizeof count);
    m_connection.Pump();
    if (m_wakeFd >= 0) (void)!read(m_wakeFd, &count, sizeof count);
    if (m_stateToCheck) WithdrawAttention();
    const bool changed = m_changed;
    m_changed = false;
    return changed;
}

void X11WindowEvents::WatchWindow(WindowHandle window) {
    const unsigned long previous = m_watched;
    if (previous == window) return;
    m_watched = window;
    if (previous != 0) m_connection.Select(previous, *this, NoEventMask);
    if (window != 0) m_connection.Select(window, *this, PropertyChangeMask | StructureNotifyMask);
    XFlush(m_connection.Dpy());
    // The window manager may have set the state before the selection was in force: it is
    // read once at the next news, which this announces.
    if (window != 0) {
        m_stateToCheck = true;
        MarkChanged();
    }
}

void X11WindowEvents::WithdrawAttention() {
    m_stateToCheck = false;
    const unsigned long window = m_watched;
    X11Ewmh& ewmh = m_connection.Ewmh();
    const unsigned long attention = m_connection.Atoms().NetWmStateDemandsAttention;
    if (window == 0 || !ewmh.HasState(window, attention)) return;
    if (NeverTakesFocus(m_connection, window)) ewmh.RequestStateRemoval(window, attention);
}

std::optional<bool> X11WindowEvents::IsTopmost(WindowHandle window) {
    return m_connection.Ewmh().IsAbove(window);
}

void X11WindowEvents::OnEvent(const XEvent& event) {
    // The window manager's view has heard the event first.
    const std::uint64_t foreground = m_connection.Ewmh().ForegroundChanges();
    if (foreground != m_foregroundSeen) {
        m_foregroundSeen = foreground;
        MarkChanged();
    }
    if (m_watched == 0 || event.xany.window != m_watched) return;
    switch (event.type) {
        case PropertyNotify:
            if (event.xproperty.atom == m_connection.Atoms().NetWmState) m_stateToCheck = true;
            if (event.xproperty.atom == m_connection.Atoms().NetWmState ||
                event.xproperty.atom == m_connection.Atoms().WmState)
                MarkChanged();
            break;
        case DestroyNotify:
        case MapNotify:
        case UnmapNotify:
        case ReparentNotify:
            MarkChanged();
            break;
        default:
            break;
    }
}

void X11WindowEvents::MarkChanged() {
    m_changed = true;
    if (m_wakeFd >= 0) {
        const std::uint64_t one = 1;
        (void)!write(m_wakeFd, &one, sizeof one);
    }
}

}  // namespace quovel
