#pragma once
// The program's own connection to the X server, apart from the toolkit's. It owns the
// display, the atoms the back end reads, a recording error handler (a window that closed
// between two requests is an ordinary failure of that step, never the end of the program),
// the cached window-manager check and the routing of the few events the back end watches.
// No Xlib header here: this header is included next to Qt.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

struct _XDisplay;
union _XEvent;

namespace quovel {

class X11Connection {
  public:
    // nullptr when no X display can be opened.
    static std::unique_ptr<X11Connection> Open();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    struct AtomSet {
        unsigned long NetActiveWindow = 0, NetSupportingWmCheck = 0, NetClientList = 0,
                      NetClientListStacking = 0, NetWmName = 0, Utf8String = 0, CompoundText = 0,
                      NetWmWindowType = 0, NetWmWindowTypeDesktop = 0, NetWmState = 0,
                      NetWmStateAbove = 0, WmState = 0, WmProtocols = 0, WmTakeFocus = 0,
                      NetWmPid = 0;
    };

    _XDisplay* Dpy() const { return m_display; }
    unsigned long Root() const { return m_root; }
    const AtomSet& Atoms() const { return m_atoms; }

    // The check window of a live EWMH window manager, 0 when none runs. Cached; the cache
    // is dropped when the check window is destroyed or the root names another one.
    unsigned long WindowManager();

    // Reads what the server has sent (without blocking) and routes it.
    void Pump();
    // Routes the events Xlib has already queued, without reading the connection.
    void RouteQueued();

    // Counters of what the routed events reported.
    std::uint64_t ActiveWindowChanges() const { return m_activeChanges; }
    std::uint64_t KeymapChanges() const { return m_keymapChanges; }
    // Whether something the tracking tick watches changed since the last call.
    bool TakeChanged();
    // Becomes readable whenever routing found such a change (an eventfd).
    int WakeDescriptor() const { return m_wakeFd; }
    void ClearWake();

    // The window manager's active window, or 0 once that window has been destroyed: a
    // window manager may leave the property naming a window that no longer exists.
    unsigned long LiveActiveWindow(unsigned long active);

    // The root's _NET_ACTIVE_WINDOW as last read, while no change of it has been routed
    // since (call Pump first).
    std::optional<unsigned long> KnownActiveWindow() const;
    void RememberActiveWindow(unsigned long window);

    // Titles already read, kept until the window announces a new one or is destroyed: a
    // key click reads the target's title several times, each a round trip or two.
    // WatchTitle selects those announcements and must come before the title is read.
    const std::string* KnownTitle(unsigned long window) const;
    void WatchTitle(unsigned long window);
    void RememberTitle(unsigned long window, std::string title);
    void ForgetTitle(unsigned long window);

    // The window whose state and structure changes also count (0: none).
    void SetWatchedWindow(unsigned long window);
    unsigned long WatchedWindow() const { return m_watched; }
    // Keycodes the keystroke sender borrows; their own mapping changes are not news.
    void SetBorrowedKeycode(unsigned keycode, bool borrowed);

    // Error recording, used by XErrorTrap.
    unsigned long LastErrorSerial() const { return m_lastErrorSerial; }
    void NoteError(unsigned long serial) { m_lastErrorSerial = serial; }

  private:
    explicit X11Connection(_XDisplay* display);
    void Route(const _XEvent& event);
    void MarkChanged();
    // Selects on the window every event some part of the back end needs from it.
    void SelectEvents(unsigned long window);

    _XDisplay* m_display = nullptr;
    unsigned long m_root = 0;
    AtomSet m_atoms;
    int m_wakeFd = -1;
    int m_xkbEventBase = -1;
    unsigned long m_lastErrorSerial = 0;
    bool m_wmKnown = false;
    unsigned long m_wmCheck = 0;
    unsigned long m_watched = 0;
    unsigned long m_active = 0;
    bool m_activeAlive = false;
    bool m_changed = false;
    std::uint64_t m_activeChanges = 0;
    std::uint64_t m_keymapChanges = 0;
    std::uint64_t m_borrowed[4] = {0, 0, 0, 0};
    std::optional<unsigned long> m_activeValue;
    std::uint64_t m_activeValueAt = 0;
    // Windows whose title announcements are selected; a value once the title is known.
    std::unordered_map<unsigned long, std::optional<std::string>> m_titles;
};

}  // namespace quovel
