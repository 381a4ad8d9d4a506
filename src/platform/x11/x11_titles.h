#pragma once
// Titles of other programs' windows, kept once read until the window announces a new one
// or is destroyed: a key click reads the target's title several times, and each read is a
// round trip or two to the server.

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

  private:
    void OnEvent(const _XEvent& event) override;
    void Watch(unsigned long window);
    void Forget(unsigned long window);

    X11Connection& m_connection;
    // Windows whose title announcements are selected; a value once the title is known.
    std::unordered_map<unsigned long, std::optional<std::string>> m_titles;
};

}  // namespace quovel
