#include "platform/x11/x11_keymap.h"

#include <X11/extensions/Xdamage.h>

#include <algorithm>

#include "platform/x11/x11_ewmh.h"
#include "platform/x11/x11_focus.h"
#include "platform/x11/x11_properties.h"

namespace quovel {

namespace {

// A borrowed keycode keeps its keysym this long before it may carry another one, for a
// target that cannot be asked whether it has caught up (this program's own windows, a
// client that neither answers a ping nor redraws): it looks the keymap up only when it
// processes the key event. Time alone is no proof: under a busy loop on every processor an
// xterm has read its keys more than a second late. Only strings with more distinct
// characters off the map than there are spare keycodes ever wait: one pause per round.
constexpr auto kReuseGap = std::chrono::milliseconds(1000);
// Before the keycodes are given back at the end, the last keys' targets had all the
// typing's time to read them; this is for the very last ones.
constexpr auto kRestoreGap = std::chrono::milliseconds(200);
// Keycode 8 is the lowest a server may report; some clients ignore it.
constexpr int kLowestSpareKeycode = 9;
// How long a client's answer (to a ping, or its redraw) is awaited before the time alone
// decides.
constexpr auto kAnswerDeadline = std::chrono::seconds(5);
// How long a borrowed keycode's announcement is waited for; the server sends it at once,
// so this is only reached on a connection that is failing.
constexpr auto kAnnouncementDeadline = std::chrono::seconds(2);

struct KeyboardDeleter {
    void operator()(XkbDescPtr xkb) const noexcept { XkbFreeKeyboard(xkb, 0, True); }
};

}  // namespace

X11Keymap::X11Keymap(X11Connection& connection, TimeSource now)
    : m_connection(connection), m_now(std::move(now)) {
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(connection.Dpy(), &opcode, &m_xkbEventBase, &error, &major, &minor)) {
        m_xkbEventBase = -1;
    } else {
        XkbSelectEvents(connection.Dpy(), XkbUseCoreKbd,
                        XkbMapNotifyMask | XkbNewKeyboardNotifyMask,
                        XkbMapNotifyMask | XkbNewKeyboardNotifyMask);
        // Only what the sender needs: not every key press of the user, as the base
        // modifiers would be.
        constexpr unsigned long kStateDetails = XkbModifierLockMask | XkbGroupStateMask;
        XkbSelectEventDetails(connection.Dpy(), XkbUseCoreKbd, XkbStateNotify, kStateDetails,
                              kStateDetails);
    }
    int damageError = 0;
    if (!XDamageQueryExtension(connection.Dpy(), &m_damageEventBase, &damageError))
        m_damageEventBase = -1;
    m_lentAtom = XInternAtom(connection.Dpy(), "_QUOVEL_LENT_KEYCODES", False);
    m_pingAtom = XInternAtom(connection.Dpy(), "_NET_WM_PING", False);
    m_connection.Listen(*this);
}

X11Keymap::~X11Keymap() {
    RestoreAll();
    m_connection.Unlisten(*this);
}

