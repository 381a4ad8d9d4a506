// Foreground window, titles, activation, the pointer and change notifications, against
// openbox and real X clients.
#include "x11_test_support.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace quovel::testing {
namespace {

using Backend = X11Test;

WindowHandle H(Window w) {
    return static_cast<WindowHandle>(w);
}

TEST_F(Backend, ForegroundFollowsActivationByTitle) {
    ASSERT_TRUE(m_haveWm);
    const Window first = StartTarget({.Title = "First window"});
    const Window second = StartTarget({.Title = "Second window"});
    ASSERT_TRUE(m_windows->ActivateByTitle("First window", ActivationWait::None));
    EXPECT_EQ(m_windows->ForegroundWindow(), H(first));
    ASSERT_TRUE(m_windows->ActivateByTitle("Second window", ActivationWait::UntilOwnWindowHandled));
    EXPECT_EQ(m_windows->ForegroundWindow(), H(second));
    // Asking for the active one again succeeds without changing anything.
    EXPECT_TRUE(m_windows->ActivateByTitle("Second window", ActivationWait::None));
    EXPECT_EQ(m_windows->ForegroundWindow(), H(second));
}

TEST_F(Backend, ForegroundLeavesAClosedWindow) {
    const Window only = StartTarget({.Title = "Lonely"});
    ASSERT_TRUE(m_windows->ActivateByTitle("Lonely", ActivationWait::None));
    Stop(only);
    EXPECT_TRUE(WaitUntil([&] { return m_windows->ForegroundWindow() != H(only); }, 5s,
                          "the closed window is no longer in front"))
        << std::hex << m_windows->ForegroundWindow() << " " << only;
}

// The window the window manager names active, as the test's own connection reads it.
Window ActiveOnProbe(Display* probe) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    Window active = 0;
    if (XGetWindowProperty(probe, DefaultRootWindow(probe),
                           XInternAtom(probe, "_NET_ACTIVE_WINDOW", False), 0, 1, False, XA_WINDOW,
                           &type, &format, &items, &after, &data) == Success &&
        data && items == 1)
        active = *reinterpret_cast<Window*>(data);
    if (data) XFree(data);
    return active;
}

// A client chooses the ids of its windows itself: one that destroys its window and creates
// the next under the same id stands for any new window that gets a closed one's id (the
// server hands a new client the id range of one that left). The new window is a window in
// front like any other, never the closed one.
TEST_F(Backend, AWindowUnderTheIdOfAClosedOneComesToTheFront) {
    ASSERT_TRUE(m_haveWm);
    xcb_connection_t* client = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(client), 0);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(client)).data;
    const xcb_window_t id = xcb_generate_id(client);
    const auto create = [&](const std::string& title) {
        xcb_create_window(client, XCB_COPY_FROM_PARENT, id, screen->root, 0, 0, 300, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_change_property(client, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(title.size()), title.data());
        xcb_map_window(client, id);
        free(xcb_get_input_focus_reply(client, xcb_get_input_focus(client), nullptr));
    };
    create("First life");
    ASSERT_TRUE(WaitUntil([&] { return m_windows->ForegroundWindow() == H(id); }, 5s,
                          "the first window in front"));

    xcb_destroy_window(client, id);
    create("Second life");
    // Only the test's own connection watches the window manager catch up, so that the back
    // end meets the destruction and the new window under the same id at once, as a
    // tracking tick that comes later does.
    ASSERT_TRUE(WaitUntil(
        [&] {
            XWindowAttributes attributes;
            return ActiveOnProbe(m_probe) == id && WindowManagerCaughtUp() &&
                   XGetWindowAttributes(m_probe, id, &attributes) &&
                   attributes.map_state == IsViewable;
        },
        5s, "the window manager has made the new window active"));
    EXPECT_TRUE(WaitUntil([&] { return m_windows->ForegroundWindow() == H(id); }, 2s,
                          "the window under the used id in front"));
    EXPECT_EQ(m_windows->WindowTitle(H(id)), "Second life");
    xcb_disconnect(client);
}

