#pragma once
// What the benchmarks of the Qt front end share: the running program on the Qt front end
// with everything but the forms faked, the keyboard shown in its window, the designer's
// Arrange, pointer events as the window system delivers them, the event loop let run, and
// the program's main.

#include <QEvent>
#include <QObject>
#include <QPoint>
#include <Qt>
#include <cstdint>

#include "app/program.h"
#include "platform/fake/fake_platform.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_toolkit.h"

class QWidget;

namespace quovel::bench {

// The keyboard window's width, and heights: the keyboard's own, and tall (1728 x 1000
// pixels, where the keys of 181 x 181 are 9 x 5 pixels, with their frames and captions).
inline constexpr float kKeyboardWidthTwips = 25920;
inline constexpr float kKeyboardHeightTwips = 2400;
inline constexpr float kTallWindowTwips = 15000;

struct QtProgram {
    // backgrounds: what the front end shows window backgrounds with; null: Qt paints all.
    explicit QtProgram(WindowBackgrounds* backgrounds = nullptr);
    QtProgram(const QtProgram&) = delete;
    QtProgram& operator=(const QtProgram&) = delete;

    // Wires the program as it runs and shows the keyboard of a type (a built-in one, or -n
    // for the designer's Arrange to n x n keys, kept) with the hover dwell given (0: off),
    // in a window of the given size.
    void ShowKeyboard(std::int16_t keyboardType, float hoverInterval = 0,
                      float heightTwips = kKeyboardHeightTwips);
    // The designer opened, its Arrange to rows x columns keys, and kept (the designer closes).
    void ArrangeAndKeep(int rows, int columns);
    // The window made this tall, once the keyboard's own height rule ran.
    void MakeTall(float heightTwips = kTallWindowTwips);
    // What is waiting handled, and the keyboard window painted whole.
    void Settle();

    // Windows the program unloads are deleted later by the event loop; they go while the
    // toolkit they speak to is still there (declared between the two, this goes in between),
    // not inside the next benchmark's event loop.
    struct DeleteUnloadedWindows {
        DeleteUnloadedWindows() = default;
        DeleteUnloadedWindows(const DeleteUnloadedWindows&) = delete;
        DeleteUnloadedWindows& operator=(const DeleteUnloadedWindows&) = delete;
        ~DeleteUnloadedWindows();
    };

    FakePlatform fake;
    qt::QtToolkit toolkit;  // made with the backgrounds given
    DeleteUnloadedWindows deleteUnloadedWindows;
    Services services{toolkit,       fake.Windows, fake.Keys,     fake.Files,       fake.Time,
                      fake.Instance, fake.Clip,    fake.Programs, fake.Directories, fake.Web};
    Program program{services};
    qt::FormWindow* window = nullptr;
};

// Answers every message box as soon as it shows, with Yes where it asks, for as long as it
// lives: a benchmark's steps must not wait for a user (the designer asks before an Arrange
// drops captions).
class MessageBoxAnswerer final : public QObject {
  public:
    MessageBoxAnswerer();
    ~MessageBoxAnswerer() override;
    MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
    MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Lets the event loop run for a while, as the running program's would: timers fire and
// the widgets repaint what changed.
void RunEventLoop(int milliseconds);
// Paints what is waiting to be painted, as the event loop would next.
void PaintPending();
// A pointer event delivered to a widget as the window system delivers it.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::NoButton,
               Qt::MouseButtons buttons = Qt::NoButton);

// The main of a benchmark program of the Qt front end: the offscreen platform unless one is
// chosen, then the benchmarks named on the command line.
int RunQtBenchmarks(int argc, char** argv);

}  // namespace quovel::bench