void X11Keymap::OnEvent(const XEvent& event) {
    if (m_damageEventBase >= 0 && event.type == m_damageEventBase + XDamageNotify) {
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
        const XRectangle& a = damage.area;
        // Only a small drawing over the pixel answers: a window uncovered meanwhile is
        // redrawn at large, for an exposure that may have come before the keys.
        if (m_redrawWindow != 0 && damage.drawable == m_redrawWindow && m_redrawX >= a.x &&
            m_redrawX < a.x + a.width && m_redrawY >= a.y && m_redrawY < a.y + a.height &&
            a.width <= m_redrawMostWidth && a.height <= m_redrawMostHeight)
            m_redrawn = true;
    } else if (event.type == ClientMessage) {
        // A ping's answer comes back to the root window with the window and our serial.
        const XClientMessageEvent& message = event.xclient;
        if (m_pongWindow != 0 && message.message_type == m_connection.Atoms().WmProtocols &&
            message.format == 32 && static_cast<unsigned long>(message.data.l[0]) == m_pingAtom &&
            message.data.l[1] == m_pingSerial &&
            static_cast<unsigned long>(message.data.l[2]) == m_pongWindow)
            m_ponged = true;
    } else if (event.type == MappingNotify) {
        const XMappingEvent& mapping = event.xmapping;
        // The change of one borrowed keycode is our own doing, not a new map.
        const bool ours = mapping.request == MappingKeyboard && mapping.count == 1 &&
                          Borrowed(mapping.first_keycode);
        if (ours)
            ++m_ownAnnouncements;
        else
            ++m_keymapChanges;
    } else if (m_xkbEventBase >= 0 && event.type == m_xkbEventBase) {
        // A connection that uses XKB hears of map changes this way, the core
        // announcement aside.
        const auto& xkb = reinterpret_cast<const XkbAnyEvent&>(event);
        if (xkb.xkb_type == XkbMapNotify) {
            const auto& map = reinterpret_cast<const XkbMapNotifyEvent&>(event);
            const bool ours = map.num_key_syms == 1 && Borrowed(map.first_key_sym);
            if (ours)
                ++m_ownAnnouncements;
            else
                ++m_keymapChanges;
        } else if (xkb.xkb_type == XkbStateNotify) {
            const auto& state = reinterpret_cast<const XkbStateNotifyEvent&>(event);
            if (m_stateKnown && state.serial >= m_stateAsked) {
                m_stateGroup = state.group;
                m_stateLocked = state.locked_mods;
            }
        } else if (xkb.xkb_type == XkbNewKeyboardNotify) {
            ++m_keymapChanges;
        }
    }
}

void X11Keymap::SetBorrowed(unsigned keycode, bool borrowed) {
    if (keycode >= 256) return;
    const std::uint64_t bit = std::uint64_t{1} << (keycode % 64);
    if (borrowed)
        m_borrowed[keycode / 64] |= bit;
    else
        m_borrowed[keycode / 64] &= ~bit;
}

bool X11Keymap::Borrowed(int keycode) const {
    return keycode >= 0 && keycode < 256 && ((m_borrowed[keycode / 64] >> (keycode % 64)) & 1u);
}

std::vector<int> X11Keymap::LentBefore() {
    if (m_lentRead) return {};
    m_lentRead = true;
    XErrorTrap trap(m_connection);
    const auto lent =
        ReadProperty(m_connection.Dpy(), m_connection.Root(), m_lentAtom, XA_CARDINAL, 256);
    if (!lent || lent->Format != 8) return {};
    std::vector<int> codes;
    for (unsigned long i = 0; i < lent->Items; ++i) codes.push_back(lent->Data.get()[i]);
    return codes;
}

void X11Keymap::PublishLent() {
    std::vector<unsigned char> codes;
    for (const Slot& s : m_slots)
        if (s.Held != NoSymbol) codes.push_back(s.Code);
    Display* display = m_connection.Dpy();
    XErrorTrap trap(m_connection);
    if (codes.empty())
        XDeleteProperty(display, m_connection.Root(), m_lentAtom);
    else
        XChangeProperty(display, m_connection.Root(), m_lentAtom, XA_CARDINAL, 8, PropModeReplace,
                        codes.data(), static_cast<int>(codes.size()));
}

bool X11Keymap::TargetHandled(const Slot& slot) {
    if (slot.Target == 0) return false;
    const auto seen = m_handled.find(slot.Target);
    if (seen != m_handled.end() && seen->second >= slot.LastTap) return true;
    // One answer covers every tap sent before the question: asked once a round of
    // keycodes, not once a keycode.
    const std::uint64_t asked = m_taps;
    if (!TargetCaughtUp(slot.Target)) return false;
    if (m_handled.size() > 64) m_handled.clear();
    m_handled[slot.Target] = asked;
    return true;
}

bool X11Keymap::TargetCaughtUp(unsigned long target) {
    if (m_unanswering.count(target) != 0) return false;
    bool pings = false;
    {
        XErrorTrap trap(m_connection);
        // This program's own windows (the composer, a dialog) answer only once the typing
        // is over and their event loop runs again.
        if (OwnProcess(m_connection, target)) return false;
        const auto protocols =
            ReadIdList(m_connection.Dpy(), target, m_connection.Atoms().WmProtocols, XA_ATOM, 64);
        if (trap.Failed()) return false;
        pings = std::find(protocols.begin(), protocols.end(), m_pingAtom) != protocols.end();
    }
    if (pings) return AnswersPing(target);
    if (Redraws(target)) return true;
    // Not asked again: a window that draws nothing there would cost the deadline every
    // round of keycodes.
    if (m_unanswering.size() > 64) m_unanswering.clear();
    m_unanswering.insert(target);
    return false;
}

