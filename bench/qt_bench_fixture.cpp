#include "qt_bench_fixture.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <string>

#include "app/wiring.h"
#include "custom/designer.h"
#include "layouts/commands.h"

namespace quovel::bench {
namespace {

void Arrange(Program& program, int rows, int columns) {
    program.Main.mnuDesignCustom.OnClick();
    program.Designer->Text1.SetText(std::to_string(rows));
    program.Designer->Text2.SetText(std::to_string(columns));
    program.Designer->Command1.OnClick();
    program.Designer->Command3.OnClick();  // kept: the designer closes
}

}  // namespace

QtProgram::QtProgram(WindowBackgrounds* backgrounds) : toolkit(nullptr, backgrounds) {
    fake.Instance.DataDir = "/data/";
    program.State.FontMagnification = 1;
    program.State.WinDir = "/windows/";
    program.State.AppDir = "/data/";
}

QtProgram::DeleteUnloadedWindows::~DeleteUnloadedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void QtProgram::ShowKeyboard(std::int16_t keyboardType, float hoverInterval, float heightTwips) {
    toolkit.Dispatch([&] {
        WireQuovelM(program);
        program.State.HoverInterval = hoverInterval;
        program.Main.Timer1.SetInterval(static_cast<int>(hoverInterval));
        program.Main.SetWidth(kKeyboardWidthTwips);
        program.Main.SetHeight(heightTwips);
        program.Main.Show();
        KeyboardCommand(program, keyboardType < 0 ? kFullKeyboard : keyboardType);
        if (keyboardType < 0) Arrange(program, -keyboardType, -keyboardType);
    });
    window = toolkit.WindowOf(program.Main);
    QCoreApplication::processEvents();
}

void QtProgram::ArrangeAndKeep(int rows, int columns) {
    toolkit.Dispatch([&] { Arrange(program, rows, columns); });
}

void QtProgram::MakeTall(float heightTwips) {
    toolkit.Dispatch([&] { program.Main.SetHeight(heightTwips); });
    QCoreApplication::processEvents();
}

void QtProgram::Settle() {
    QCoreApplication::processEvents();
    window->repaint();
}

MessageBoxAnswerer::MessageBoxAnswerer() {
    QCoreApplication::instance()->installEventFilter(this);
}

MessageBoxAnswerer::~MessageBoxAnswerer() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool MessageBoxAnswerer::eventFilter(QObject* watched, QEvent* event) {
    auto* box = event->type() == QEvent::Show ? qobject_cast<QMessageBox*>(watched) : nullptr;
    if (box) {
        // Once the box's own loop runs.
        QTimer::singleShot(0, box, [box] {
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            if (QAbstractButton* answer = yes ? yes : box->buttons().value(0)) answer->click();
        });
    }
    return QObject::eventFilter(watched, event);
}

void RunEventLoop(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void PaintPending() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

int RunQtBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace quovel::bench
