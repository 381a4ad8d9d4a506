#pragma once
// Where each keysym sits on the current keyboard map, and the spare keycodes the keystroke
// sender borrows for keysyms the map lacks. Includes Xlib: back-end use only.
//
// A borrowed keycode keeps its keysym until it is needed for another one or the sender
// ends. Every keymap change makes each X client, this program's own toolkit included,
// reread the map: giving idle keycodes back in the middle of a session came as a burst of
// changes just when the user clicked again, and lost that click.

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quovel {

class X11Connection;

struct KeyPlace {
    KeyCode Code = 0;
    bool Shift = false;  // on the second level
};

class X11Keymap {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit X11Keymap(X11Connection& connection) : m_connection(connection) {}
    ~X11Keymap();
    X11Keymap(const X11Keymap&) = delete;
    X11Keymap& operator=(const X11Keymap&) = delete;

    // Rereads the map when it changed or the keyboard group is another; `lockedMods` are
    // the locked modifiers the target will see along with each key.
    bool Refresh(int group, unsigned lockedMods);
    std::optional<KeyPlace> Find(KeySym keysym) const;
    bool HasSpareKeycodes() const { return !m_slots.empty(); }

    // A keycode that types the keysym: a spare one already holding it, else the least
    // recently used spare one mapped to it now (waiting out a recent use if need be).
    KeyCode Borrow(KeySym keysym);
    // Records that the borrowed keycode was just pressed; its age counts from the next
    // Sent() or Borrow(), when the server has surely had the press.
    void Tapped(KeyCode code);
    // The presses recorded so far have been sent, and synchronised when that was asked.
    void Sent();
    // Gives every borrowed keycode back once the targets have had time to read it.
    void RestoreAll();
    TimePoint LastUse() const;

  private:
    struct Slot {
        KeyCode Code = 0;
        KeySym Held = NoSymbol;
        TimePoint Used{};
    };

    X11Connection& m_connection;
    std::unordered_map<KeySym, KeyPlace> m_places;
    std::vector<Slot> m_slots;
    std::vector<KeyCode> m_pending;  // pressed since the last synchronisation
    bool m_built = false;
    std::uint64_t m_builtAtChange = 0;
    int m_group = -1;
    unsigned m_mods = 0;
};

}  // namespace quovel
