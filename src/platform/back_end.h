#pragma once
// A window-system back end: the services that talk to one window system (the other
// programs' windows, their news, the keystrokes typed into them), built for this session by
// its compose function. The program starts on the first back end of the build whose compose
// function succeeds; the services of the operating system and the toolkit's front end are
// the same under every one of them.

#include <memory>
#include <string>

#include "platform/result.h"
#include "platform/services.h"
#include "platform/timed_highlight.h"
#include "platform/window_backgrounds.h"

namespace quovel {

class WindowSystemBackEnd {
  public:
    virtual ~WindowSystemBackEnd() = default;
    virtual WindowSystem& Windows() = 0;
    virtual KeystrokeSender& Keys() = 0;
    // nullptr when the window system tells no news: the tracking tick then polls.
    virtual WindowEvents* Events() = 0;
    // nullptr when the window system cannot show kept pictures as window backgrounds: the
    // toolkit then paints every window itself.
    virtual WindowBackgrounds* Backgrounds() { return nullptr; }
    // nullptr when the window system cannot step a highlight by itself: the program then
    // takes every step.
    virtual TimedHighlight* Highlights() { return nullptr; }
    // The toolkit's platform that puts the keyboard's own windows on this window system
    // (for Qt, the name of its platform plugin).
    virtual std::string ToolkitPlatform() = 0;
};

// Builds the back end for this session, or says why it cannot serve it ("cannot open the
// X display; is DISPLAY set?").
using ComposeBackEnd = Result<std::unique_ptr<WindowSystemBackEnd>> (*)();

struct BackEndEntry {
    const char* Name;
    ComposeBackEnd Compose;
};

}  // namespace quovel
