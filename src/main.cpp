// Wires the program to its back ends: Qt Widgets for the forms, X11 for the other windows
// and the keystrokes, POSIX for files, the session and the clock.

#include <QApplication>
#include <cstdio>
#include <memory>

#include "core/program.h"
#include "core/startup.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/posix_session.h"
#include "platform/posix/system_clock.h"
#include "platform/qt/qt_toolkit.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_keystroke_sender.h"
#include "platform/x11/x11_window_events.h"
#include "platform/x11/x11_window_system.h"

int main(int argc, char* argv[]) {
    // The keyboard window is an X11 window: it must not be placed by a Wayland compositor
    // that hides other programs' windows from it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
    std::unique_ptr<quovel::X11Connection> x11 = quovel::X11Connection::Open();
    if (!x11) {
        std::fputs("quovel: cannot open the X display; is DISPLAY set?\n", stderr);
        return 1;
    }
    QApplication application(argc, argv);

    quovel::X11WindowSystem windows(*x11);
    quovel::X11KeystrokeSender keys(*x11);
    quovel::X11WindowEvents windowEvents(*x11);
    quovel::PosixFileStore files;
    quovel::SystemClock clock;
    quovel::PosixSession session;
    quovel::qt::QtToolkit toolkit(&windowEvents);
    quovel::Services services{toolkit, windows, keys, files, clock, session};

    quovel::Program program(services);
    quovel::WireQuovelM(program);
    toolkit.AttachMainWindow(program.Main);
    toolkit.Dispatch([&program] { quovel::Load(program); });
    if (program.Ended || toolkit.Ended()) return toolkit.ExitStatus();
    toolkit.Dispatch([&program] { program.Main.Show(); });
    return QApplication::exec();
}
