#include "platform/x11/x11_focus.h"

#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/x11/x11_properties.h"

namespace quovel {

bool OwnProcess(X11Connection& connection, unsigned long window) {
    const auto pid = ReadId(connection.Dpy(), window, connection.Atoms().NetWmPid, XA_CARDINAL);
    if (!pid || *pid != static_cast<unsigned long>(getpid())) return false;
    auto machine = ReadProperty(connection.Dpy(), window, XA_WM_CLIENT_MACHINE, XA_STRING, 64);
    char host[256] = {};
    if (!machine || gethostname(host, sizeof host - 1) != 0) return true;
    const std::string name(reinterpret_cast<const char*>(machine->Data.get()), machine->Items);
    return name == host;
}

bool FocusInside(X11Connection& connection, unsigned long window) {
    Display* display = connection.Dpy();
    XErrorTrap trap(connection);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    for (int depth = 0; depth < 32 && focus != None && focus != PointerRoot; ++depth) {
        if (focus == window) return true;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, focus, &root, &parent, &children, &count)) return false;
        XFree(children);
        if (focus == root) return false;
        focus = parent;
    }
    return false;
}

unsigned long FocusedClient(X11Connection& connection) {
    Display* display = connection.Dpy();
    XErrorTrap trap(connection);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == None || focus == PointerRoot) return 0;
    // Walked up to the window that carries WM_STATE, or else the top level.
    for (Window w = focus;;) {
        if (ReadProperty(display, w, connection.Atoms().WmState, AnyPropertyType, 2)) return w;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, w, &root, &parent, &children, &count)) return 0;
        XFree(children);
        if (parent == root || parent == 0) return trap.Failed() ? 0 : w;
        w = parent;
    }
}

bool NeverTakesFocus(X11Connection& connection, unsigned long window) {
    Display* display = connection.Dpy();
    XErrorTrap trap(connection);
    XOwned<XWMHints> hints(XGetWMHints(display, window));
    if (!hints || !(hints->flags & InputHint) || hints->input) return false;
    const auto protocols = ReadIdList(display, window, connection.Atoms().WmProtocols, XA_ATOM, 64);
    const bool takeFocus = std::find(protocols.begin(), protocols.end(),
                                     connection.Atoms().WmTakeFocus) != protocols.end();
    const bool never = !takeFocus || OwnProcess(connection, window);
    return never && !trap.Failed();
}

bool FocusWithoutWindowManager(X11Connection& connection, unsigned long window) {
    Display* display = connection.Dpy();
    XErrorTrap trap(connection);
    XRaiseWindow(display, window);
    if (!NeverTakesFocus(connection, window))
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    return !trap.Failed();
}

FocusArrivals::FocusArrivals(X11Connection& connection, unsigned long window)
    : m_connection(connection), m_window(window) {
    m_connection.Listen(*this);
    m_connection.Select(m_window, *this, FocusChangeMask);
}

FocusArrivals::~FocusArrivals() {
    m_connection.Select(m_window, *this, NoEventMask);
    m_connection.Unlisten(*this);
}

void FocusArrivals::OnEvent(const XEvent& event) {
    // The window hears FocusIn when the focus comes to it or to one of its children.
    if (event.type == FocusIn && event.xfocus.window == m_window) ++m_count;
}

FocusKept::FocusKept(X11Connection& connection) : m_connection(connection) {
    m_connection.Listen(*this);
}

FocusKept::~FocusKept() {
    if (m_window != 0) m_connection.Select(m_window, *this, NoEventMask);
    m_connection.Unlisten(*this);
}

bool FocusKept::Inside(unsigned long window) {
    if (window == 0) return false;
    m_connection.Pump();
    if (window == m_window && m_inside) return true;
    if (window != m_window) {
        if (m_window != 0) m_connection.Select(m_window, *this, NoEventMask);
        m_window = window;
        // Selected before asking, so that the focus leaving in between is heard.
        m_connection.Select(m_window, *this, FocusChangeMask | StructureNotifyMask);
    }
    m_inside = FocusInside(m_connection, window);
    return m_inside;
}

void FocusKept::OnEvent(const XEvent& event) {
    if ((event.type == FocusOut && event.xfocus.window == m_window) ||
        (event.type == DestroyNotify && event.xdestroywindow.window == m_window))
        m_inside = false;
    if (event.type == DestroyNotify && event.xdestroywindow.window == m_window) {
        // The server forgets what was selected on it; a new window under the id starts afresh.
        m_window = 0;
    }
}

}  // namespace quovel
