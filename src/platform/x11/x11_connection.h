#pragma once
// The back end's own connection to the X server, apart from the toolkit's: the display and
// the atoms the back end uses, the events read from it routed to the parts that listen, the
// event selection those parts share, waiting for events until a deadline, and the error
// trap, under which a window that closed between two requests is an ordinary failure of
// that step, never the end of the program.
// No Xlib header here: this header is included next to Qt.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct _XDisplay;
union _XEvent;

namespace quovel {

class X11Ewmh;

struct X11Atoms {
    unsigned long NetActiveWindow = 0, NetSupportingWmCheck = 0, NetClientList = 0,
                  NetClientListStacking = 0, NetWmName = 0, Utf8String = 0, CompoundText = 0,
                  NetWmWindowType = 0, NetWmWindowTypeDesktop = 0, NetWmState = 0,
                  NetWmStateAbove = 0, NetWmStateDemandsAttention = 0, WmState = 0, WmProtocols = 0,
                  WmTakeFocus = 0, NetWmPid = 0;
};

// A part of the back end that hears every event read from the connection. Its handler
// only takes note: it makes no requests.
class X11Listener {
  public:
    virtual void OnEvent(const _XEvent& event) = 0;

  protected:
    ~X11Listener() = default;
};

class X11Connection {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // nullptr when no X display can be opened.
    static std::unique_ptr<X11Connection> Open();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    _XDisplay* Dpy() const { return m_display; }
    unsigned long Root() const { return m_root; }
    const X11Atoms& Atoms() const { return m_atoms; }
    // The window manager as every service on this connection sees it. It hears each event
    // before the listeners do, so that they find its view already up to date.
    X11Ewmh& Ewmh() { return *m_ewmh; }

    // Listeners hear the events read from now on, in the order they started listening.
    void Listen(X11Listener& listener);
    void Unlisten(X11Listener& listener);
    // The events of the window that this listener needs, 0 for none any more. The server
    // is asked for what all listeners need together.
    void Select(unsigned long window, const X11Listener& listener, long mask);
    // The window was found gone: nothing is selected on it any more, as the server has it,
    // so that a new window under its id is selected afresh.
    void Forget(unsigned long window) { m_selected.erase(window); }

    // Reads what the server has sent, without blocking, and routes it.
    void Pump();
    // Routes the events Xlib has already queued, without reading the connection.
    void RouteQueued();
    // Routes events as the server sends them until done() holds or the deadline has
    // passed; done() is asked before every wait and once more at the deadline. True when
    // it held.
    bool WaitFor(const std::function<bool()>& done, TimePoint deadline);

    // For requests sent without waiting for their answer: the serial the next request will
    // carry, and whether one of the requests first..last failed. nullopt while the server
    // has not answered them all yet (nothing is waited for); only the latest errors are
    // remembered, enough for the requests of one step.
    unsigned long NextSerial() const;
    std::optional<bool> FailedBetween(unsigned long first, unsigned long last) const;

  private:
    friend class XErrorTrap;
    friend struct X11ErrorRecorder;
    struct Interest {
        const X11Listener* Listener;
        long Mask;
    };

    explicit X11Connection(_XDisplay* display);
    void Route(const _XEvent& event);

    _XDisplay* m_display = nullptr;
    unsigned long m_root = 0;
    X11Atoms m_atoms;
    unsigned long m_lastErrorSerial = 0;
    std::array<unsigned long, 16> m_recentErrors{};  // serials, a ring
    std::size_t m_nextError = 0;
    std::uint64_t m_routed = 0;  // events routed so far
    std::unique_ptr<X11Ewmh> m_ewmh;
    std::vector<X11Listener*> m_listeners;
    std::unordered_map<unsigned long, std::vector<Interest>> m_selected;
};

// Requests made while a trap lives report their X errors to it instead of ending the
// program. On leaving, events Xlib queued meanwhile are routed.
class [[nodiscard]] XErrorTrap {
  public:
    explicit XErrorTrap(X11Connection& connection);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;
    // True if a request made since construction failed; waits for the server's answer
    // only when a request is still unanswered.
    bool Failed();

  private:
    X11Connection& m_connection;
    unsigned long m_firstSerial;
};

}  // namespace quovel
