#include "platform/x11/x11_connection.h"

#include <X11/XKBlib.h>
#include <X11/Xresource.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include "platform/x11/x11_properties.h"

namespace quovel {

namespace {

// Xlib's error callback carries no user data; the connection is found through a context
// entry on the display's root window, under a name every call derives alike.
XContext ConnectionContext() {
    return static_cast<XContext>(XrmStringToQuark("quovel.x11"));
}

int RecordError(Display* display, XErrorEvent* error) {
    XPointer found = nullptr;
    if (XFindContext(display, DefaultRootWindow(display), ConnectionContext(), &found) == 0 &&
        found)
        reinterpret_cast<X11Connection*>(found)->NoteError(error->serial);
    return 0;  // never fatal: the failing step reports it through its trap
}

}  // namespace

void InstallErrorHandler() {
    XSetErrorHandler(RecordError);
}

XErrorTrap::XErrorTrap(X11Connection& connection)
    : m_connection(connection), m_firstSerial(NextRequest(connection.Dpy())) {
    InstallErrorHandler();
}

XErrorTrap::~XErrorTrap() {
    m_connection.RouteQueued();
}

bool XErrorTrap::Failed() {
    Display* display = m_connection.Dpy();
    const unsigned long lastRequest = NextRequest(display) - 1;
    if (lastRequest >= m_firstSerial && LastKnownRequestProcessed(display) < lastRequest)
        XSync(display, False);
    return m_connection.LastErrorSerial() >= m_firstSerial;
}

std::unique_ptr<X11Connection> X11Connection::Open() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    return std::unique_ptr<X11Connection>(new X11Connection(display));
}

X11Connection::X11Connection(Display* display) : m_display(display) {
    m_root = DefaultRootWindow(display);
    XSaveContext(display, m_root, ConnectionContext(), reinterpret_cast<XPointer>(this));
    InstallErrorHandler();

    const char* names[] = {"_NET_ACTIVE_WINDOW",
                           "_NET_SUPPORTING_WM_CHECK",
                           "_NET_CLIENT_LIST",
                           "_NET_CLIENT_LIST_STACKING",
                           "_NET_WM_NAME",
                           "UTF8_STRING",
                           "COMPOUND_TEXT",
                           "_NET_WM_WINDOW_TYPE",
                           "_NET_WM_WINDOW_TYPE_DESKTOP",
                           "_NET_WM_STATE",
                           "_NET_WM_STATE_ABOVE",
                           "WM_STATE",
                           "WM_PROTOCOLS",
                           "WM_TAKE_FOCUS",
                           "_NET_WM_PID"};
    constexpr int kCount = sizeof(names) / sizeof(names[0]);
    Atom atoms[kCount] = {};
    XInternAtoms(display, const_cast<char**>(names), kCount, False, atoms);
    unsigned long* fields[kCount] = {&m_atoms.NetActiveWindow,
                                     &m_atoms.NetSupportingWmCheck,
                                     &m_atoms.NetClientList,
                                     &m_atoms.NetClientListStacking,
                                     &m_atoms.NetWmName,
                                     &m_atoms.Utf8String,
                                     &m_atoms.CompoundText,
                                     &m_atoms.NetWmWindowType,
                                     &m_atoms.NetWmWindowTypeDesktop,
                                     &m_atoms.NetWmState,
                                     &m_atoms.NetWmStateAbove,
                                     &m_atoms.WmState,
                                     &m_atoms.WmProtocols,
                                     &m_atoms.WmTakeFocus,
                                     &m_atoms.NetWmPid};
    for (int i = 0; i < kCount; ++i) *fields[i] = atoms[i];

    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &m_xkbEventBase, &error, &major, &minor))
        m_xkbEventBase = -1;

    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // The foreground window and the window manager's check window are announced on root.
    XSelectInput(display, m_root, PropertyChangeMask);
    XFlush(display);
}

X11Connection::~X11Connection() {
    XDeleteContext(m_display, m_root, ConnectionContext());
    XCloseDisplay(m_display);
    if (m_wakeFd >= 0) close(m_wakeFd);
}

unsigned long X11Connection::WindowManager() {
    if (m_wmKnown) return m_wmCheck;
    XErrorTrap trap(*this);
    const auto& a = m_atoms;
    unsigned long check = ReadId(m_display, m_root, a.NetSupportingWmCheck, XA_WINDOW).value_or(0);
    // A window manager that died leaves the root naming its destroyed check window; a
    // live one names the same window on the check window itself.
    if (check != 0 && ReadId(m_display, check, a.NetSupportingWmCheck, XA_WINDOW) != check)
        check = 0;
    const unsigned long previous = m_wmCheck;
    m_wmCheck = check;
    if (previous != 0 && previous != check) SelectEvents(previous);
    if (check != 0) SelectEvents(check);
    if (trap.Failed()) check = m_wmCheck = 0;
    m_wmKnown = true;
    return check;
}

void X11Connection::Pump() {
    if (XEventsQueued(m_display, QueuedAfterReading) > 0) RouteQueued();
}

void X11Connection::RouteQueued() {
    while (XEventsQueued(m_display, QueuedAlready) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        Route(event);
    }
}

