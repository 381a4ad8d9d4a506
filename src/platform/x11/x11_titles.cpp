#include "platform/x11/x11_titles.h"

#include <algorithm>

#include "platform/x11/x11_properties.h"

namespace quovel {

namespace {

// Client lists come and go; a bounded set keeps a long session from growing it.
constexpr std::size_t kMostWatched = 128;
constexpr long kTitleEvents = PropertyChangeMask | StructureNotifyMask;

}  // namespace

X11Titles::X11Titles(X11Connection& connection) : m_connection(connection) {
    m_connection.Listen(*this);
}

X11Titles::~X11Titles() {
    m_connection.Unlisten(*this);
    for (const auto& entry : m_titles) m_connection.Select(entry.first, *this, NoEventMask);
}

std::string X11Titles::Title(unsigned long window) {
    if (window == 0) return {};
    m_connection.Pump();
    if (const auto it = m_titles.find(window); it != m_titles.end() && it->second.Title)
        return *it->second.Title;
    // The announcements are selected before the title is read, so that no change can
    // fall between the two.
    Watch(window);
    std::optional<std::string> title = ReadTitle(m_connection, window);
    if (!title) {
        Forget(window);
        return {};
    }
    if (const auto it = m_titles.find(window); it != m_titles.end()) it->second.Title = *title;
    return *title;
}

bool X11Titles::IsDesktop(unsigned long window) {
    if (window == 0) return false;
    m_connection.Pump();
    if (const auto it = m_titles.find(window); it != m_titles.end() && it->second.Desktop)
        return *it->second.Desktop;
    Watch(window);
    const auto& a = m_connection.Atoms();
    XErrorTrap trap(m_connection);
    const auto types = ReadIdList(m_connection.Dpy(), window, a.NetWmWindowType, XA_ATOM, 32);
    const bool desktop =
        std::find(types.begin(), types.end(), a.NetWmWindowTypeDesktop) != types.end();
    if (trap.Failed()) {
        Forget(window);
        return false;
    }
    if (const auto it = m_titles.find(window); it != m_titles.end()) it->second.Desktop = desktop;
    return desktop;
}

void X11Titles::Watch(unsigned long window) {
    if (window == m_connection.Root() || m_titles.count(window) != 0) return;
    if (m_titles.size() >= kMostWatched) {
        for (const auto& entry : m_titles) m_connection.Select(entry.first, *this, NoEventMask);
        m_titles.clear();
    }
    m_titles.emplace(window, Known{});
    m_connection.Select(window, *this, kTitleEvents);
}

void X11Titles::Forget(unsigned long window) {
    if (m_titles.erase(window) != 0) m_connection.Select(window, *this, NoEventMask);
}

void X11Titles::OnEvent(const XEvent& event) {
    if (event.type == PropertyNotify) {
        const XPropertyEvent& p = event.xproperty;
        const auto it = m_titles.find(p.window);
        if (it == m_titles.end()) return;
        if (p.atom == m_connection.Atoms().NetWmName || p.atom == XA_WM_NAME)
            it->second.Title.reset();
        else if (p.atom == m_connection.Atoms().NetWmWindowType)
            it->second.Desktop.reset();
    } else if (event.type == DestroyNotify) {
        m_titles.erase(event.xdestroywindow.window);
    }
}

}  // namespace quovel
