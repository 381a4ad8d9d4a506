#pragma once
// Where each keysym sits on the current keyboard map, and the spare keycodes the keystroke
// sender borrows for keysyms the map lacks. Includes Xlib: back-end use only.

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

    // A keycode that types the keysym: a spare one already holding it, else a free or
    // long-unused spare one mapped to it now (waiting out a recent use if all are busy).
    KeyCode Borrow(KeySym keysym);
    // Records that the borrowed keycode was just pressed.
    void MarkUsed(KeyCode code, TimePoint when);
    // Gives back borrowed keycodes not used for `idle`, except those holding a keysym in
    // `keep`; with `idle` zero, waits until every target has had time to read them.
    void RestoreIdle(std::chrono::milliseconds idle, const std::vector<KeySym>& keep);
    TimePoint LastUse() const;

  private:
    struct Slot {
        KeyCode Code = 0;
        KeySym Held = NoSymbol;
        TimePoint Used{};
    };
    void Restore(Slot& slot);

    X11Connection& m_connection;
    std::unordered_map<KeySym, KeyPlace> m_places;
    std::vector<Slot> m_slots;
    bool m_built = false;
    std::uint64_t m_builtAtChange = 0;
    int m_group = -1;
    unsigned m_mods = 0;
};

}  // namespace quovel
