#pragma once
// Where each keysym sits on the current keyboard map, and the spare keycodes the keystroke
// sender borrows for keysyms the map lacks. Includes Xlib: back-end use only.
//
// A borrowed keycode keeps its keysym until it is needed for another one or the sender
// ends. Every keymap change makes each X client, this program's own toolkit included,
// reread the map: giving idle keycodes back in the middle of a session came as a burst of
// changes just when the user clicked again, and lost that click.
//
// The keycodes lent are listed on the root window (_QUOVEL_LENT_KEYCODES) while they hold a
// keysym. A copy that ended without giving them back (killed, crashed) left them mapped, and
// they looked like keys of the keyboard: after one such end no spare keycode was left and
// every character off the map failed. The next copy takes the listed ones back as its own.

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/x11/x11_connection.h"

namespace quovel {

struct KeyPlace {
    KeyCode Code = 0;
    bool Shift = false;  // on the second level
};

class X11Keymap final : private X11Listener {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;
    // The clock by which a keycode's idle time is told; the steady clock but in tests.
    using TimeSource = std::function<TimePoint()>;

    X11Keymap(X11Connection& connection, TimeSource now);
    ~X11Keymap();
    X11Keymap(const X11Keymap&) = delete;
    X11Keymap& operator=(const X11Keymap&) = delete;

    // The keyboard's effective group and locked modifiers: asked of the server once, then
    // kept as it announces their changes. False when they cannot be read.
    bool State(int& group, unsigned& lockedMods);
    // This program has just changed them itself: the next State() asks again, since the
    // announcements of its own changes may still be on their way.
    void ForgetState() { m_stateKnown = false; }
    // Rereads the map when it changed or the keyboard group is another; `lockedMods` are
    // the locked modifiers the target will see along with each key.
    bool Refresh(int group, unsigned lockedMods);
    std::optional<KeyPlace> Find(KeySym keysym) const;
    bool HasSpareKeycodes() const { return !m_slots.empty(); }

    // A keycode that types the keysym: a spare one already holding it, else the least
    // recently used spare one mapped to it now, once its last use is long enough ago.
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
        std::uint64_t LastTap = 0;  // the number of the last tap on it, 0 for none
        unsigned long Target = 0;   // the active window at that tap
        bool FirstLend = false;     // lent for the first time, not tapped yet
    };

    void OnEvent(const XEvent& event) override;
    // The keycodes an earlier copy listed as lent, read once.
    std::vector<int> LentBefore();
    void PublishLent();
    // Whether the window that had the slot's last tap has surely looked it up, asking it
    // once for all the taps sent to it so far when that is not known yet.
    bool TargetHandled(const Slot& slot);
    // Waits until the client of the window has handled every event sent to it so far: a
    // client reads its events in order, so it has then looked up every key it was sent,
    // and a keycode it read may carry another keysym. A client that answers the window
    // manager's ping is pinged; any other is asked to redraw one pixel of the window, as
    // every X client does when told its contents are lost. False where it cannot be asked
    // (this program's own window, which cannot answer while we type) or gave no answer in
    // time; such a window is not asked again.
    bool TargetCaughtUp(unsigned long target);
    bool AnswersPing(unsigned long target);
    bool Redraws(unsigned long target);
    // Waits until the server has announced a borrowed keycode's new mapping to us (and so
    // to every client, ahead of any key event that follows), counted from `before`.
    void WaitForAnnouncement(std::uint64_t before);
    void SetBorrowed(unsigned keycode, bool borrowed);
    bool Borrowed(int keycode) const;
    // Lets the time until `ready` pass: for a target that cannot be asked, this is a wait
    // for the time alone, serving the connection meanwhile.
    void WaitUntil(TimePoint ready);

    X11Connection& m_connection;
    TimeSource m_now;
    int m_xkbEventBase = -1;
    bool m_stateKnown = false;
    int m_stateGroup = 0;
    unsigned m_stateLocked = 0;
    unsigned long m_stateAsked = 0;  // the request that read them: older news is passed over
    std::uint64_t m_keymapChanges = 0;
    std::uint64_t m_ownAnnouncements = 0;  // MappingNotify of a borrowed keycode
    unsigned long m_lentAtom = 0;
    unsigned long m_pingAtom = 0;
    unsigned long m_pongWindow = 0;  // the window whose answer is awaited
    long m_pingSerial = 0;
    bool m_ponged = false;
    int m_damageEventBase = -1;
    unsigned long m_redrawWindow = 0;  // the window whose redraw is awaited, at this point
    unsigned m_questions = 0;          // redraws asked for, which choose the pixel asked
    int m_redrawX = 0, m_redrawY = 0;
    int m_redrawMostWidth = 0, m_redrawMostHeight = 0;  // of a drawing that answers
    bool m_redrawn = false;
    std::uint64_t m_taps = 0;
    Slot m_lastFirstLend;  // the last keycode tapped after it was lent for the first time
    // Per window, the taps its client has been seen to handle; windows that gave no answer.
    std::unordered_map<unsigned long, std::uint64_t> m_handled;
    std::unordered_set<unsigned long> m_unanswering;
    bool m_lentRead = false;
    std::uint64_t m_borrowed[4] = {0, 0, 0, 0};  // keycodes whose own changes are no news
    std::unordered_map<KeySym, KeyPlace> m_places;
    std::vector<Slot> m_slots;
    std::vector<KeyCode> m_pending;  // pressed since the last synchronisation
    bool m_built = false;
    std::uint64_t m_builtAtChange = 0;
    int m_group = -1;
    unsigned m_mods = 0;
};

}  // namespace quovel
