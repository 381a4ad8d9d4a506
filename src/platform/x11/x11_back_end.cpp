#include "platform/x11/x11_back_end.h"

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_keystroke_sender.h"
#include "platform/x11/x11_timed_highlight.h"
#include "platform/x11/x11_window_backgrounds.h"
#include "platform/x11/x11_window_events.h"
#include "platform/x11/x11_window_system.h"

namespace quovel {

// The services take an X id (unsigned long) for a WindowHandle and hand it back as one.
static_assert(sizeof(WindowHandle) >= sizeof(unsigned long), "an X id must fit a WindowHandle");

namespace {

class X11BackEnd final : public WindowSystemBackEnd {
  public:
    explicit X11BackEnd(std::unique_ptr<X11Connection> connection)
        : m_connection(std::move(connection)),
          m_windows(*m_connection),
          m_keys(*m_connection),
          m_events(*m_connection),
          m_backgrounds(*m_connection),
          m_highlights(*m_connection) {}

    WindowSystem& Windows() override { return m_windows; }
    KeystrokeSender& Keys() override { return m_keys; }
    WindowEvents* Events() override { return &m_events; }
    WindowBackgrounds* Backgrounds() override { return &m_backgrounds; }
    TimedHighlight* Highlights() override { return &m_highlights; }
    // The keyboard's own windows must be X11 windows too: a Wayland compositor hides other
    // programs' windows from its clients.
    std::string ToolkitPlatform() override { return "xcb"; }

  private:
    // Declared first: the services use it until they are gone.
    std::unique_ptr<X11Connection> m_connection;
    X11WindowSystem m_windows;
    X11KeystrokeSender m_keys;
    X11WindowEvents m_events;
    X11WindowBackgrounds m_backgrounds;
    X11TimedHighlight m_highlights;
};

}  // namespace

Result<std::unique_ptr<WindowSystemBackEnd>> ComposeX11() {
    std::unique_ptr<X11Connection> connection = X11Connection::Open();
    if (!connection) return Failure{"cannot open the X display; is DISPLAY set?"};
    return std::unique_ptr<WindowSystemBackEnd>(
        std::make_unique<X11BackEnd>(std::move(connection)));
}

}  // namespace quovel