TEST_F(Backend, ReadsTitlesInEveryEncoding) {
    const std::string longTitle = [] {
        std::string t;
        for (int i = 0; i < 300; ++i) t += (i % 2) ? "é" : "a";
        return t;
    }();
    std::string cut;
    for (int i = 0; i < 253; ++i) cut += (i % 2) ? "é" : "a";

    struct Case {
        const char* what;
        TargetOptions options;
        std::string want;
    };
    const Case cases[] = {
        {"UTF-8 _NET_WM_NAME", {.Title = "Ünïcode – € 中"}, "Ünïcode – € 中"},
        {"Latin-1 WM_NAME only", {.Flags = {"--latin1-name", "Café crème"}}, "Café crème"},
        {"300 characters", {.Title = longTitle}, cut},
        {"no name at all", {.Flags = {"--no-name"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Window w = StartTarget(c.options);
        EXPECT_EQ(m_windows->WindowTitle(H(w)), c.want);
    }
    EXPECT_EQ(m_windows->WindowTitle(0), "");
}

// Titles are kept between reads; a new title or a closed window must show at once.
TEST_F(Backend, ATitleChangedOrGoneIsReadAfresh) {
    const Window w = StartTarget({.Title = "First"});
    EXPECT_EQ(m_windows->WindowTitle(H(w)), "First");
    EXPECT_EQ(m_windows->WindowTitle(H(w)), "First");

    const Atom netName = XInternAtom(m_probe, "_NET_WM_NAME", False);
    const std::string second = "Zweite Überschrift";
    XChangeProperty(m_probe, w, netName, XInternAtom(m_probe, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(second.data()),
                    static_cast<int>(second.size()));
    XSync(m_probe, False);
    EXPECT_TRUE(WaitUntil([&] { return m_windows->WindowTitle(H(w)) == second; }, 2s,
                          "the new title is read"));
    EXPECT_TRUE(m_windows->ActivateByTitle(second, ActivationWait::None));

    // Without _NET_WM_NAME the legacy name counts again.
    XDeleteProperty(m_probe, w, netName);
    XStoreName(m_probe, w, "Legacy");
    XSync(m_probe, False);
    EXPECT_TRUE(WaitUntil([&] { return m_windows->WindowTitle(H(w)) == "Legacy"; }, 2s,
                          "the legacy name is read"));

    Stop(w);
    ASSERT_TRUE(WaitUntil([&] { return !Listed(w); }, 5s, "the window is gone"));
    EXPECT_EQ(m_windows->WindowTitle(H(w)), "");
    EXPECT_FALSE(m_windows->ActivateByTitle("Legacy", ActivationWait::None));
}

TEST_F(Backend, ReadsTheLatin1TitleOfAnXterm) {
    const Window term = StartXtermSink("Café");
    EXPECT_EQ(m_windows->WindowTitle(H(term)), "Café");
    EXPECT_TRUE(m_windows->ActivateByTitle("Café", ActivationWait::None));
    EXPECT_EQ(m_windows->ForegroundWindow(), H(term));
}

TEST_F(Backend, AVanishedWindowIsAnOrdinaryFailure) {
    const Window gone = StartTarget({.Title = "Soon gone", .Flags = {"--desktop"}});
    Stop(gone);
    ASSERT_TRUE(WaitUntil([&] { return !Listed(gone); }, 5s, "the window is gone"));
    EXPECT_EQ(m_windows->WindowTitle(H(gone)), "");
    EXPECT_FALSE(m_windows->IsDesktopWindow(H(gone)));
    EXPECT_EQ(m_events->IsTopmost(H(gone)), std::nullopt);
    m_windows->SetActiveWindow(H(gone));
    m_events->WatchWindow(H(gone));
    (void)m_events->TakeChanges();
    m_events->WatchWindow(0);
    EXPECT_FALSE(m_windows->ActivateByTitle("Soon gone", ActivationWait::None));
    // The connection still works after the errors.
    const Window alive = StartTarget({.Title = "Still here"});
    EXPECT_EQ(m_windows->WindowTitle(H(alive)), "Still here");
}

TEST_F(Backend, TellsTheDesktopWindow) {
    const Window desktop = StartTarget({.Title = "Desk", .Flags = {"--desktop"}});
    const Window normal = StartTarget({.Title = "Normal"});
    EXPECT_TRUE(m_windows->IsDesktopWindow(H(desktop)));
    EXPECT_FALSE(m_windows->IsDesktopWindow(H(normal)));
    EXPECT_FALSE(m_windows->IsDesktopWindow(0));
}

TEST_F(Backend, ActivationMatchesTheWholeTitleOnly) {
    ASSERT_TRUE(m_haveWm);
    const Window other = StartTarget({.Title = "Other – ünï €"});
    const Window home = StartTarget({.Title = "Home"});
    ASSERT_TRUE(m_windows->ActivateByTitle("Home", ActivationWait::None));
    struct Case {
        std::string title;
        bool found;
    };
    const Case cases[] = {
        {"", false},
        {"Other", false},
        {"Other – ünï", false},
        {"other – ünï €", false},
        {"No such window", false},
        {"Other – ünï € ", false},
        {"Other – ünï €", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(m_windows->ActivateByTitle(c.title, ActivationWait::None), c.found);
        EXPECT_EQ(m_windows->ForegroundWindow(), H(c.found ? other : home));
    }
    // The legacy WM_NAME of a window with _NET_WM_NAME is not its title.
    EXPECT_FALSE(m_windows->ActivateByTitle("legacy name", ActivationWait::None));
}

TEST_F(Backend, SameTitlePrefersTheActiveWindowElseTheTopmost) {
    ASSERT_TRUE(m_haveWm);
    const Window lower = StartTarget({.Title = "Twin"});
    const Window upper = StartTarget({.Title = "Twin"});
    const Window third = StartTarget({.Title = "Third"});
    // The active twin stays.
    m_windows->SetActiveWindow(H(lower));
    ASSERT_TRUE(WaitUntil([&] { return m_windows->ForegroundWindow() == H(lower); }, 2s,
                          "the lower twin is active"));
    EXPECT_TRUE(m_windows->ActivateByTitle("Twin", ActivationWait::None));
    EXPECT_EQ(m_windows->ForegroundWindow(), H(lower));
    // Neither twin active: the one higher in the stacking order wins.
    ASSERT_TRUE(m_windows->ActivateByTitle("Third", ActivationWait::None));
    const auto stack = Stacking();
    const auto position = [&](Window w) { return std::find(stack.begin(), stack.end(), w); };
    const Window higher = position(lower) > position(upper) ? lower : upper;
    EXPECT_TRUE(m_windows->ActivateByTitle("Twin", ActivationWait::None));
    EXPECT_EQ(m_windows->ForegroundWindow(), H(higher));
    (void)third;
}

TEST_F(Backend, AWindowThatNeverTakesTheFocusIsRaisedInstead) {
    ASSERT_TRUE(m_haveWm);
    const Window keyboard = StartTarget({.Title = "Quovel", .Flags = {"--no-focus"}});
    const Window app = StartTarget({.Title = "Application"});
    ASSERT_TRUE(m_windows->ActivateByTitle("Application", ActivationWait::None));
    ASSERT_EQ(Stacking().back(), app);
    EXPECT_TRUE(m_windows->ActivateByTitle("Quovel", ActivationWait::None));
    EXPECT_TRUE(
        WaitUntil([&] { return Stacking().back() == keyboard; }, 2s, "the keyboard is on top"));
    EXPECT_EQ(m_windows->ForegroundWindow(), H(app));
}

TEST_F(Backend, ReportsPointerButtonsAndPosition) {
    // Over a client window: a right click on the root would open the window manager's
    // menu, which grabs the keyboard.
    const Window target = StartTarget({.Title = "Under the pointer"});
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(m_probe, target, DefaultRootWindow(m_probe), 20, 20, &x, &y, &child);
    XTestFakeMotionEvent(m_probe, 0, x, y, CurrentTime);
    XSync(m_probe, False);
    EXPECT_TRUE(WaitUntil(
        [&] {
            const auto p = m_windows->CursorPos();
            return p.X == x && p.Y == y;
        },
        2s, "the pointer is over the target"));
    struct Case {
        unsigned button;
        MouseButton which;
    };
    for (const Case c : {Case{1, MouseButton::Left}, Case{3, MouseButton::Right}}) {
        // The window manager's click-to-focus grab may hold the pointer's events a moment.
        SCOPED_TRACE(c.button);
        XTestFakeButtonEvent(m_probe, c.button, True, CurrentTime);
        XSync(m_probe, False);
        EXPECT_TRUE(WaitUntil([&] { return m_windows->MouseButtonDown(c.which); }, 2s, "down"));
        XTestFakeButtonEvent(m_probe, c.button, False, CurrentTime);
        XSync(m_probe, False);
        EXPECT_TRUE(WaitUntil([&] { return !m_windows->MouseButtonDown(c.which); }, 2s, "up"));
    }
}

void SetAbove(Display* display, Window window, bool above) {
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = above ? 1 : 0;
    e.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_ABOVE", False));
    e.xclient.data.l[3] = 2;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(display);
}

bool Readable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, timeoutMs) > 0;
}

TEST_F(Backend, NotifiesForegroundAndWatchedWindowChanges) {
    ASSERT_TRUE(m_haveWm);
    const Window keyboard = StartTarget({.Title = "Keyboard", .Flags = {"--no-focus"}});
    const Window a = StartTarget({.Title = "Alpha"});
    StartTarget({.Title = "Beta"});
    ASSERT_TRUE(m_windows->ActivateByTitle("Beta", ActivationWait::None));
    m_events->WatchWindow(H(keyboard));
    while (m_events->TakeChanges()) {
    }

    // Another window comes to the front.
    ASSERT_TRUE(m_windows->ActivateByTitle("Alpha", ActivationWait::None));
    EXPECT_TRUE(Readable(m_events->Descriptor(), 2000));
    EXPECT_TRUE(m_events->TakeChanges());
    EXPECT_FALSE(m_events->TakeChanges());

    // The keyboard enters and leaves the topmost band.
    EXPECT_EQ(m_events->IsTopmost(H(keyboard)), false);
    SetAbove(m_probe, keyboard, true);
    EXPECT_TRUE(WaitUntil([&] { return m_events->TakeChanges(); }, 2s, "a state change"));
    EXPECT_TRUE(WaitUntil([&] { return m_events->IsTopmost(H(keyboard)) == true; }, 2s,
                          "the keyboard is topmost"));
    SetAbove(m_probe, keyboard, false);
    EXPECT_TRUE(WaitUntil([&] { return m_events->IsTopmost(H(keyboard)) == false; }, 2s,
                          "the keyboard is no longer topmost"));
    EXPECT_EQ(m_events->IsTopmost(H(a)), false);
}

TEST_F(Backend, ChangesReadByOtherCallsStillWakeTheDescriptor) {
    ASSERT_TRUE(m_haveWm);
    StartTarget({.Title = "One"});
    StartTarget({.Title = "Two"});
    ASSERT_TRUE(m_windows->ActivateByTitle("Two", ActivationWait::None));
    while (m_events->TakeChanges()) {
    }
    // Activation reads the change itself while it waits; the descriptor must still say so.
    ASSERT_TRUE(m_windows->ActivateByTitle("One", ActivationWait::None));
    EXPECT_TRUE(Readable(m_events->Descriptor(), 0));
    EXPECT_TRUE(m_events->TakeChanges());
    EXPECT_FALSE(Readable(m_events->Descriptor(), 0));
}

using NoWindowManager = X11Test;

TEST_F(NoWindowManager, FallsBackToTheInputFocusAndRootsChildren) {
    ASSERT_FALSE(m_haveWm);
    const Window first = StartTarget({.Title = "Plain one"});
    const Window second = StartTarget({.Title = "Plain two"});
    EXPECT_EQ(m_windows->WindowTitle(H(first)), "Plain one");
    ASSERT_TRUE(
        WaitUntil([&] { return m_windows->ActivateByTitle("Plain one", ActivationWait::None); }, 2s,
                  "the first window takes the focus"));
    EXPECT_EQ(m_windows->ForegroundWindow(), H(first));
    EXPECT_TRUE(m_windows->ActivateByTitle("Plain two", ActivationWait::None));
    EXPECT_EQ(m_windows->ForegroundWindow(), H(second));
    EXPECT_FALSE(m_windows->ActivateByTitle("Plain", ActivationWait::None));
    EXPECT_EQ(m_events->IsTopmost(H(second)), std::nullopt);
}

// A window manager may leave _NET_ACTIVE_WINDOW naming a window after it was destroyed, and
// not write it again when a new window of that id comes. Here the test plays that window
// manager: its check window and the property are all there is of it.
TEST_F(NoWindowManager, ANewWindowUnderTheIdTheActivePropertyStillNamesIsInFront) {
    ASSERT_FALSE(m_haveWm);
    xcb_connection_t* client = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(client), 0);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(client)).data;
    const auto atom = [&](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            client, xcb_intern_atom(client, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t found = reply ? reply->atom : 0;
        free(reply);
        return found;
    };
    const auto name = [&](xcb_window_t window, xcb_atom_t property, xcb_window_t value) {
        xcb_change_property(client, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_WINDOW, 32, 1,
                            &value);
    };
    const auto sync = [&] {
        free(xcb_get_input_focus_reply(client, xcb_get_input_focus(client), nullptr));
    };
    const xcb_atom_t check = atom("_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t active = atom("_NET_ACTIVE_WINDOW");
    const xcb_window_t wm = xcb_generate_id(client);
    xcb_create_window(client, XCB_COPY_FROM_PARENT, wm, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    name(wm, check, wm);
    name(screen->root, check, wm);
    const xcb_window_t id = xcb_generate_id(client);
    const auto create = [&] {
        xcb_create_window(client, XCB_COPY_FROM_PARENT, id, screen->root, 0, 0, 300, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(client, id);
    };
    create();
    name(screen->root, active, id);
    sync();
    ASSERT_TRUE(WaitUntil([&] { return m_windows->ForegroundWindow() == H(id); }, 2s,
                          "the named window in front"));

    xcb_destroy_window(client, id);
    sync();
    EXPECT_TRUE(WaitUntil([&] { return m_windows->ForegroundWindow() == 0; }, 2s,
                          "a destroyed window is no window in front"));
    create();
    sync();
    EXPECT_TRUE(WaitUntil([&] { return m_windows->ForegroundWindow() == H(id); }, 2s,
                          "the new window under the named id in front"));
    // The new window's own end is heard as the first one's was.
    xcb_destroy_window(client, id);
    sync();
    EXPECT_TRUE(WaitUntil([&] { return m_windows->ForegroundWindow() == 0; }, 2s,
                          "the second window destroyed is no window in front"));
    xcb_disconnect(client);
}

}  // namespace
}  // namespace quovel::testing
