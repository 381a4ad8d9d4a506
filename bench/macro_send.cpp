// Sends a macro into the window in front through the composer's Send, on the real X11 back
// end, and prints how long the Send took. Run by bench/macro_into_xterm.py, which times the
// arrival of the last character in a real xterm beside `xdotool type`.
//   macro_send FILE   the macro text, UTF-8
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "macro/composer.h"
#include "platform/fake/fake_platform.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_keystroke_sender.h"
#include "platform/x11/x11_window_system.h"

int main(int argc, char* argv[]) {
    using namespace quovel;
    if (argc != 2) {
        std::fputs("usage: macro_send FILE\n", stderr);
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    auto connection = X11Connection::Open();
    if (!connection) {
        std::fputs("macro_send: no X display\n", stderr);
        return 1;
    }
    X11WindowSystem windows(*connection);
    X11KeystrokeSender keys(*connection);
    FakePlatform fake;
    Services services{fake.Forms,    windows,   keys,          fake.Files,       fake.Time,
                      fake.Instance, fake.Clip, fake.Programs, fake.Directories, fake.Web};
    Keyboard keyboard(services);
    // The window in front is the application connected when the composer opened.
    keyboard.State.SavedTargetWnd = windows.ForegroundWindow();
    std::optional<MacroForm> composer;
    composer.emplace();
    composer->Load(fake.Forms);
    composer->Text1.SetText(text);

    const auto start = std::chrono::steady_clock::now();
    MacroForm_Send(keyboard, composer);
    const auto took = std::chrono::steady_clock::now() - start;
    std::printf("%.3f\n", std::chrono::duration<double, std::milli>(took).count());
    return fake.Forms.Messages.empty() ? 0 : 1;
}