bool X11Keymap::AnswersPing(unsigned long target) {
    Display* display = m_connection.Dpy();
    // The answer is sent to the root window for its substructure's listeners.
    m_connection.Select(m_connection.Root(), *this, SubstructureNotifyMask);
    XEvent ping = {};
    ping.xclient.type = ClientMessage;
    ping.xclient.window = target;
    ping.xclient.message_type = m_connection.Atoms().WmProtocols;
    ping.xclient.format = 32;
    ping.xclient.data.l[0] = static_cast<long>(m_pingAtom);
    ping.xclient.data.l[1] = ++m_pingSerial;
    ping.xclient.data.l[2] = static_cast<long>(target);
    m_pongWindow = target;
    m_ponged = false;
    {
        XErrorTrap trap(m_connection);
        XSendEvent(display, target, False, NoEventMask, &ping);
        XFlush(display);
    }
    const bool answered = m_connection.WaitFor([&] { return m_ponged; },
                                               std::chrono::steady_clock::now() + kAnswerDeadline);
    m_pongWindow = 0;
    return answered;
}

bool X11Keymap::Redraws(unsigned long target) {
    if (m_damageEventBase < 0) return false;
    Display* display = m_connection.Dpy();
    Window drawn = target;
    int x = 0, y = 0;
    Damage damage = 0;
    {
        XErrorTrap trap(m_connection);
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, target, &attributes) ||
            attributes.map_state != IsViewable)
            return false;
        // A client may answer in parts, the rest of its drawing coming after the next
        // question: each question asks for a pixel the answer to the one before cannot
        // cover, a third of the target apart while an answer is at most a quarter of it.
        const int third = m_questions++ % 2 + 1;
        x = attributes.width * third / 3;
        y = attributes.height * third / 3;
        m_redrawMostWidth = std::max(1, attributes.width / 4);
        m_redrawMostHeight = std::max(1, attributes.height / 4);
        // The innermost window under that pixel is the one that draws there.
        for (int depth = 0; depth < 16; ++depth) {
            Window child = None, unused = None;
            int childX = 0, childY = 0;
            if (!XTranslateCoordinates(display, drawn, drawn, x, y, &childX, &childY, &child) ||
                child == None ||
                !XTranslateCoordinates(display, drawn, child, x, y, &childX, &childY, &unused))
                break;
            drawn = child;
            x = childX;
            y = childY;
        }
        damage = XDamageCreate(display, drawn, XDamageReportRawRectangles);
        // What the window drew before the question is read and passed over.
        XSync(display, False);
        if (trap.Failed()) return false;
    }
    m_connection.Pump();
    m_redrawWindow = drawn;
    m_redrawX = x;
    m_redrawY = y;
    m_redrawn = false;
    {
        XErrorTrap trap(m_connection);
        // A real exposure would also clear the pixel; this one only asks for it again.
        XEvent expose = {};
        expose.xexpose.type = Expose;
        expose.xexpose.window = drawn;
        expose.xexpose.x = x;
        expose.xexpose.y = y;
        expose.xexpose.width = 1;
        expose.xexpose.height = 1;
        expose.xexpose.count = 0;
        XSendEvent(display, drawn, False, ExposureMask, &expose);
        XFlush(display);
    }
    const bool answered = m_connection.WaitFor([&] { return m_redrawn; },
                                               std::chrono::steady_clock::now() + kAnswerDeadline);
    m_redrawWindow = 0;
    XErrorTrap trap(m_connection);
    XDamageDestroy(display, damage);
    XFlush(display);
    return answered;
}

void X11Keymap::WaitForAnnouncement(std::uint64_t before) {
    m_connection.WaitFor([&] { return m_ownAnnouncements != before; },
                         std::chrono::steady_clock::now() + kAnnouncementDeadline);
}

void X11Keymap::WaitUntil(TimePoint ready) {
    const auto left = ready - m_now();
    if (left <= TimePoint::duration::zero()) return;
    m_connection.WaitFor([] { return false; }, std::chrono::steady_clock::now() + left);
}

