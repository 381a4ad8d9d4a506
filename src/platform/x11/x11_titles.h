#pragma once
// Titles of other programs' windows and whether each is the desktop, kept once read until
// the window announces a change or is destroyed: a key click reads the target's title
// several times and asks whether it is the desktop, and each read is a round trip or two
// to the server.

#include <optional>
#include <string>
#include <unordered_map>

#include "platform/x11/x11_connection.h"

namespace quovel {

class X11Titles final : private X11Listener {
  public:
    explicit X11Titles(X11Connection& connection);
    ~X11Titles();
    X11Titles(const X11Titles&) = delete;
    X11Titles& operator=(const X11Titles&) = delete;

    // UTF-8, cut as every title is; empty for no title, no window or a vanished one.
    std::string Title(unsigned long window);
    // Whether the window manager is told the window is the desktop; false for a vanished
    // window.
    bool IsDesktop(unsigned long window);

  private:
    void OnEvent(const _XEvent& event) override;
    void Watch(unsigned long window);
    void Forget(unsigned long window);

    X11Connection& m_connection;
    struct Known {
        std::optional<std::string> Title;
        std::optional<bool> Desktop;
    };
    // Windows whose announcements are selected, with what is known of each.
    std::unordered_map<unsigned long, Known> m_titles;
};

}  // namespace quovel
