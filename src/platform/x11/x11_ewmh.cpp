#include "platform/x11/x11_ewmh.h"

#include <algorithm>
#include <array>

#include "platform/x11/x11_properties.h"

namespace quovel {

namespace {

// _NET_ACTIVE_WINDOW source indication: a pager, i.e. on the user's direct request.
constexpr long kSourcePager = 2;
// _NET_WM_STATE: the action that removes a state, and the source of a normal program.
constexpr long kStateRemove = 0;
constexpr long kSourceApplication = 1;

bool Contains(const std::vector<unsigned long>& ids, unsigned long id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

X11Ewmh::X11Ewmh(X11Connection& connection) : m_connection(connection) {
    // The foreground window and the window manager's check window are announced on root.
    m_connection.Select(m_connection.Root(), *this, PropertyChangeMask);
}

unsigned long X11Ewmh::WindowManager() {
    if (m_wmKnown) return m_wmCheck;
    Display* display = m_connection.Dpy();
    const Window root = m_connection.Root();
    const Atom checkAtom = m_connection.Atoms().NetSupportingWmCheck;
    XErrorTrap trap(m_connection);
    unsigned long check = ReadId(display, root, checkAtom, XA_WINDOW).value_or(0);
    // A window manager that died leaves the root naming its destroyed check window; a
    // live one names the same window on the check window itself.
    if (check != 0 && ReadId(display, check, checkAtom, XA_WINDOW) != check) check = 0;
    const unsigned long previous = m_wmCheck;
    m_wmCheck = check;
    if (previous != 0 && previous != check)
        m_connection.Select(previous, *this, previous == m_active ? StructureNotifyMask : 0);
    if (check != 0) m_connection.Select(check, *this, StructureNotifyMask);
    if (trap.Failed()) check = m_wmCheck = 0;
    m_wmKnown = true;
    return check;
}

std::optional<unsigned long> X11Ewmh::ActiveWindow() {
    m_connection.Pump();
    if (m_activeValueAt == m_activeChanges && m_wmKnown && m_activeValue) return m_activeValue;
    const std::uint64_t at = m_activeChanges;
    XErrorTrap trap(m_connection);
    const auto active = ReadId(m_connection.Dpy(), m_connection.Root(),
                               m_connection.Atoms().NetActiveWindow, XA_WINDOW);
    if (trap.Failed()) return std::nullopt;
    m_activeValue = active.value_or(0);
    m_activeValueAt = at;
    return m_activeValue;
}

unsigned long X11Ewmh::LiveActiveWindow() {
    const unsigned long active = ActiveWindow().value_or(0);
    if (active != m_active || m_activeCheckedAt != m_activeChanges || m_activeReborn) {
        const unsigned long previous = m_active;
        m_active = active;
        if (previous != 0 && previous != active)
            m_connection.Select(previous, *this,
                                m_wmKnown && previous == m_wmCheck ? StructureNotifyMask : 0);
        m_activeAlive = false;
        m_activeCheckedAt = m_activeChanges;
        m_activeReborn = false;
        if (active != 0) {
            // Selected before asking, so that a destruction in between is heard.
            XErrorTrap trap(m_connection);
            m_connection.Select(active, *this, StructureNotifyMask);
            XWindowAttributes attributes;
            m_activeAlive = XGetWindowAttributes(m_connection.Dpy(), active, &attributes) != 0;
            if (trap.Failed()) m_activeAlive = false;
            if (!m_activeAlive) m_connection.Forget(active);
        }
    }
    WatchCreations(m_active != 0 && !m_activeAlive);
    return m_activeAlive ? m_active : 0;
}

void X11Ewmh::WatchCreations(bool watch) {
    if (watch == m_watchingCreations) return;
    m_watchingCreations = watch;
    m_connection.Select(m_connection.Root(), *this,
                        watch ? PropertyChangeMask | SubstructureNotifyMask : PropertyChangeMask);
    if (!watch) return;
    // A window created under the id before the server had the selection is asked about
    // once more; the round trip also puts the selection in force.
    XErrorTrap trap(m_connection);
    m_connection.Select(m_active, *this, StructureNotifyMask);
    XWindowAttributes attributes;
    const bool alive = XGetWindowAttributes(m_connection.Dpy(), m_active, &attributes) != 0;
    if (alive && !trap.Failed()) {
        m_activeAlive = true;
        WatchCreations(false);
    } else {
        m_connection.Forget(m_active);
    }
}

std::vector<unsigned long> X11Ewmh::ClientsTopFirst() {
    Display* display = m_connection.Dpy();
    const auto& a = m_connection.Atoms();
    XErrorTrap trap(m_connection);
    auto clients = ReadIdList(display, m_connection.Root(), a.NetClientListStacking, XA_WINDOW);
    if (clients.empty())
        clients = ReadIdList(display, m_connection.Root(), a.NetClientList, XA_WINDOW);
    std::reverse(clients.begin(), clients.end());
    return clients;
}

void X11Ewmh::RequestActivation(unsigned long window) {
    SendToWindowManager(window, m_connection.Atoms().NetActiveWindow,
                        {kSourcePager, static_cast<long>(CurrentTime), 0, 0, 0});
}

bool X11Ewmh::HasState(unsigned long window, unsigned long state) {
    if (window == 0) return false;
    XErrorTrap trap(m_connection);
    const auto states =
        ReadIdList(m_connection.Dpy(), window, m_connection.Atoms().NetWmState, XA_ATOM, 64);
    return Contains(states, state) && !trap.Failed();
}

void X11Ewmh::RequestStateRemoval(unsigned long window, unsigned long state) {
    SendToWindowManager(window, m_connection.Atoms().NetWmState,
                        {kStateRemove, static_cast<long>(state), 0, kSourceApplication, 0});
}

// A request about a managed window goes to the root, where the window manager listens;
// it is not waited for.
void X11Ewmh::SendToWindowManager(unsigned long window, unsigned long type,
                                  const std::array<long, 5>& data) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    for (std::size_t i = 0; i < data.size(); ++i) event.xclient.data.l[i] = data[i];
    XErrorTrap trap(m_connection);
    XSendEvent(m_connection.Dpy(), m_connection.Root(), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(m_connection.Dpy());
}

std::optional<bool> X11Ewmh::IsAbove(unsigned long window) {
    if (window == 0 || WindowManager() == 0) return std::nullopt;
    const auto& a = m_connection.Atoms();
    XErrorTrap trap(m_connection);
    const auto states = ReadIdList(m_connection.Dpy(), window, a.NetWmState, XA_ATOM, 64);
    const bool above = Contains(states, a.NetWmStateAbove);
    if (trap.Failed()) return std::nullopt;
    return above;
}

void X11Ewmh::OnEvent(const XEvent& event) {
    if (event.type == PropertyNotify && event.xproperty.window == m_connection.Root()) {
        if (event.xproperty.atom == m_connection.Atoms().NetActiveWindow) {
            ++m_activeChanges;
            ++m_foregroundChanges;
        } else if (event.xproperty.atom == m_connection.Atoms().NetSupportingWmCheck) {
            m_wmKnown = false;
            ++m_foregroundChanges;
        }
    } else if (event.type == DestroyNotify) {
        const Window gone = event.xdestroywindow.window;
        if (m_wmKnown && m_wmCheck != 0 && gone == m_wmCheck) {
            m_wmKnown = false;
            ++m_foregroundChanges;
        }
        if (m_active != 0 && gone == m_active) {
            m_activeAlive = false;
            ++m_foregroundChanges;
        }
    } else if (event.type == CreateNotify) {
        // A new window under the id the property still names: it is asked about afresh.
        if (m_active != 0 && !m_activeAlive && event.xcreatewindow.window == m_active) {
            m_activeReborn = true;
            ++m_foregroundChanges;
        }
    }
}

}  // namespace quovel
