#pragma once
// Types strokes into the window that has the focus, through XTest. Characters on the
// current keymap are tapped (with Shift for the second level); any other character or key
// borrows a spare keycode, which stays mapped until the target has surely read it. Caps
// Lock is released around a string so that it cannot invert what is typed.

#include <chrono>
#include <functional>
#include <memory>

#include "platform/services.h"

namespace quovel {

class X11Connection;
class X11Keymap;

class X11KeystrokeSender final : public KeystrokeSender {
  public:
    using TimeSource = std::function<std::chrono::steady_clock::time_point()>;

    // `now` tells how long a borrowed keycode has been idle: the steady clock but in tests.
    explicit X11KeystrokeSender(X11Connection& connection,
                                TimeSource now = std::chrono::steady_clock::now);
    ~X11KeystrokeSender() override;
    X11KeystrokeSender(const X11KeystrokeSender&) = delete;
    X11KeystrokeSender& operator=(const X11KeystrokeSender&) = delete;

    [[nodiscard]] Result<> Send(const std::vector<KeyStroke>& strokes, SendMode mode) override;

  private:
    X11Connection& m_connection;
    std::unique_ptr<X11Keymap> m_keymap;
    bool m_haveXTest = false;
};

}  // namespace quovel
