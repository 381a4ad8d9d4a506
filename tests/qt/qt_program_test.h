#pragma once
// The whole program on the fake platform, drawn by the Qt front end: what the Qt tests of the
// keyboard window start from.

#include <gtest/gtest.h>

#include <QPushButton>
#include <functional>

#include "app/program.h"
#include "app/wiring.h"
#include "layouts/commands.h"
#include "platform/fake/fake_platform.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_toolkit.h"

namespace quovel::qt {

class QtProgramTest : public ::testing::Test {
  protected:
    // events: the window system's news, for tests that make some; none by default.
    // backgrounds: the window system's window backgrounds; none (Qt paints all) by default.
    // highlights: a window system that steps the highlight itself; none by default.
    explicit QtProgramTest(WindowEvents* events = nullptr, WindowBackgrounds* backgrounds = nullptr,
                           TimedHighlight* highlights = nullptr)
        : toolkit(events, backgrounds, highlights) {}

    // The keyboard wired as at start, showing the numbers keyboard at its plain font size, so
    // that its keys are few and their places known; place, if given, runs before the size.
    void ShowNumbersKeyboard(const std::function<void(QuovelM&)>& place = {}) {
        WireQuovelM(program);
        toolkit.Dispatch([&] {
            if (place) place(program.Main);
            program.Main.SetWidth(7800);
            program.Main.SetHeight(2400);
            program.State.FontMagnification = 1;
            KeyboardCommand(program, kNumbersKeyboard);
            program.Main.Show();
        });
        window = toolkit.WindowOf(program.Main);
        EXPECT_NE(window, nullptr);
    }
    // A custom keyboard of 15 rows of 20 keys, each "k": more keys than get widgets of their
    // own, so drawn in one grid, which it returns.
    QWidget* ShowGridKeyboard() {
        toolkit.Dispatch([&] {
            program.State.CustomRows = 15;
            program.State.CustomColumns = 20;
            program.State.CustomKeys.assign(300, "k");
            KeyboardCommand(program, kCustomKeyboard);
        });
        QWidget* grid = window->Area()->childAt(QPoint(5, 5));
        EXPECT_NE(grid, nullptr);
        return grid;
    }
    QPushButton* KeyWidget(int index) const {
        return qobject_cast<QPushButton*>(window->WidgetOf(program.Main.KeyButton, index));
    }

    FakePlatform fake;
    QtToolkit toolkit;
    Services services{toolkit,       fake.Windows, fake.Keys,     fake.Files,       fake.Time,
                      fake.Instance, fake.Clip,    fake.Programs, fake.Directories, fake.Web};
    Program program{services};
    FormWindow* window = nullptr;
};

}  // namespace quovel::qt
