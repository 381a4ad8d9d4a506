// Pictures of what the scanning highlight and the dwell fill look like, to compare two builds
// pixel for pixel (ImageMagick `compare -metric AE`) after a change that must not show:
//   highlight-<keyboard>-<step>.png  the keyboard window after each of the first scanning steps
//   shown-<keyboard>-<step>.png      the same as the window system holds it after the step's
//                                    repaint of only what changed
//   fill-<keyboard>-<n>.png          each distinct picture of a key while a dwell of 1 s fills
//                                    it, in order (a custom keyboard of 20 x 20 keys is drawn
//                                    as one grid)
//   big-<n>-<stage>.png              a custom keyboard of n x n keys with captions of many
//                                    kinds, drawn whole and after changes of a few keys
//   through-<keyboard>-<step>.png    under xcb only: the shown pictures again, the highlight
//                                    shown by the X11 window backgrounds as the program shows
//                                    it (compare them with the shown ones)
// Usage: QT_QPA_PLATFORM=offscreen qt_look_shots FOLDER (offscreen is set when unset; under
// xcb the shown pictures are read back from the X server, the highlight's own window too).

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <string>

#include "access/scanning.h"
#include "layouts/commands.h"
#include "platform/x11/x11_back_end.h"
#include "qt_bench_fixture.h"

