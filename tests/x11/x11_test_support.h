#pragma once
// Fixture of the X11 back-end tests: the back end on its own connection, a probe
// connection of the test's own, and real X clients started and stopped by process id.

// gtest and our headers first: Xlib defines None, which both use as a name.
#include <gtest/gtest.h>

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_ewmh.h"
#include "platform/x11/x11_keystroke_sender.h"
#include "platform/x11/x11_window_events.h"
#include "platform/x11/x11_window_system.h"
// clang-format off
#include <X11/Xlib.h>
// clang-format on
#undef None  // our enums use the name; X11's None is 0
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quovel::testing {

using namespace std::chrono_literals;

::testing::AssertionResult WaitUntil(const std::function<bool()>& condition,
                                     std::chrono::milliseconds deadline, std::string_view what);

std::string ReadWholeFile(const std::string& path);

struct TargetOptions {
    std::string Title{};
    std::vector<std::string> Flags{};  // --no-focus, --desktop, --no-name, --latin1-name
    bool LogKeys = false;
};

class X11Test : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the test's own X client and waits until it is mapped (and managed, with a
    // window manager). Returns its window.
    Window StartTarget(const TargetOptions& options);
    // Starts an xterm whose raw terminal writes every byte it receives to a file.
    Window StartXtermSink(const std::string& title);
    void Stop(Window window);
    // The keys the target logged so far, one "keysym state" line each.
    std::vector<std::string> LoggedKeys(Window window);
    std::string SinkBytes(Window window);

    // Whether the window manager has handled everything sent to the server so far.
    bool WindowManagerCaughtUp();
    // The client windows the window manager lists, bottom first.
    std::vector<Window> Stacking();
    bool Listed(Window window);

    std::string m_work;
    std::unique_ptr<X11Connection> m_connection;
    std::unique_ptr<X11WindowSystem> m_windows;
    std::unique_ptr<X11KeystrokeSender> m_keys;
    std::unique_ptr<X11WindowEvents> m_events;
    Display* m_probe = nullptr;
    bool m_haveWm = false;

  private:
    struct Client {
        pid_t Pid;
        Window Id;
        std::string Output;
    };
    pid_t Spawn(const std::vector<std::string>& argv, bool utf8Locale);
    std::vector<Client> m_clients;
    int m_serial = 0;
};

std::string KeyLine(unsigned long keysym, unsigned state = 0);

}  // namespace quovel::testing
