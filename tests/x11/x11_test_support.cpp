
#include "x11_test_support.h"

#include <X11/Xatom.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace quovel::testing {

::testing::AssertionResult WaitUntil(const std::function<bool()>& condition,
                                     std::chrono::milliseconds deadline, std::string_view what) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        if (condition()) return ::testing::AssertionSuccess();
        if (std::chrono::steady_clock::now() >= end)
            return ::testing::AssertionFailure() << "timed out waiting until " << what;
        std::this_thread::sleep_for(5ms);
    }
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string KeyLine(unsigned long keysym, unsigned state) {
    char line[64];
    std::snprintf(line, sizeof line, "%lx %x", keysym, state);
    return line;
}

void X11Test::SetUp() {
    const char* work = std::getenv("QUOVEL_TEST_WORK");
    ASSERT_NE(work, nullptr) << "run under tests/support/with-xvfb.sh";
    m_work = work;
    m_connection = X11Connection::Open();
    ASSERT_NE(m_connection, nullptr);
    m_windows = std::make_unique<X11WindowSystem>(*m_connection);
    m_keys = std::make_unique<X11KeystrokeSender>(*m_connection);
    m_events = std::make_unique<X11WindowEvents>(*m_connection);
    m_probe = XOpenDisplay(nullptr);
    ASSERT_NE(m_probe, nullptr);
    m_haveWm = m_connection->Ewmh().WindowManager() != 0;
    if (m_haveWm) {
        EXPECT_TRUE(WindowManagerCaughtUp());
    }
}

bool X11Test::WindowManagerCaughtUp() {
    // The window manager handles requests in order and answers this one with a property:
    // once it is there, everything sent before (such as a stream of keymap changes, each of
    // which makes it regrab its keys) has been dealt with. Under Xvfb openbox spends about
    // 50 ms on each change: after a test of a hundred of them it is seconds behind.
    Display* d = m_probe;
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = w;
    request.xclient.message_type = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    // A window manager that has only just started may not listen on the root yet, and
    // would never see a single request: ask again now and then until it answers.
    auto ask = [&] {
        XSendEvent(d, DefaultRootWindow(d), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &request);
        XSync(d, False);
    };
    ask();
    auto lastAsked = std::chrono::steady_clock::now();
    const bool answered = WaitUntil(
        [&] {
            if (std::chrono::steady_clock::now() - lastAsked >= 500ms) {
                ask();
                lastAsked = std::chrono::steady_clock::now();
            }
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(d, w, extents, 0, 4, False, AnyPropertyType, &type, &format, &items,
                               &after, &data);
            if (data) XFree(data);
            return type != 0;
        },
        30s, "the window manager answers");
    XDestroyWindow(d, w);
    XSync(d, False);
    return answered;
}

void X11Test::TearDown() {
    for (auto it = m_clients.rbegin(); it != m_clients.rend(); ++it) {
        kill(it->Pid, SIGTERM);
        waitpid(it->Pid, nullptr, 0);
    }
    m_clients.clear();
    m_events.reset();
    m_keys.reset();
    m_windows.reset();
    m_connection.reset();
    if (m_probe) XCloseDisplay(m_probe);
}

pid_t X11Test::Spawn(const std::vector<std::string>& argv, bool utf8Locale) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    if (utf8Locale) {
        env.emplace_back("LANG=C.UTF-8");
        env.emplace_back("LC_ALL=C.UTF-8");
    }
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), envp.data()) != 0) return -1;
    return pid;
}

std::vector<Window> X11Test::Stacking() {
    std::vector<Window> windows;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_probe, DefaultRootWindow(m_probe),
                           XInternAtom(m_probe, "_NET_CLIENT_LIST_STACKING", False), 0, 4096, False,
                           XA_WINDOW, &type, &format, &items, &after, &data) == Success &&
        data) {
        const auto* ids = reinterpret_cast<const unsigned long*>(data);
        windows.assign(ids, ids + items);
    }
    if (data) XFree(data);
    return windows;
}

bool X11Test::Listed(Window window) {
    for (Window w : Stacking())
        if (w == window) return true;
    return false;
}

Window X11Test::StartTarget(const TargetOptions& options) {
    const std::string base = m_work + "/target" + std::to_string(++m_serial);
    std::vector<std::string> argv = {QUOVEL_X11_TARGET, "--id", base + ".id"};
    if (!options.Title.empty()) argv.insert(argv.end(), {"--title", options.Title});
    if (options.LogKeys) argv.insert(argv.end(), {"--log", base + ".log"});
    argv.insert(argv.end(), options.Flags.begin(), options.Flags.end());
    // Names repeat from one test to the next: no stale file may answer for the new client.
    unlink((base + ".id").c_str());
    unlink((base + ".log").c_str());
    const pid_t pid = Spawn(argv, false);
    EXPECT_GT(pid, 0);
    Window id = 0;
    EXPECT_TRUE(WaitUntil(
        [&] {
            std::istringstream in(ReadWholeFile(base + ".id"));
            return static_cast<bool>(in >> id);
        },
        5s, "the target has made its window"));
    m_clients.push_back({pid, id, base + ".log"});
    if (m_haveWm) {
        EXPECT_TRUE(WaitUntil([&] { return Listed(id); }, 5s, "the target is managed"));
    }
    EXPECT_TRUE(WaitUntil(
        [&] {
            XWindowAttributes attributes;
            return XGetWindowAttributes(m_probe, id, &attributes) &&
                   attributes.map_state == IsViewable;
        },
        5s, "the target is mapped"));
    if (options.LogKeys) {
        EXPECT_TRUE(WaitUntil([&] { return access((base + ".log").c_str(), F_OK) == 0; }, 5s,
                              "the key log exists"));
    }
    // Openbox focuses a window it has just managed a moment later; a test that activates
    // another one must not race that.
    if (m_haveWm) {
        EXPECT_TRUE(WindowManagerCaughtUp());
    }
    return id;
}

Window X11Test::StartXtermSink(const std::string& title) {
    const std::string out = m_work + "/xterm" + std::to_string(++m_serial) + ".out";
    unlink(out.c_str());
    const pid_t pid = Spawn({"xterm", "-T", title, "-geometry", "80x24+100+100", "-e", "sh", "-c",
                             "stty raw -echo; exec cat > " + out},
                            true);
    EXPECT_GT(pid, 0);
    Window id = 0;
    EXPECT_TRUE(WaitUntil(
        [&] {
            for (Window w : Stacking())
                if (m_windows->WindowTitle(static_cast<WindowHandle>(w)) == title) id = w;
            return id != 0 && access(out.c_str(), F_OK) == 0;
        },
        10s, "the xterm runs its raw cat"));
    m_clients.push_back({pid, id, out});
    if (m_haveWm) {
        EXPECT_TRUE(WindowManagerCaughtUp());
    }
    return id;
}

void X11Test::Stop(Window window) {
    for (auto it = m_clients.begin(); it != m_clients.end(); ++it) {
        if (it->Id != window) continue;
        kill(it->Pid, SIGTERM);
        waitpid(it->Pid, nullptr, 0);
        m_clients.erase(it);
        return;
    }
}

std::vector<std::string> X11Test::LoggedKeys(Window window) {
    std::vector<std::string> lines;
    for (const auto& c : m_clients) {
        if (c.Id != window) continue;
        std::istringstream in(ReadWholeFile(c.Output));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    return lines;
}

std::string X11Test::SinkBytes(Window window) {
    for (const auto& c : m_clients)
        if (c.Id == window) return ReadWholeFile(c.Output);
    return {};
}

}  // namespace quovel::testing
