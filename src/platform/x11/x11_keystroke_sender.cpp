#include "platform/x11/x11_keystroke_sender.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <utility>

#include "platform/keystring.h"
#include "platform/x11/x11_keymap.h"
#include "platform/x11/x11_properties.h"

namespace quovel {

namespace {

KeySym NamedKeySym(NamedKey key) {
    switch (key) {
        case NamedKey::Enter:
            return XK_Return;
        case NamedKey::Backspace:
            return XK_BackSpace;
        case NamedKey::Break:
            return XK_Break;
        case NamedKey::CapsLock:
            return XK_Caps_Lock;
        case NamedKey::Delete:
            return XK_Delete;
        case NamedKey::Down:
            return XK_Down;
        case NamedKey::End:
            return XK_End;
        case NamedKey::Escape:
            return XK_Escape;
        case NamedKey::Help:
            return XK_Help;
        case NamedKey::Home:
            return XK_Home;
        case NamedKey::Insert:
            return XK_Insert;
        case NamedKey::Left:
            return XK_Left;
        case NamedKey::NumLock:
            return XK_Num_Lock;
        case NamedKey::PageDown:
            return XK_Next;
        case NamedKey::PageUp:
            return XK_Prior;
        case NamedKey::PrintScreen:
            return XK_Print;
        case NamedKey::Right:
            return XK_Right;
        case NamedKey::ScrollLock:
            return XK_Scroll_Lock;
        case NamedKey::Tab:
            return XK_Tab;
        case NamedKey::Up:
            return XK_Up;
        default:
            break;
    }
    const int function = static_cast<int>(key) - static_cast<int>(NamedKey::F1);
    if (function >= 0 && function < 16) return XK_F1 + static_cast<KeySym>(function);
    return NoSymbol;
}

// The keysym that types a character; NoSymbol for a control character without a key.
KeySym CharacterKeySym(char32_t c) {
    switch (c) {
        case U'\r':
        case U'\n':
            return XK_Return;
        case U'\t':
            return XK_Tab;
        case U'\b':
            return XK_BackSpace;
        case 0x1B:
            return XK_Escape;
        case 0x7F:
            return XK_Delete;
        default:
            break;
    }
    if (c < 0x20 || (c >= 0x80 && c < 0xA0) || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return NoSymbol;
    if (c < 0x100) return static_cast<KeySym>(c);
    return 0x01000000 | static_cast<KeySym>(c);
}

struct PlannedStroke {
    Modifiers Held;
    KeySym Sym = NoSymbol;
    std::optional<KeyPlace> Place;  // none: borrow a spare keycode
};

struct ModifierKeys {
    KeyCode Shift = 0, Control = 0, Alt = 0;
};

class CapsLockReleased {
  public:
    CapsLockReleased(Display* display, X11Keymap& keymap, bool locked)
        : m_display(display), m_keymap(keymap), m_locked(locked) {
        if (m_locked) XkbLockModifiers(m_display, XkbUseCoreKbd, LockMask, 0);
    }
    ~CapsLockReleased() {
        if (!m_locked) return;
        XkbLockModifiers(m_display, XkbUseCoreKbd, LockMask, LockMask);
        m_keymap.ForgetState();
    }
    CapsLockReleased(const CapsLockReleased&) = delete;
    CapsLockReleased& operator=(const CapsLockReleased&) = delete;

  private:
    Display* m_display;
    X11Keymap& m_keymap;
    bool m_locked;
};

}  // namespace

X11KeystrokeSender::X11KeystrokeSender(X11Connection& connection, TimeSource now)
    : m_connection(connection), m_keymap(std::make_unique<X11Keymap>(connection, std::move(now))) {
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    m_haveXTest =
        XTestQueryExtension(connection.Dpy(), &eventBase, &errorBase, &major, &minor) != 0;
}

X11KeystrokeSender::~X11KeystrokeSender() = default;

Result<> X11KeystrokeSender::Send(const std::vector<KeyStroke>& strokes, SendMode mode) {
    // A failure of no one stroke has the position past the last, and reads on its own.
    const std::size_t none = strokes.size();
    if (!m_haveXTest)
        return Failure{"anything: the X server offers no way to type (no XTEST extension)", none};
    Display* display = m_connection.Dpy();
    m_connection.Pump();

    int group = 0;
    unsigned locked = 0;
    if (!m_keymap->State(group, locked))
        return Failure{"this text: the keyboard state cannot be read from the X server", none};
    const bool capsLocked = (locked & LockMask) != 0;
    const unsigned otherLocked = locked & ~static_cast<unsigned>(LockMask);
    if (!m_keymap->Refresh(group, otherLocked))
        return Failure{"this text: the keyboard map cannot be read from the X server", none};

    // The whole string is resolved before anything is typed: a string that cannot be typed
    // types nothing.
    std::vector<PlannedStroke> plan;
    plan.reserve(strokes.size());
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        const KeyStroke& stroke = strokes[i];
        PlannedStroke p;
        p.Held = stroke.Held;
        p.Sym = std::holds_alternative<char32_t>(stroke.Key)
                    ? CharacterKeySym(std::get<char32_t>(stroke.Key))
                    : NamedKeySym(std::get<NamedKey>(stroke.Key));
        if (p.Sym == NoSymbol) return Failure{"no key of the X keyboard types it", i};
        p.Place = m_keymap->Find(p.Sym);
        if (!p.Place && !m_keymap->HasSpareKeycodes())
            return Failure{"it is not on the keyboard map, and no free key code is left to lend it",
                           i};
        plan.push_back(p);
    }
    auto modifier = [&](KeySym first, KeySym second) -> KeyCode {
        if (auto place = m_keymap->Find(first); place && !place->Shift) return place->Code;
        if (auto place = m_keymap->Find(second); place && !place->Shift) return place->Code;
        return 0;
    };
    const ModifierKeys mods{modifier(XK_Shift_L, XK_Shift_R), modifier(XK_Control_L, XK_Control_R),
                            modifier(XK_Alt_L, XK_Alt_R)};
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const PlannedStroke& p = plan[i];
        const bool shift = p.Held.Shift || (p.Place && p.Place->Shift);
        if (shift && !mods.Shift) return Failure{"the keyboard map has no Shift key", i};
        if (p.Held.Ctrl && !mods.Control) return Failure{"the keyboard map has no Ctrl key", i};
        if (p.Held.Alt && !mods.Alt) return Failure{"the keyboard map has no Alt key", i};
    }