namespace {

struct Keyboard : quovel::bench::QtProgram {
    // keyboardType: a built-in keyboard, or -n for a custom keyboard of n x n keys.
    Keyboard(std::int16_t keyboardType, float hoverInterval,
             quovel::WindowBackgrounds* backgrounds = nullptr)
        : QtProgram(backgrounds) {
        ShowKeyboard(keyboardType, hoverInterval);
        // Past the time a window manager may take to tell its frame, after which the
        // window may be placed and sized once more: every run then shows the same.
        quovel::bench::RunEventLoop(kSettleMilliseconds);
    }
    static constexpr int kSettleMilliseconds = 800;
};

bool Save(const QPixmap& picture, const QString& path) {
    if (picture.save(path)) return true;
    std::fprintf(stderr, "qt_look_shots: cannot write %s\n", qUtf8Printable(path));
    return false;
}

// The window as the window system shows it: what the repaints left in it.
QPixmap Shown(QWidget& window) {
    QCoreApplication::processEvents();
    return window.windowHandle()->screen()->grabWindow(window.winId());
}

// backgrounds: the window system's, shown pictures only, named through-*; null: Qt paints.
bool ShootHighlight(const QString& folder, std::int16_t keyboardType, const char* name,
                    quovel::WindowBackgrounds* backgrounds = nullptr) {
    Keyboard keyboard(keyboardType, 0, backgrounds);
    keyboard.toolkit.Dispatch([&] {
        keyboard.program.State.ScanOn = quovel::kTrue;
        keyboard.program.Main.Text1.SetVisible(true);
    });
    for (int step = 0; step < 16; ++step) {
        // Rows first, then the keys of the fourth row.
        keyboard.program.State.RowScanOn = step < 4 ? quovel::kTrue : quovel::kFalse;
        keyboard.toolkit.Dispatch([&] { quovel::Timer2_Tick(keyboard.program); });
        QCoreApplication::processEvents();
        const QString number = QString("%1").arg(step, 2, 10, QChar('0'));
        if (backgrounds) {
            // The keys the highlight's window uncovered are put back from Qt's picture once
            // the server's news of them has come and been handled.
            quovel::bench::RunEventLoop(50);
            QGuiApplication::sync();
            if (!Save(Shown(*keyboard.window),
                      QString("%1/through-%2-%3.png").arg(folder, name, number)))
                return false;
            continue;
        }
        if (!Save(keyboard.window->grab(),
                  QString("%1/highlight-%2-%3.png").arg(folder, name, number)))
            return false;
        if (!Save(Shown(*keyboard.window), QString("%1/shown-%2-%3.png").arg(folder, name, number)))
            return false;
    }
    return true;
}

bool ShootFill(const QString& folder, std::int16_t keyboardType, const char* name) {
    constexpr int kDwellMilliseconds = 1000;
    Keyboard keyboard(keyboardType, kDwellMilliseconds);
    quovel::ControlArray& keys = keyboard.program.Main.KeyButton;
    const float twipsPerPixel = keyboard.toolkit.Screen().TwipsPerPixel;
    const quovel::Control& key = keys[1];
    const QRect area(static_cast<int>(key.Left() / twipsPerPixel) - 2,
                     static_cast<int>(key.Top() / twipsPerPixel) - 2,
                     static_cast<int>(key.Width() / twipsPerPixel) + 4,
                     static_cast<int>(key.Height() / twipsPerPixel) + 4);
    keyboard.toolkit.Dispatch([&] { keys[1].ShowProgress(kDwellMilliseconds); });
    QByteArray last;
    int shots = 0;
    QElapsedTimer clock;
    clock.start();
    // Until a while after the dwell's end, for the full key.
    while (clock.elapsed() < kDwellMilliseconds + 200) {
        QCoreApplication::processEvents();
        const QPixmap picture = keyboard.window->Area()->grab(area);
        const QImage image = picture.toImage();
        const QByteArray hash = QCryptographicHash::hash(
            QByteArrayView(image.constBits(), image.sizeInBytes()), QCryptographicHash::Sha1);
        if (hash != last) {
            last = hash;
            if (!Save(
                    picture,
                    QString("%1/fill-%2-%3.png").arg(folder, name).arg(shots++, 2, 10, QChar('0'))))
                return false;
        }
        quovel::bench::RunEventLoop(2);
    }
    std::printf("%s: %d distinct pictures of the filling key\n", name, shots);
    return true;
}

bool ShootBig(const QString& folder, int n) {
    Keyboard keyboard(static_cast<std::int16_t>(-n), 0);
    quovel::ControlArray& keys = keyboard.program.Main.KeyButton;
    const char* const captions[] = {
        "A",          "Shift",      "&&", "&Menu", "\xc3\xa9\xe2\x82\xac",
        "Back Space", "WWWWWWWWWW", "1",  "Ctrl",  " "};
    keyboard.toolkit.Dispatch([&] {
        for (int i = 0; i < keys.UpperBound(); ++i) {
            if (!keys.Exists(i)) continue;
            keys[i].SetCaption(captions[i % std::size(captions)]);
            if (i % 17 == 3) keys[i].SetFontSize(14);
            if (i % 23 == 5) keys[i].SetColours(0x0000ff, 0xc0ffc0);
            if (i % 29 == 7) keys[i].SetEnabled(false);
            if (i % 31 == 11) keys[i].SetVisible(false);
        }
    });
    // Tall once the keyboard's own height rule ran, so that the keys are big enough for
    // their captions.
    keyboard.MakeTall();
    const QString stem = QString("%1/big-%2-").arg(folder).arg(n);
    if (!Save(keyboard.window->grab(), stem + "whole.png") ||
        !Save(Shown(*keyboard.window), stem + "shown.png"))
        return false;
    keyboard.toolkit.Dispatch([&] {
        keys[2].SetCaption("Changed");
        keys[4].SetColours(0xff0000, 0xffffff);
        keys[6].SetVisible(false);
        keys[8].SetFontSize(6);
    });
    return Save(keyboard.window->grab(), stem + "changed-whole.png") &&
           Save(Shown(*keyboard.window), stem + "changed-shown.png");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: qt_look_shots FOLDER\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const bool done = ShootHighlight(folder, quovel::kFullKeyboard, "full") &&
                      ShootHighlight(folder, quovel::kQwertyKeyboard, "qwerty") &&
                      ShootFill(folder, quovel::kFullKeyboard, "full") &&
                      ShootFill(folder, -20, "grid") && ShootBig(folder, 12) &&
                      ShootBig(folder, 60);
    if (!done) return 1;
    if (QGuiApplication::platformName() != "xcb") return 0;
    auto x11 = quovel::ComposeX11();
    if (!x11 || !(*x11)->Backgrounds()) {
        std::fputs("qt_look_shots: no X11 window backgrounds\n", stderr);
        return 1;
    }
    return ShootHighlight(folder, quovel::kFullKeyboard, "full", (*x11)->Backgrounds()) &&
                   ShootHighlight(folder, quovel::kQwertyKeyboard, "qwerty", (*x11)->Backgrounds())
               ? 0
               : 1;
}
