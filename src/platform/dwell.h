#pragma once
// The dwell rule of hover everywhere: a rest of the pointer on a menu title, a menu item
// or a dialog's control chooses it once. The front end names what lies under the pointer
// and performs the choice; this machine decides when, and keeps to the rule that one rest
// chooses once, that moving off cancels, and that a window opening over the pointer
// starts no dwell until the pointer moves. It runs no timer: the front end runs one
// interval per started dwell and reports its end with the dwell's number.

#include <cstdint>

namespace quovel {

// What a rest may choose, as the front end names it: one of its objects and a part of it
// (a menu item, a list entry, a scroll-bar arrow), or nothing.
struct DwellTarget {
    const void* Object = nullptr;
    std::intptr_t Part = 0;
    bool Empty() const { return Object == nullptr; }
    bool operator==(const DwellTarget&) const = default;
};

// A move this close to a target's edge, in screen pixels, counts as leaving it: touching
// the edge and coming back chooses a spin arrow once more without leaving it.
inline constexpr int kDwellEdgePixels = 2;

// What the front end is to do after one report.
struct DwellChange {
    DwellTarget Stopped;      // its dwell ended without a choice: its progress goes
    DwellTarget Started;      // a full interval starts on it now: its progress starts
    DwellTarget Chosen;       // the rest chose it: click it, open it, focus it
    std::uint64_t Dwell = 0;  // the started dwell's number, for Expired
    int Milliseconds = 0;     // the started dwell's interval
};

class DwellMachine {
  public:
    // 0: hover everywhere is off, and a running dwell stops.
    DwellChange SetInterval(int milliseconds);
    int Interval() const { return m_interval; }

    // The pointer is at x, y (screen pixels) over target (empty: over nothing a rest
    // chooses), inside its edge band or not.
    DwellChange PointerAt(DwellTarget target, bool onEdge, int x, int y);
    // A window of the program opened while the pointer was at x, y: the running dwell
    // stops, and nothing starts until the pointer has moved from there.
    DwellChange WindowOpened(int x, int y);
    // The interval of dwell number `dwell` ran out.
    DwellChange Expired(std::uint64_t dwell);

    const DwellTarget& Running() const { return m_running; }

  private:
    DwellChange Stop();

    int m_interval = 0;
    DwellTarget m_running;
    // Chosen, or stopped by a window, in the rest under way: not again until the pointer
    // leaves it.
    DwellTarget m_spent;
    std::uint64_t m_dwell = 0;
    bool m_heldStill = false;  // since a window opened, the pointer has not moved
    int m_stillX = 0, m_stillY = 0;
};

}  // namespace quovel
