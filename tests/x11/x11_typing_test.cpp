// Typing through XTest into real X clients: our own key-logging target and an xterm.
#include "platform/text.h"
#include "x11_test_support.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <sys/wait.h>
#include <unistd.h>

#include <memory>

namespace quovel::testing {
namespace {

constexpr unsigned kShift = ShiftMask, kCtrl = ControlMask, kAlt = Mod1Mask;

unsigned long Sym(char32_t c) {
    return c < 0x100 ? c : 0x01000000 | c;
}

std::string Utf8(char32_t c) {
    return EncodeUtf8(c);
}

// More distinct characters off the keymap than there are spare keycodes, some repeated.
constexpr std::u32string_view kManyOffTheKeymap =
    U"€é€èêëàâäîïôöùûüÿçñ¿¡þðæøåßÀÉÈÊËÎÏÔÖÙÛÜŸÇÑ€é€€€þþ";

// Every upper Latin-1 character with a keysym of its own, and the euro sign.
std::u32string UpperAnsi() {
    std::u32string upper;
    for (char32_t c = 0xA1; c <= 0xFF; ++c)
        if (c != 0xAD) upper += c;  // the soft hyphen types nothing
    return upper + U'€';
}

class Typing : public X11Test {
  protected:
    void SetUp() override {
        X11Test::SetUp();
        if (HasFatalFailure()) return;
        m_target = StartTarget({.Title = "Key log", .LogKeys = true});
        ASSERT_TRUE(m_windows->ActivateByTitle("Key log", ActivationWait::None));
    }

    // Sends, then waits until the target has logged `want.size()` keys past what it had.
    std::vector<std::string> Type(std::string_view keys, std::size_t count) {
        const std::size_t before = LoggedKeys(m_target).size();
        EXPECT_TRUE(m_keys->SendKeys(keys, SendMode::WaitUntilProcessed));
        EXPECT_TRUE(WaitUntil([&] { return LoggedKeys(m_target).size() >= before + count; }, 5s,
                              "the target logged the keys"));
        auto all = LoggedKeys(m_target);
        return {all.begin() + static_cast<long>(std::min(before, all.size())), all.end()};
    }

    std::vector<std::string> Expect(std::u32string_view text, unsigned state = 0) {
        std::vector<std::string> lines;
        for (char32_t c : text) lines.push_back(KeyLine(Sym(c), state));
        return lines;
    }

