#include "platform/x11/x11_titles.h"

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
    if (const auto it = m_titles.find(window); it != m_titles.end() && it->second)
        return *it->second;
    // The announcements are selected before the title is read, so that no change can
    // fall between the two.
    Watch(window);
    std::optional<std::string> title = ReadTitle(m_connection, window);
    if (!title) {
        Forget(window);
        return {};
    }
    if (const auto it = m_titles.find(window); it != m_titles.end()) it->second = *title;
    return *title;
}

void X11Titles::Watch(unsigned long window) {
    if (window == m_connection.Root() || m_titles.count(window) != 0) return;
    if (m_titles.size() >= kMostWatched) {
        for (const auto& entry : m_titles) m_connection.Select(entry.first, *this, NoEventMask);
        m_titles.clear();
    }
    m_titles.emplace(window, std::nullopt);
    m_connection.Select(window, *this, kTitleEvents);
}

void X11Titles::Forget(unsigned long window) {
    if (m_titles.erase(window) != 0) m_connection.Select(window, *this, NoEventMask);
}

void X11Titles::OnEvent(const XEvent& event) {
    if (event.type == PropertyNotify) {
        const XPropertyEvent& p = event.xproperty;
        const auto it = m_titles.find(p.window);
        if (it != m_titles.end() &&
            (p.atom == m_connection.Atoms().NetWmName || p.atom == XA_WM_NAME))
            it->second.reset();
    } else if (event.type == DestroyNotify) {
        m_titles.erase(event.xdestroywindow.window);
    }
}

}  // namespace quovel
