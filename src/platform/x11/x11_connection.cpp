#include "platform/x11/x11_connection.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>

#include "platform/x11/x11_ewmh.h"

namespace quovel {

namespace {

// Xlib's error callback carries no user data; the connection is found through a context
// entry on the display's root window, under a name every call derives alike.
XContext ConnectionContext() {
    return static_cast<XContext>(XrmStringToQuark("quovel.x11"));
}

}  // namespace

// Xlib's error callback, noting the failed request's serial for the traps to compare.
struct X11ErrorRecorder {
    static int Record(Display* display, XErrorEvent* error) {
        XPointer found = nullptr;
        if (XFindContext(display, DefaultRootWindow(display), ConnectionContext(), &found) == 0 &&
            found) {
            auto* connection = reinterpret_cast<X11Connection*>(found);
            connection->m_lastErrorSerial = error->serial;
            connection->m_recentErrors[connection->m_nextError] = error->serial;
            connection->m_nextError =
                (connection->m_nextError + 1) % connection->m_recentErrors.size();
        }
        return 0;  // never fatal: the failing step reports it through its trap
    }
};

XErrorTrap::XErrorTrap(X11Connection& connection)
    : m_connection(connection), m_firstSerial(NextRequest(connection.Dpy())) {
    // Again at every trap, in case the toolkit replaced it.
    XSetErrorHandler(X11ErrorRecorder::Record);
}

XErrorTrap::~XErrorTrap() {
    m_connection.RouteQueued();
}

bool XErrorTrap::Failed() {
    Display* display = m_connection.Dpy();
    const unsigned long lastRequest = NextRequest(display) - 1;
    if (lastRequest >= m_firstSerial && LastKnownRequestProcessed(display) < lastRequest)
        XSync(display, False);
    return m_connection.m_lastErrorSerial >= m_firstSerial;
}

unsigned long X11Connection::NextSerial() const {
    return NextRequest(m_display);
}

std::optional<bool> X11Connection::FailedBetween(unsigned long first, unsigned long last) const {
    if (last < first) return false;
    if (LastKnownRequestProcessed(m_display) < last) return std::nullopt;
    return std::any_of(m_recentErrors.begin(), m_recentErrors.end(),
                       [&](unsigned long serial) { return serial >= first && serial <= last; });
}

std::unique_ptr<X11Connection> X11Connection::Open() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    std::unique_ptr<X11Connection> connection(new X11Connection(display));
    connection->m_ewmh = std::make_unique<X11Ewmh>(*connection);
    XFlush(display);
    return connection;
}

X11Connection::X11Connection(Display* display) : m_display(display) {
    m_root = DefaultRootWindow(display);
    XSaveContext(display, m_root, ConnectionContext(), reinterpret_cast<XPointer>(this));
    XSetErrorHandler(X11ErrorRecorder::Record);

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
                           "_NET_WM_STATE_DEMANDS_ATTENTION",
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
                                     &m_atoms.NetWmStateDemandsAttention,
                                     &m_atoms.WmState,
                                     &m_atoms.WmProtocols,
                                     &m_atoms.WmTakeFocus,
                                     &m_atoms.NetWmPid};
    for (int i = 0; i < kCount; ++i) *fields[i] = atoms[i];
}

X11Connection::~X11Connection() {
    m_ewmh.reset();
    XDeleteContext(m_display, m_root, ConnectionContext());
    XCloseDisplay(m_display);
}

void X11Connection::Listen(X11Listener& listener) {
    if (std::find(m_listeners.begin(), m_listeners.end(), &listener) == m_listeners.end())
        m_listeners.push_back(&listener);
}

void X11Connection::Unlisten(X11Listener& listener) {
    std::erase(m_listeners, &listener);
}

void X11Connection::Select(unsigned long window, const X11Listener& listener, long mask) {
    if (window == 0) return;
    // Nothing to take back from a window nobody asked about (or that is gone).
    if (mask == NoEventMask && m_selected.count(window) == 0) return;
    auto& interests = m_selected[window];
    const auto own = std::find_if(interests.begin(), interests.end(),
                                  [&](const Interest& i) { return i.Listener == &listener; });
    if (own != interests.end() && own->Mask == mask) return;
    if (own != interests.end())
        own->Mask = mask;
    else
        interests.push_back({&listener, mask});
    std::erase_if(interests, [](const Interest& i) { return i.Mask == NoEventMask; });
    long all = NoEventMask;
    for (const Interest& i : interests) all |= i.Mask;
    if (interests.empty()) m_selected.erase(window);
    // The window may have gone meanwhile; that is no failure of anything.
    XErrorTrap trap(*this);
    XSelectInput(m_display, window, all);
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

bool X11Connection::WaitFor(const std::function<bool()>& done, TimePoint deadline) {
    for (;;) {
        Pump();
        // done() may read replies, and with them route events it is waiting for: those
        // are asked about again at once, not after the next event.
        const std::uint64_t routedBefore = m_routed;
        if (done()) return true;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        if (m_routed != routedBefore) continue;
        // What done() asked for must reach the server before waiting for its answer.
        XFlush(m_display);
        if (XEventsQueued(m_display, QueuedAlready) > 0) continue;
        pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
        (void)poll(&fd, 1, static_cast<int>(left.count()));
    }
}

void X11Connection::Route(const XEvent& event) {
    switch (event.type) {
        case DestroyNotify:
            // The server forgets what was selected on a destroyed window.
            m_selected.erase(event.xdestroywindow.window);
            break;
        case MappingNotify: {
            // Xlib's own copy of the keyboard map stays current whoever listens.
            XMappingEvent mapping = event.xmapping;
            XRefreshKeyboardMapping(&mapping);
            break;
        }
        default:
            break;
    }
    ++m_routed;
    m_ewmh->OnEvent(event);
    for (X11Listener* listener : m_listeners) listener->OnEvent(event);
}

}  // namespace quovel