bool X11Keymap::State(int& group, unsigned& lockedMods) {
    m_connection.Pump();
    if (!m_stateKnown) {
        Display* display = m_connection.Dpy();
        XkbStateRec state{};
        const unsigned long asked = NextRequest(display);
        if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) return false;
        m_stateGroup = state.group;
        m_stateLocked = state.locked_mods;
        m_stateAsked = asked;
        m_stateKnown = m_xkbEventBase >= 0;
    }
    group = m_stateGroup;
    lockedMods = m_stateLocked;
    return true;
}

bool X11Keymap::Refresh(int group, unsigned lockedMods) {
    if (m_built && m_builtAtChange == m_keymapChanges && group == m_group && lockedMods == m_mods)
        return true;
    Display* display = m_connection.Dpy();
    std::unique_ptr<XkbDescRec, KeyboardDeleter> xkb(
        XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd));
    if (!xkb) return false;
    m_builtAtChange = m_keymapChanges;
    m_group = group;
    m_mods = lockedMods;
    m_places.clear();

    // Keycodes an earlier copy lent and never gave back are ours again, with whatever
    // keysym they still hold.
    for (const int code : LentBefore()) {
        if (code < xkb->min_key_code || code > xkb->max_key_code || code < kLowestSpareKeycode)
            continue;
        const int count = XkbKeyNumSyms(xkb.get(), code);
        const KeySym* syms = count > 0 ? XkbKeySymsPtr(xkb.get(), code) : nullptr;
        KeySym held = NoSymbol;
        bool single = true;
        for (int i = 0; i < count; ++i) {
            if (syms[i] == NoSymbol) continue;
            if (held != NoSymbol && syms[i] != held) single = false;
            held = syms[i];
        }
        const bool known = std::any_of(m_slots.begin(), m_slots.end(),
                                       [&](const Slot& s) { return s.Code == code; });
        if (single && !known) m_slots.push_back({static_cast<KeyCode>(code), held, {}});
    }

    auto isSlot = [&](int code) {
        return std::any_of(m_slots.begin(), m_slots.end(),
                           [&](const Slot& s) { return s.Code == code; });
    };
    std::vector<Slot> slots;
    for (int code = std::max<int>(xkb->min_key_code, kLowestSpareKeycode);
         code <= xkb->max_key_code; ++code) {
        const int count = XkbKeyNumSyms(xkb.get(), code);
        const KeySym* syms = count > 0 ? XkbKeySymsPtr(xkb.get(), code) : nullptr;
        auto own = std::find_if(m_slots.begin(), m_slots.end(),
                                [&](const Slot& s) { return s.Code == code; });
        const bool onlyOurs =
            own != m_slots.end() && std::all_of(syms, syms + count, [&](KeySym k) {
                return k == NoSymbol || k == own->Held;
            });
        const bool empty = std::all_of(syms, syms + count, [](KeySym k) { return k == NoSymbol; });
        if (onlyOurs || (empty && !isSlot(code))) {
            slots.push_back(onlyOurs ? *own : Slot{static_cast<KeyCode>(code), NoSymbol, {}});
            continue;
        }
        if (own != m_slots.end()) SetBorrowed(code, false);
    }
    m_slots = std::move(slots);
    for (const Slot& s : m_slots) SetBorrowed(s.Code, true);

    // First level before second, lower keycodes first, as a physical keyboard offers them.
    for (const bool shift : {false, true}) {
        for (int code = xkb->min_key_code; code <= xkb->max_key_code; ++code) {
            if (isSlot(code) || XkbKeyNumSyms(xkb.get(), code) == 0) continue;
            unsigned modsOut = 0;
            KeySym keysym = NoSymbol;
            const unsigned state = XkbBuildCoreState(lockedMods | (shift ? ShiftMask : 0), group);
            if (XkbTranslateKeyCode(xkb.get(), static_cast<KeyCode>(code), state, &modsOut,
                                    &keysym) &&
                keysym != NoSymbol)
                m_places.emplace(keysym, KeyPlace{static_cast<KeyCode>(code), shift});
        }
    }
    m_built = true;
    return true;
}

