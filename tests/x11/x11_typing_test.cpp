// Typing through XTest into real X clients: our own key-logging target and an xterm.
#include "x11_test_support.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace quovel::testing {
namespace {

constexpr unsigned kShift = ShiftMask, kCtrl = ControlMask, kAlt = Mod1Mask;

unsigned long Sym(char32_t c) {
    return c < 0x100 ? c : 0x01000000 | c;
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

TEST_F(Typing, TheFormThatDoesNotWaitTypesToo) {
    EXPECT_TRUE(m_keys->SendKeys("{END}", SendMode::NoWait));
    EXPECT_TRUE(WaitUntil([&] { return LoggedKeys(m_target) == std::vector{KeyLine(XK_End)}; }, 5s,
                          "End arrives"));
}

class XtermTyping : public X11Test {};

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
