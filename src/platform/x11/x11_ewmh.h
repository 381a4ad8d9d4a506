#pragma once
// The EWMH window manager as the back end sees it: whether one runs, which window it calls
// active, its clients in stacking order, the window states it keeps, and the
// request to activate a window. What it has read it keeps until the server announces a
// change. No Xlib header here.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/x11/x11_connection.h"

namespace quovel {

class X11Ewmh final : public X11Listener {
  public:
    explicit X11Ewmh(X11Connection& connection);
    X11Ewmh(const X11Ewmh&) = delete;
    X11Ewmh& operator=(const X11Ewmh&) = delete;

    // The check window of a live window manager, 0 when none runs.
    unsigned long WindowManager();
    // The root's _NET_ACTIVE_WINDOW (0 for none); nullopt when it cannot be read.
    std::optional<unsigned long> ActiveWindow();
    // The active window, or 0 once it has been destroyed: a window manager may leave the
    // property naming a window that no longer exists.
    unsigned long LiveActiveWindow();
    // Client windows, topmost first.
    std::vector<unsigned long> ClientsTopFirst();
    // Asks the window manager to activate the window, as a pager does on the user's direct
    // request; does not wait for it.
    void RequestActivation(unsigned long window);
    // Whether the window manager holds the state (an atom of _NET_WM_STATE) for the window.
    bool HasState(unsigned long window, unsigned long state);
    // Asks the window manager to take the state off the window, as its program may for a
    // window it has mapped; does not wait for it.
    void RequestStateRemoval(unsigned long window, unsigned long state);
    // Whether the window manager keeps the window above the others; nullopt when none
    // runs or the window is gone.
    std::optional<bool> IsAbove(unsigned long window);

    // Grow as the server announces changes: of _NET_ACTIVE_WINDOW alone, and of anything
    // that may change the foreground window (the active window named or destroyed, the
    // window manager come or gone).
    std::uint64_t ActiveWindowChanges() const { return m_activeChanges; }
    std::uint64_t ForegroundChanges() const { return m_foregroundChanges; }

    void OnEvent(const _XEvent& event) override;

  private:
    void SendToWindowManager(unsigned long window, unsigned long type,
                             const std::array<long, 5>& data);
    X11Connection& m_connection;
    bool m_wmKnown = false;
    unsigned long m_wmCheck = 0;
    std::uint64_t m_activeChanges = 0;
    std::uint64_t m_foregroundChanges = 0;
    // _NET_ACTIVE_WINDOW as read while m_activeChanges had this value.
    std::optional<unsigned long> m_activeValue;
    std::uint64_t m_activeValueAt = 0;
    // The active window whose destruction is watched, and whether it still exists. X ids
    // are used again: a window destroyed and one created later may share an id, so whether
    // it exists is asked again at every change of _NET_ACTIVE_WINDOW (m_activeCheckedAt
    // behind m_activeChanges) and when a window of that id is created (m_activeReborn),
    // never kept by id.
    unsigned long m_active = 0;
    bool m_activeAlive = false;
    std::uint64_t m_activeCheckedAt = 0;
    bool m_activeReborn = false;
    // Root's creations are heard while the active window named is gone.
    bool m_watchingCreations = false;

    void WatchCreations(bool watch);
};

}  // namespace quovel
