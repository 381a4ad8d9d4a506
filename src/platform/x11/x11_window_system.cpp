#include "platform/x11/x11_window_system.h"

#include <chrono>
#include <optional>

#include "platform/x11/x11_ewmh.h"
#include "platform/x11/x11_focus.h"
#include "platform/x11/x11_properties.h"

namespace quovel {

namespace {

// How long activation waits for the window manager to name the new active window and
// hand it the focus.
constexpr auto kActivationDeadline = std::chrono::milliseconds(200);

// Without a window manager: root's mapped children that are not override-redirect,
// topmost first.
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

// The window manager names the active window as it hands over the focus; keys must wait
// until the focus has really arrived. Both are announced (PropertyNotify on root, FocusIn
// on the window), so each is asked about again only when the server says it changed. The
// focus usually is there by the time the window is named; only when it is not are its
// arrivals watched.
bool WaitUntilActive(X11Connection& connection, Window window) {
    const auto deadline = std::chrono::steady_clock::now() + kActivationDeadline;
    X11Ewmh& ewmh = connection.Ewmh();
    std::optional<FocusArrivals> arrivals;
    std::uint64_t activeSeen = ewmh.ActiveWindowChanges() - 1, focusSeen = 0;
    bool named = false, focused = false;
    return connection.WaitFor(
        [&] {
            if (ewmh.ActiveWindowChanges() != activeSeen) {
                activeSeen = ewmh.ActiveWindowChanges();
                named = ewmh.ActiveWindow() == window;
            }
            if (!named || focused) return named && focused;
            if (!arrivals) {
                focused = FocusInside(connection, window);
                if (focused) return true;
                // Watched from now on; asked once more in case it came just before.
                arrivals.emplace(connection, window);
                focusSeen = arrivals->Count();
                focused = FocusInside(connection, window);
            } else if (arrivals->Count() != focusSeen) {
                focusSeen = arrivals->Count();
                focused = FocusInside(connection, window);
            }
            return focused;
        },
        deadline);
}

}  // namespace

X11WindowSystem::X11WindowSystem(X11Connection& connection)
    : m_connection(connection), m_titles(connection), m_focus(connection) {}

WindowHandle X11WindowSystem::ForegroundWindow() {
    m_connection.RouteQueued();
    X11Ewmh& ewmh = m_connection.Ewmh();
    if (ewmh.WindowManager() != 0) return static_cast<WindowHandle>(ewmh.LiveActiveWindow());
    return static_cast<WindowHandle>(FocusedClient(m_connection));
}

std::string X11WindowSystem::WindowTitle(WindowHandle window) {
    return m_titles.Title(window);
}

bool X11WindowSystem::IsDesktopWindow(WindowHandle window) {
    return m_titles.IsDesktop(window);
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
    X11Ewmh& ewmh = m_connection.Ewmh();
    if (ewmh.WindowManager() == 0) {
        for (unsigned long w : TopLevelsTopFirst(m_connection))
            if (m_titles.Title(w) == title) return FocusWithoutWindowManager(m_connection, w);
        return false;
    }

    const Window active = ewmh.ActiveWindow().value_or(0);
    Window target = 0;
    if (active != 0 && m_titles.Title(active) == title) {
        if (m_focus.Inside(active)) return true;
        target = active;  // named active, but the focus has not arrived: ask again
    }
    for (unsigned long w : target ? std::vector<unsigned long>{} : ewmh.ClientsTopFirst()) {
        if (m_titles.Title(w) == title) {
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
    ewmh.RequestActivation(target);
    return WaitUntilActive(m_connection, target);
}

void X11WindowSystem::SetActiveWindow(WindowHandle window) {
    if (window == 0) return;
    if (m_connection.Ewmh().WindowManager() == 0) {
        (void)FocusWithoutWindowManager(m_connection, window);
        return;
    }
    // The window manager ignores a request for a window that no longer exists.
    m_connection.Ewmh().RequestActivation(window);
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

unsigned int ButtonMask(MouseButton button) {
    switch (button) {
        case MouseButton::Left:
            return Button1Mask;
        case MouseButton::Middle:
            return Button2Mask;
        case MouseButton::Right:
            return Button3Mask;
    }
    return 0;
}

}  // namespace

bool X11WindowSystem::MouseButtonDown(MouseButton button) {
    return (QueryPointer(m_connection).Mask & ButtonMask(button)) != 0;
}

bool X11WindowSystem::EitherMouseButtonDown(MouseButton first, MouseButton second) {
    return (QueryPointer(m_connection).Mask & (ButtonMask(first) | ButtonMask(second))) != 0;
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