void X11Connection::Route(const XEvent& event) {
    switch (event.type) {
        case PropertyNotify: {
            const XPropertyEvent& p = event.xproperty;
            if (p.window == m_root) {
                if (p.atom == m_atoms.NetActiveWindow) {
                    ++m_activeChanges;
                    MarkChanged();
                } else if (p.atom == m_atoms.NetSupportingWmCheck) {
                    m_wmKnown = false;
                    MarkChanged();
                }
            } else if ((p.atom == m_atoms.NetWmName || p.atom == XA_WM_NAME) &&
                       m_titles.count(p.window) != 0) {
                m_titles[p.window].reset();
            }
            if (p.window != m_root && p.window == m_watched && m_watched != 0 &&
                (p.atom == m_atoms.NetWmState || p.atom == m_atoms.WmState)) {
                MarkChanged();
            }
            break;
        }
        case DestroyNotify:
            if (m_wmKnown && event.xdestroywindow.window == m_wmCheck && m_wmCheck != 0) {
                m_wmKnown = false;
                MarkChanged();
            }
            m_titles.erase(event.xdestroywindow.window);
            if (event.xdestroywindow.window == m_watched && m_watched != 0) MarkChanged();
            if (event.xdestroywindow.window == m_active && m_active != 0) {
                m_activeAlive = false;
                MarkChanged();
            }
            break;
        case MapNotify:
        case UnmapNotify:
        case ReparentNotify:
            if (event.xany.window == m_watched && m_watched != 0) MarkChanged();
            break;
        case MappingNotify: {
            XMappingEvent mapping = event.xmapping;
            const bool ours =
                mapping.request == MappingKeyboard && mapping.count == 1 &&
                mapping.first_keycode >= 0 && mapping.first_keycode < 256 &&
                (m_borrowed[mapping.first_keycode / 64] >> (mapping.first_keycode % 64)) & 1u;
            if (!ours) ++m_keymapChanges;
            XRefreshKeyboardMapping(&mapping);
            break;
        }
        default:
            if (m_xkbEventBase >= 0 && event.type == m_xkbEventBase) {
                const auto& xkb = reinterpret_cast<const XkbAnyEvent&>(event);
                if (xkb.xkb_type == XkbMapNotify || xkb.xkb_type == XkbNewKeyboardNotify)
                    ++m_keymapChanges;
            }
            break;
    }
}

unsigned long X11Connection::LiveActiveWindow(unsigned long active) {
    if (active != m_active) {
        const unsigned long previous = m_active;
        m_active = active;
        XErrorTrap trap(*this);
        if (previous != 0) SelectEvents(previous);
        m_activeAlive = false;
        if (active != 0) {
            SelectEvents(active);
            XWindowAttributes attributes;
            m_activeAlive = XGetWindowAttributes(m_display, active, &attributes) != 0;
        }
        if (trap.Failed()) m_activeAlive = false;
    }
    return m_activeAlive ? m_active : 0;
}

void X11Connection::SetWatchedWindow(unsigned long window) {
    const unsigned long previous = m_watched;
    if (previous == window) return;
    m_watched = window;
    XErrorTrap trap(*this);
    if (previous != 0) SelectEvents(previous);
    if (window != 0) SelectEvents(window);
    XFlush(m_display);
}

std::optional<unsigned long> X11Connection::KnownActiveWindow() const {
    if (m_activeValueAt != m_activeChanges || !m_wmKnown) return std::nullopt;
    return m_activeValue;
}

void X11Connection::RememberActiveWindow(unsigned long window) {
    m_activeValue = window;
    m_activeValueAt = m_activeChanges;
}

const std::string* X11Connection::KnownTitle(unsigned long window) const {
    const auto it = m_titles.find(window);
    return it != m_titles.end() && it->second ? &*it->second : nullptr;
}

void X11Connection::WatchTitle(unsigned long window) {
    if (window == 0 || window == m_root || m_titles.count(window) != 0) return;
    // Client lists come and go; a bounded set keeps a long session from growing it.
    constexpr std::size_t kMostWatched = 128;
    if (m_titles.size() >= kMostWatched) {
        auto all = std::move(m_titles);
        m_titles.clear();
        XErrorTrap trap(*this);
        for (const auto& entry : all) SelectEvents(entry.first);
    }
    m_titles.emplace(window, std::nullopt);
    SelectEvents(window);
}

void X11Connection::RememberTitle(unsigned long window, std::string title) {
    const auto it = m_titles.find(window);
    if (it != m_titles.end()) it->second = std::move(title);
}

void X11Connection::ForgetTitle(unsigned long window) {
    if (m_titles.erase(window) == 0) return;
    XErrorTrap trap(*this);
    SelectEvents(window);
}

void X11Connection::SelectEvents(unsigned long window) {
    long mask = NoEventMask;
    if (m_titles.count(window) != 0) mask |= PropertyChangeMask | StructureNotifyMask;
    if (window == m_watched) mask |= PropertyChangeMask | StructureNotifyMask;
    if (window == m_active || window == m_wmCheck) mask |= StructureNotifyMask;
    if (window == m_root) mask |= PropertyChangeMask;
    XSelectInput(m_display, window, mask);
}

void X11Connection::MarkChanged() {
    m_changed = true;
    if (m_wakeFd >= 0) {
        const std::uint64_t one = 1;
        (void)!write(m_wakeFd, &one, sizeof one);
    }
}

bool X11Connection::TakeChanged() {
    const bool changed = m_changed;
    m_changed = false;
    return changed;
}

void X11Connection::ClearWake() {
    std::uint64_t count = 0;
    if (m_wakeFd >= 0) (void)!read(m_wakeFd, &count, sizeof count);
}

void X11Connection::SetBorrowedKeycode(unsigned keycode, bool borrowed) {
    if (keycode >= 256) return;
    const std::uint64_t bit = std::uint64_t{1} << (keycode % 64);
    if (borrowed)
        m_borrowed[keycode / 64] |= bit;
    else
        m_borrowed[keycode / 64] &= ~bit;
}

}  // namespace quovel