    Window m_target = 0;
    // The time by which a sender of the test's own tells how long a keycode has been idle.
    std::chrono::steady_clock::time_point m_now = std::chrono::steady_clock::now();
};

TEST_F(Typing, TypesCharactersOnAndOffTheKeymap) {
    struct Case {
        const char* keys;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"abc xyz", Expect(U"abc xyz")},
        {"A!Z", {KeyLine('A', kShift), KeyLine('!', kShift), KeyLine('Z', kShift)}},
        {"é¿þ€ÿ", Expect(U"é¿þ€ÿ")},
        {"x€y", {KeyLine('x'), KeyLine(Sym(U'€')), KeyLine('y')}},
        {"Ω中😀", Expect(U"Ω中😀")},
        {"€é€èêëàâäîïôöùûüÿçñ¿¡þðæøåßÀÉÈÊËÎÏÔÖÙÛÜŸÇÑ€é€€€þþ", Expect(kManyOffTheKeymap)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(Type(c.keys, c.want.size()), c.want);
    }
}

TEST_F(Typing, TypesNamedKeysAndChords) {
    struct Case {
        const char* keys;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"{ENTER}{TAB}{BKSP}", {KeyLine(XK_Return), KeyLine(XK_Tab), KeyLine(XK_BackSpace)}},
        {"{UP}{DOWN}{LEFT}{RIGHT}",
         {KeyLine(XK_Up), KeyLine(XK_Down), KeyLine(XK_Left), KeyLine(XK_Right)}},
        {"{HOME}{END}{PGUP}{PGDN}{INSERT}{DEL}{ESC}",
         {KeyLine(XK_Home), KeyLine(XK_End), KeyLine(XK_Prior), KeyLine(XK_Next),
          KeyLine(XK_Insert), KeyLine(XK_Delete), KeyLine(XK_Escape)}},
        {"{F1}{F5}{F12}{F16}", {KeyLine(XK_F1), KeyLine(XK_F5), KeyLine(XK_F12), KeyLine(XK_F16)}},
        {"~", {KeyLine(XK_Return)}},
        {"{BREAK}", {KeyLine(XK_Break)}},
        {"^a", {KeyLine('a', kCtrl)}},
        {"%x", {KeyLine('x', kAlt)}},
        {"+^a", {KeyLine('A', kShift | kCtrl)}},
        {"+{TAB}", {KeyLine(XK_ISO_Left_Tab, kShift)}},
        {"^%{DEL}", {KeyLine(XK_Delete, kCtrl | kAlt)}},
        {"^é", {KeyLine(Sym(U'é'), kCtrl)}},
        // Every modifier was released again: a plain key carries no state.
        {"q", {KeyLine('q')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(Type(c.keys, c.want.size()), c.want);
    }
}

TEST_F(Typing, CapsLockDoesNotInvertWhatIsTypedAndStaysOn) {
    XkbLockModifiers(m_probe, XkbUseCoreKbd, LockMask, LockMask);
    XSync(m_probe, False);
    EXPECT_EQ(Type("aB1é", 4), (std::vector<std::string>{KeyLine('a'), KeyLine('B', kShift),
                                                         KeyLine('1'), KeyLine(Sym(U'é'))}));
    XkbStateRec state{};
    XkbGetState(m_probe, XkbUseCoreKbd, &state);
    EXPECT_TRUE(state.locked_mods & LockMask);
    XkbLockModifiers(m_probe, XkbUseCoreKbd, LockMask, 0);
    XSync(m_probe, False);
}

TEST_F(Typing, ARejectedStringTypesNothing) {
    for (const char* bad : {"ab{NOSUCHKEY}", "{",
                            "a\x01"
                            "b"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(m_keys->SendKeys(bad, SendMode::WaitUntilProcessed));
    }
    // Only the sentinel arrives.
    EXPECT_EQ(Type("z", 1), Expect(U"z"));
    EXPECT_EQ(LoggedKeys(m_target), Expect(U"z"));
}

// A copy of the program that is killed leaves its lent keycodes mapped. The next copy took
// them for keys of the keyboard, found no spare keycode left, and failed every character
// off the map that the dead copy had not happened to leave behind.
TEST_F(Typing, KeycodesLeftLentByACopyThatDiedAreLentAgain) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Every spare keycode lent, then an end without giving them back, as a kill ends.
        auto connection = X11Connection::Open();
        if (!connection) _exit(2);
        std::string text;
        for (char32_t c : kManyOffTheKeymap) text += Utf8(c);
        auto* keys = new X11KeystrokeSender(*connection);
        _exit(keys->SendKeys(text, SendMode::WaitUntilProcessed) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first copy typed";
    ASSERT_TRUE(WaitUntil([&] { return LoggedKeys(m_target).size() >= kManyOffTheKeymap.size(); },
                          5s, "the first copy's keys arrived"));

    EXPECT_EQ(Type("Ω中", 2), Expect(U"Ω中"));
}

TEST_F(Typing, TheFormThatDoesNotWaitTypesToo) {
    EXPECT_TRUE(m_keys->SendKeys("{END}", SendMode::NoWait));
    EXPECT_TRUE(WaitUntil([&] { return LoggedKeys(m_target) == std::vector{KeyLine(XK_End)}; }, 5s,
                          "End arrives"));
}

// Each character a click of its own, the next one sent once the target has the previous
// one: many more distinct characters than there are spare keycodes, so that every keycode
// carries a new keysym again and again from one call of the sender to the next. (Sent
// without waiting, a plain Xlib client such as the key-logging target now and then reads
// a freshly mapped keycode as NoSymbol: its library drops a keymap change that arrives
// while it is fetching the previous one.)
template <typename ArrivedCount>
void ClickEach(KeystrokeSender& keys, std::u32string_view text, ArrivedCount arrived) {
    std::size_t before = arrived();
    for (char32_t c : text) {
        ASSERT_TRUE(keys.SendKeys(Utf8(c), SendMode::WaitUntilProcessed));
        ASSERT_TRUE(WaitUntil([&] { return arrived() > before; }, 5s, "the character arrived"));
        before = arrived();
    }
}

// Counts the keyboard map changes the server announces to a client of its own.
class KeymapChanges {
  public:
    KeymapChanges() : m_display(XOpenDisplay(nullptr)) {
        int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
        XkbQueryExtension(m_display, &opcode, &m_xkbEvent, &error, &major, &minor);
        XkbSelectEvents(m_display, XkbUseCoreKbd, XkbMapNotifyMask, XkbMapNotifyMask);
        XSync(m_display, False);
    }
    ~KeymapChanges() { XCloseDisplay(m_display); }
    KeymapChanges(const KeymapChanges&) = delete;
    KeymapChanges& operator=(const KeymapChanges&) = delete;

    int Count() {
        XSync(m_display, False);
        while (XPending(m_display) > 0) {
            XEvent e;
            XNextEvent(m_display, &e);
            if (e.type == m_xkbEvent &&
                reinterpret_cast<const XkbAnyEvent&>(e).xkb_type == XkbMapNotify)
                ++m_count;
        }
        return m_count;
    }
    Display* Dpy() const { return m_display; }

  private:
    Display* m_display;
    int m_xkbEvent = 0;
    int m_count = 0;
};

TEST_F(Typing, ABurstOfDistinctCharactersOffTheKeymapArrivesIntact) {
    const std::u32string upper = UpperAnsi();
    const auto want = Expect(upper);
    ClickEach(*m_keys, upper, [&] { return LoggedKeys(m_target).size(); });
    EXPECT_EQ(LoggedKeys(m_target), want);
}

// Each keymap change makes every X client reread the map and the window manager regrab its
// keys; under a stream of them the clicks on the keyboard itself arrived late. The sender
// tells idle time by a clock the test moves on, so that long pauses take no time.
TEST_F(Typing, ACharacterOffTheKeymapCostsOneKeymapChangeAtMost) {
    m_keys = std::make_unique<X11KeystrokeSender>(*m_connection, [this] { return m_now; });
    KeymapChanges changes;
    EXPECT_EQ(Type("é", 1), Expect(U"é"));
    const int one = changes.Count();  // the server may announce one change in parts
    ASSERT_GT(one, 0);
    EXPECT_EQ(Type("éé", 2), Expect(U"éé"));
    EXPECT_EQ(changes.Count(), one) << "typed again at once";
    m_now += 1h;
    EXPECT_EQ(Type("é", 1), Expect(U"é"));
    EXPECT_EQ(changes.Count(), one) << "typed again after an hour";

    // Each spare keycode has been idle for over a second when it is taken again: it is
    // mapped anew once, never given back in between.
    std::u32string burst;
    for (char32_t c : UpperAnsi())
        if (c != U'é' && burst.size() < 40 && XKeysymToKeycode(changes.Dpy(), Sym(c)) == 0)
            burst += c;
    for (char32_t c : burst) {
        m_now += 1100ms;
        EXPECT_EQ(Type(Utf8(c), 1), Expect(std::u32string(1, c)));
    }
    EXPECT_EQ(changes.Count(), one * static_cast<int>(1 + burst.size()));

    // Leaving, the sender gives every spare keycode back.
    m_keys.reset();
    changes.Count();
    EXPECT_EQ(XKeysymToKeycode(changes.Dpy(), Sym(U'€')), 0);
    EXPECT_EQ(XKeysymToKeycode(changes.Dpy(), Sym(U'é')), 0);
}

// A client far behind its key events that answers no ping: under load an xterm was more than
// a second late, and a keycode lent again by then reached it with the next round's keysym.
// The sender's clock runs an hour a call here, so that the time alone would let every
// keycode go at once: only the client's own answer keeps each keysym until it has read it.
TEST_F(Typing, AClientFarBehindGetsEveryCharacterOffTheKeymap) {
    const Window slow =
        StartTarget({.Title = "Slow log", .Flags = {"--slow", "40"}, .LogKeys = true});
    ASSERT_TRUE(m_windows->ActivateByTitle("Slow log", ActivationWait::None));
    m_keys = std::make_unique<X11KeystrokeSender>(*m_connection, [this] { return m_now += 1h; });
    std::u32string text;
    for (char32_t c = 0x100; c < 0x100 + 60; ++c) text += c;
    std::string keys;
    for (char32_t c : text) keys += Utf8(c);
    ASSERT_TRUE(m_keys->SendKeys(keys, SendMode::WaitUntilProcessed));
    ASSERT_TRUE(WaitUntil([&] { return LoggedKeys(slow).size() >= text.size(); }, 20s,
                          "the slow client logged every key"));
    EXPECT_EQ(LoggedKeys(slow), Expect(text));
}

class XtermTyping : public X11Test {};

TEST_F(XtermTyping, ABurstOfDistinctCharactersOffTheKeymapArrivesIntact) {
    const Window term = StartXtermSink("Burst sink");
    ASSERT_TRUE(m_windows->ActivateByTitle("Burst sink", ActivationWait::None));
    std::string want;
    for (char32_t c : UpperAnsi()) want += Utf8(c);
    ClickEach(*m_keys, UpperAnsi(), [&] { return SinkBytes(term).size(); });
    EXPECT_EQ(SinkBytes(term), want);
}

TEST_F(XtermTyping, TheTerminalReceivesTheExactBytes) {
    const Window term = StartXtermSink("Sink");
    ASSERT_TRUE(m_windows->ActivateByTitle("Sink", ActivationWait::None));
    std::string want;
    struct Case {
        const char* keys;
        const char* bytes;
    };
    const Case cases[] = {
        {"Hello, World!", "Hello, World!"},
        {"{ENTER}{TAB}{BKSP}", "\r\t\177"},
        {"é¿þ€ÿÀ", "é¿þ€ÿÀ"},
        {"^a^z", "\001\032"},
        {"{F1}{F5}{LEFT}{HOME}{DEL}", "\033OP\033[15~\033[D\033[H\033[3~"},
        {"&{~}{+}{%}{^}", "&~+%^"},
        // More distinct characters off the keymap than there are spare keycodes, repeated.
        {"€é€èêëàâäîïôöùûüÿçñ¿¡þðæøåßÀÉÈÊËÎÏÔÖÙÛÜŸÇÑ€é€€€þþ",
         "€é€èêëàâäîïôöùûüÿçñ¿¡þðæøåßÀÉÈÊËÎÏÔÖÙÛÜŸÇÑ€é€€€þþ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        want += c.bytes;
        EXPECT_TRUE(m_keys->SendKeys(c.keys, SendMode::WaitUntilProcessed));
        EXPECT_TRUE(WaitUntil([&] { return SinkBytes(term).size() >= want.size(); }, 5s,
                              "the bytes reach the file"));
        EXPECT_EQ(SinkBytes(term), want);
    }
}

}  // namespace
}  // namespace quovel::testing
