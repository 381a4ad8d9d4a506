#include "platform/x11/x11_window_system.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/x11/x11_properties.h"

namespace quovel {

namespace {

using SteadyClock = std::chrono::steady_clock;

// How long activation waits for the window manager to name the new active window.
constexpr auto kActivationDeadline = std::chrono::milliseconds(200);
// _NET_ACTIVE_WINDOW source indication: a pager, i.e. on the user's direct request.
constexpr long kSourcePager = 2;

std::optional<Window> ActiveWindow(X11Connection& connection) {
    connection.Pump();
    if (auto known = connection.KnownActiveWindow()) return *known;
    XErrorTrap trap(connection);
    auto active =
        ReadId(connection.Dpy(), connection.Root(), connection.Atoms().NetActiveWindow, XA_WINDOW);
    if (trap.Failed()) return std::nullopt;
    connection.RememberActiveWindow(active.value_or(0));
    return active.value_or(0);
}

bool OwnProcess(X11Connection& connection, Window window) {
    const auto pid = ReadId(connection.Dpy(), window, connection.Atoms().NetWmPid, XA_CARDINAL);
    if (!pid || *pid != static_cast<unsigned long>(getpid())) return false;
    auto machine = ReadProperty(connection.Dpy(), window, XA_WM_CLIENT_MACHINE, XA_STRING, 64);
    char host[256] = {};
    if (!machine || gethostname(host, sizeof host - 1) != 0) return true;
    const std::string name(reinterpret_cast<const char*>(machine->Data.get()), machine->Items);
    return name == host;
}

// A window that refuses the focus: input hint False and no use of WM_TAKE_FOCUS. Our own
// keyboard lists WM_TAKE_FOCUS but never takes the focus, so it counts too.
bool NeverTakesFocus(X11Connection& connection, Window window) {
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

// Client windows, topmost first.
std::vector<unsigned long> ClientsTopFirst(X11Connection& connection) {
    Display* display = connection.Dpy();
    const auto& a = connection.Atoms();
    XErrorTrap trap(connection);
    auto clients = ReadIdList(display, connection.Root(), a.NetClientListStacking, XA_WINDOW);
    if (clients.empty())
        clients = ReadIdList(display, connection.Root(), a.NetClientList, XA_WINDOW);
    std::reverse(clients.begin(), clients.end());
    return clients;
}

// Without a window manager: root's mapped children that are not override-redirect.
std::vector<unsigned long> TopLevelsTopFirst(X11Connection& connection) {
    Display* display = connection.Dpy();
    XErrorTrap trap(connection);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<unsigned long> windows;
    if (!XQueryTree(display, connection.Root(), &root, &parent, &children, &count)) return {};
    XOwned<Window> owned(children);
    for (unsigned int i = count; i-- > 0;) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable && !attributes.override_redirect)
            windows.push_back(children[i]);
    }
    return windows;
}

void SendActivationRequest(X11Connection& connection, Window window) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = connection.Atoms().NetActiveWindow;
    event.xclient.format = 32;
    event.xclient.data.l[0] = kSourcePager;
    event.xclient.data.l[1] = CurrentTime;
    XErrorTrap trap(connection);
    XSendEvent(connection.Dpy(), connection.Root(), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(connection.Dpy());
}

// Whether the keyboard focus is in the window or one of its children.
bool FocusInside(X11Connection& connection, Window window) {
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

// The window manager names the active window as it hands over the focus; keys must wait
// until the focus has really arrived.
bool WaitForFocus(X11Connection& connection, Window window, SteadyClock::time_point deadline) {
    while (!FocusInside(connection, window)) {
        if (SteadyClock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Waits, bounded, until the window manager names the window as the active one and the
// focus is in it.
bool WaitUntilActive(X11Connection& connection, Window window) {
    const auto deadline = SteadyClock::now() + kActivationDeadline;
    for (;;) {
        const std::uint64_t seen = connection.ActiveWindowChanges();
        if (ActiveWindow(connection) == window) return WaitForFocus(connection, window, deadline);
        while (connection.ActiveWindowChanges() == seen) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - SteadyClock::now());
            if (left.count() <= 0)
                return ActiveWindow(connection) == window && FocusInside(connection, window);
            pollfd fd{ConnectionNumber(connection.Dpy()), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left.count()) + 1);
            connection.Pump();
        }
    }
}

bool FocusWithoutWindowManager(X11Connection& connection, Window window) {
    Display* display = connection.Dpy();
    XErrorTrap trap(connection);
    XRaiseWindow(display, window);
    if (!NeverTakesFocus(connection, window))
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    return !trap.Failed();
}

}  // namespace

WindowHandle X11WindowSystem::ForegroundWindow() {
    Display* display = m_connection.Dpy();
    m_connection.RouteQueued();
    if (m_connection.WindowManager() != 0)
        return static_cast<WindowHandle>(
            m_connection.LiveActiveWindow(ActiveWindow(m_connection).value_or(0)));

    // No window manager: the focus, walked up to its top-level client.
    XErrorTrap trap(m_connection);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == None || focus == PointerRoot) return 0;
    for (Window w = focus;;) {
        if (ReadProperty(display, w, m_connection.Atoms().WmState, AnyPropertyType, 2))
            return static_cast<WindowHandle>(w);
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, w, &root, &parent, &children, &count)) return 0;
        XFree(children);
        if (parent == root || parent == 0) return trap.Failed() ? 0 : static_cast<WindowHandle>(w);
        w = parent;
    }
}