std::optional<KeyPlace> X11Keymap::Find(KeySym keysym) const {
    const auto it = m_places.find(keysym);
    if (it == m_places.end()) return std::nullopt;
    return it->second;
}

KeyCode X11Keymap::Borrow(KeySym keysym) {
    if (m_slots.empty()) return 0;
    for (const Slot& s : m_slots)
        if (s.Held == keysym) return s.Code;
    auto slot = std::min_element(m_slots.begin(), m_slots.end(),
                                 [](const Slot& a, const Slot& b) { return a.Used < b.Used; });
    Display* display = m_connection.Dpy();
    if (slot->Held != NoSymbol) {
        XSync(display, False);
        Sent();
        // The target looks a key's keysym up when it handles the key, which a busy machine
        // puts off for long: the target is asked whether it has, and one that cannot be
        // asked is given the time.
        if (!TargetHandled(*slot)) WaitUntil(slot->Used + kReuseGap);
    } else if (m_lastFirstLend.LastTap != 0) {
        // A keycode that was empty when a client read the map is not taken up reliably by
        // a plain Xlib client that reads the map changes of a burst while it is still
        // fetching an earlier one: it looked such keys up as NoSymbol. Each spare keycode
        // is lent for the first time only once the target has handled the one before, a
        // wait of at most one answer a spare keycode in the program's life.
        XSync(display, False);
        Sent();
        (void)TargetHandled(m_lastFirstLend);
    }
    KeySym levels[2] = {keysym, keysym};
    const std::uint64_t announcedBefore = m_ownAnnouncements;
    {
        XErrorTrap trap(m_connection);
        XChangeKeyboardMapping(display, slot->Code, 2, levels, 1);
        XSync(display, False);
        if (trap.Failed()) return 0;
    }
    const bool wasEmpty = slot->Held == NoSymbol;
    slot->Held = keysym;
    slot->FirstLend = wasEmpty;
    const KeyCode code = slot->Code;
    if (wasEmpty) PublishLent();
    // The key is pressed only after the change is announced: the announcement is what
    // makes a client drop the map it holds before it reads this key's event.
    WaitForAnnouncement(announcedBefore);
    return code;
}

void X11Keymap::Tapped(KeyCode code) {
    const auto now = m_now();
    const unsigned long target = m_connection.Ewmh().ActiveWindow().value_or(0);
    ++m_taps;
    for (Slot& s : m_slots) {
        if (s.Code != code) continue;
        s.Used = now;
        s.LastTap = m_taps;
        s.Target = target;
        if (s.FirstLend) m_lastFirstLend = s;
        s.FirstLend = false;
    }
    if (std::find(m_pending.begin(), m_pending.end(), code) == m_pending.end())
        m_pending.push_back(code);
}

void X11Keymap::Sent() {
    if (m_pending.empty()) return;
    const auto now = m_now();
    for (Slot& s : m_slots)
        if (std::find(m_pending.begin(), m_pending.end(), s.Code) != m_pending.end()) s.Used = now;
    m_pending.clear();
}

X11Keymap::TimePoint X11Keymap::LastUse() const {
    TimePoint last{};
    for (const Slot& s : m_slots) last = std::max(last, s.Used);
    return last;
}

void X11Keymap::RestoreAll() {
    std::vector<KeyCode> given;
    for (Slot& s : m_slots) {
        if (s.Held == NoSymbol) continue;
        s.Held = NoSymbol;
        given.push_back(s.Code);
    }
    if (given.empty()) return;
    Display* display = m_connection.Dpy();
    XSync(display, False);
    WaitUntil(LastUse() + kRestoreGap);

    // One request per run of neighbouring keycodes: each request is a keymap change that
    // every client and the window manager handle in turn.
    std::sort(given.begin(), given.end());
    XErrorTrap trap(m_connection);
    for (std::size_t first = 0, end = 0; first < given.size(); first = end) {
        for (end = first + 1; end < given.size() && given[end] == given[end - 1] + 1;) ++end;
        std::vector<KeySym> none(end - first, NoSymbol);
        XChangeKeyboardMapping(display, given[first], 1, none.data(),
                               static_cast<int>(end - first));
    }
    PublishLent();
    XSync(display, False);
}

}  // namespace quovel