    // A string that presses Caps Lock itself means to change it; otherwise Caps Lock is
    // released while typing and locked again afterwards.
    const bool togglesCapsLock = std::any_of(
        plan.begin(), plan.end(), [](const PlannedStroke& p) { return p.Sym == XK_Caps_Lock; });
    std::optional<Failure> failure;
    XErrorTrap trap(m_connection);
    {
        CapsLockReleased capsReleased(display, *m_keymap, capsLocked && !togglesCapsLock);
        auto key = [&](KeyCode code, bool down) {
            XTestFakeKeyEvent(display, code, down, CurrentTime);
        };
        for (std::size_t i = 0; i < plan.size(); ++i) {
            const PlannedStroke& p = plan[i];
            const KeyCode code = p.Place ? p.Place->Code : m_keymap->Borrow(p.Sym);
            if (code == 0) {
                failure = Failure{"the X server refused to lend it a key code", i};
                break;
            }
            std::array<KeyCode, 3> held{};
            std::size_t count = 0;
            if (p.Held.Shift || (p.Place && p.Place->Shift)) held[count++] = mods.Shift;
            if (p.Held.Ctrl) held[count++] = mods.Control;
            if (p.Held.Alt) held[count++] = mods.Alt;
            for (std::size_t i = 0; i < count; ++i) key(held[i], true);
            key(code, true);
            key(code, false);
            for (std::size_t i = count; i-- > 0;) key(held[i], false);
            if (!p.Place) m_keymap->Tapped(code);
        }
    }
    // Waiting means the server has handled every key (Failed() synchronises); otherwise
    // the keys are only sent on their way.
    if (mode == SendMode::WaitUntilProcessed) {
        if (trap.Failed() && !failure)
            failure = Failure{"all of this text: the X server refused one of its keys", none};
    } else {
        XFlush(display);
    }
    m_keymap->Sent();
    // A lock key typed changes the locked state; its announcement may come after the next
    // string starts.
    if (std::any_of(plan.begin(), plan.end(), [](const PlannedStroke& p) {
            return p.Sym == XK_Caps_Lock || p.Sym == XK_Num_Lock || p.Sym == XK_Scroll_Lock;
        }))
        m_keymap->ForgetState();
    if (failure) return *failure;
    return {};
}

}  // namespace quovel