std::string X11WindowSystem::WindowTitle(WindowHandle window) {
    return ReadTitle(m_connection, window);
}

bool X11WindowSystem::IsDesktopWindow(WindowHandle window) {
    if (window == 0) return false;
    const auto& a = m_connection.Atoms();
    XErrorTrap trap(m_connection);
    const auto types = ReadIdList(m_connection.Dpy(), window, a.NetWmWindowType, XA_ATOM, 32);
    const bool desktop =
        std::find(types.begin(), types.end(), a.NetWmWindowTypeDesktop) != types.end();
    return desktop && !trap.Failed();
}

bool X11WindowSystem::ActivateByTitle(std::string_view title, ActivationWait wait) {
    if (title.empty()) return false;
    m_connection.Pump();
    if (wait == ActivationWait::UntilOwnWindowHandled) {
        // The keyboard never takes the focus; what matters is that the server has handled
        // everything it asked for before the target is activated.
        XSync(m_connection.Dpy(), False);
        m_connection.RouteQueued();
    }
    if (m_connection.WindowManager() == 0) {
        for (unsigned long w : TopLevelsTopFirst(m_connection))
            if (ReadTitle(m_connection, w) == title)
                return FocusWithoutWindowManager(m_connection, w);
        return false;
    }

    const Window active = ActiveWindow(m_connection).value_or(0);
    Window target = 0;
    if (active != 0 && ReadTitle(m_connection, active) == title) {
        if (FocusInside(m_connection, active)) return true;
        target = active;  // named active, but the focus has not arrived: ask again
    }
    for (unsigned long w : target ? std::vector<unsigned long>{} : ClientsTopFirst(m_connection)) {
        if (ReadTitle(m_connection, w) == title) {
            target = w;
            break;
        }
    }
    if (target == 0) return false;
    if (NeverTakesFocus(m_connection, target)) {
        XErrorTrap trap(m_connection);
        XRaiseWindow(m_connection.Dpy(), target);
        return !trap.Failed();
    }
    SendActivationRequest(m_connection, target);
    return WaitUntilActive(m_connection, target);
}

void X11WindowSystem::SetActiveWindow(WindowHandle window) {
    if (window == 0) return;
    if (m_connection.WindowManager() == 0) {
        (void)FocusWithoutWindowManager(m_connection, window);
        return;
    }
    // The window manager ignores a request for a window that no longer exists.
    SendActivationRequest(m_connection, window);
}

namespace {

struct PointerState {
    int X = 0, Y = 0;
    unsigned int Mask = 0;
};

PointerState QueryPointer(X11Connection& connection) {
    XErrorTrap trap(connection);
    Window root = 0, child = 0;
    PointerState state;
    int winX = 0, winY = 0;
    if (!XQueryPointer(connection.Dpy(), connection.Root(), &root, &child, &state.X, &state.Y,
                       &winX, &winY, &state.Mask))
        return {};
    return state;
}

}  // namespace

bool X11WindowSystem::MouseButtonDown(MouseButton button) {
    const unsigned int mask = QueryPointer(m_connection).Mask;
    switch (button) {
        case MouseButton::Left:
            return (mask & Button1Mask) != 0;
        case MouseButton::Middle:
            return (mask & Button2Mask) != 0;
        case MouseButton::Right:
            return (mask & Button3Mask) != 0;
    }
    return false;
}

bool X11WindowSystem::IsOwnWindow(WindowHandle window) {
    if (window == 0) return false;
    XErrorTrap trap(m_connection);
    const bool own = OwnProcess(m_connection, window);
    return own && !trap.Failed();
}

WindowSystem::Point X11WindowSystem::CursorPos() {
    const PointerState state = QueryPointer(m_connection);
    return {state.X, state.Y};
}

}  // namespace quovel
