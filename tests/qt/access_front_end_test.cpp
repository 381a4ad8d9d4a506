// What hover and scanning need of the Qt front end: pointer events that belong to the
// control under the pointer and never also to the form, a progress fill that runs only
// while a dwell does, and a step timer that waits while a message box is open.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/progress_fill.h"
#include "qt_program_test.h"
#include "wait_for.h"

namespace quovel::qt {
namespace {

class AccessFrontEnd : public QtProgramTest {
  protected:
    AccessFrontEnd() {
        ShowNumbersKeyboard([](QuovelM& m) {
            m.SetLeft(1500);
            m.SetTop(3000);
        });
        QuovelM& m = program.Main;
        // What reaches the model, instead of what the program would make of it.
        m.KeyButton.OnMouseMove = [this](int index, float x, float y) {
            log.push_back("move key " + std::to_string(index) + (x > 0 && y > 0 ? " inside" : ""));
        };
        m.OnMouseMove = [this](float, float) { log.push_back("move form"); };
        m.KeyButton.OnClick = [this](int index) {
            log.push_back("click key " + std::to_string(index));
        };
        m.OnClick = [this] { log.push_back("click form"); };
        m.Text1.OnClick = [this] { log.push_back("click highlight"); };
    }
    static void Move(QWidget* widget, QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }

    std::vector<std::string> log;
};

TEST_F(AccessFrontEnd, PointerEventsOverAControlAreNeverAlsoTheForms) {
    QPushButton* key = KeyWidget(4);
    ASSERT_NE(key, nullptr);
    Move(key, key->rect().center());
    // The area beside the last key of a row is the form's own background.
    QWidget* area = window->Area();
    const QPoint background(area->width() - 2, key->geometry().center().y());
    ASSERT_EQ(area->childAt(background), nullptr);
    Move(area, background);
    EXPECT_EQ(log, (std::vector<std::string>{"move key 4 inside", "move form"}));

    log.clear();
    QTest::mouseClick(key, Qt::LeftButton);
    QTest::mouseClick(area, Qt::LeftButton, {}, background);
    toolkit.Dispatch([&] {
        program.Main.Text1.Move(key->x() * 15.0f, key->y() * 15.0f, 600, 300);
        program.Main.Text1.SetVisible(true);
    });
    QWidget* highlight = window->WidgetOf(program.Main.Text1);
    ASSERT_NE(highlight, nullptr);
    QTest::mouseClick(highlight, Qt::LeftButton);
    EXPECT_EQ(log, (std::vector<std::string>{"click key 4", "click form", "click highlight"}))
        << "one click each: a selection while scanning happens once";
}

// A keyboard of many keys is drawn in one widget: between its keys lies the background.
TEST_F(AccessFrontEnd, BetweenTheKeysOfAGridLiesTheBackground) {
    toolkit.Dispatch([&] {
        program.State.CustomRows = 15;
        program.State.CustomColumns = 20;
        program.State.CustomKeys.assign(300, "k");
        KeyboardCommand(program, kCustomKeyboard);
    });
    QWidget* area = window->Area();
    QWidget* grid = area->childAt(QPoint(5, 5));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(KeyWidget(0), nullptr) << "no widget of its own: the keys are drawn in one";
    const QPoint onKey(5, 5), between(area->width() - 2, 5);
    Move(grid, onKey);
    Move(grid, grid->mapFrom(area, between));
    QTest::mouseClick(grid, Qt::LeftButton, {}, onKey);
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->mapFrom(area, between));
    EXPECT_EQ(log, (std::vector<std::string>{"move key 0 inside", "move form", "click key 0",
                                             "click form"}));
}

// A key of a grid fills as a key of its own does, and is as before once the fill is taken away.
TEST_F(AccessFrontEnd, AKeyOfAGridShowsTheProgressFill) {
    QWidget* grid = ShowGridKeyboard();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(KeyWidget(0), nullptr);
    const QRect key(0, 0, 10, 10);
    const QImage plain = grid->grab(key).toImage();
    toolkit.Dispatch([&] { program.Main.KeyButton[0].ShowProgress(40); });
    EXPECT_TRUE(WaitFor([&] {
        QCoreApplication::processEvents();
        return grid->grab(key).toImage().pixel(5, 1) != plain.pixel(5, 1);
    })) << "full to its top edge once the interval has passed";
    toolkit.Dispatch([&] { program.Main.KeyButton[0].ShowProgress(0); });
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->grab(key).toImage(), plain);
}

TEST_F(AccessFrontEnd, TheProgressFillRunsOnlyWhileItsIntervalDoes) {
    QPushButton* key = KeyWidget(2);
    ASSERT_NE(key, nullptr);
    auto* fill = key->findChild<QTimer*>(kFillTimerName);
    ASSERT_NE(fill, nullptr);
    EXPECT_FALSE(fill->isActive()) << "nothing runs without a dwell";

    toolkit.Dispatch([&] { program.Main.KeyButton[2].ShowProgress(60000); });
    EXPECT_TRUE(fill->isActive());
    toolkit.Dispatch([&] { program.Main.KeyButton[2].ShowProgress(0); });
    EXPECT_FALSE(fill->isActive());

    // Run out, it stops by itself and wakes nothing more.
    toolkit.Dispatch([&] { program.Main.KeyButton[2].ShowProgress(50); });
    EXPECT_TRUE(WaitFor([&] { return !fill->isActive(); }));
    EXPECT_FALSE(KeyWidget(3)->findChild<QTimer*>(kFillTimerName)->isActive());
}

// While a box is open the step timer waits; a timer without the hold ticks meanwhile.
TEST_F(AccessFrontEnd, TheStepTimerWaitsWhileAMessageBoxIsOpen) {
    QuovelM& m = program.Main;
    int steps = 0, dwellTicks = 0;
    m.Timer2.OnTick = [&] { ++steps; };
    m.Timer1.OnTick = [&] { ++dwellTicks; };
    toolkit.Dispatch([&] {
        m.Timer2.SetInterval(10);
        m.Timer2.SetEnabled(true);
        m.Timer1.SetInterval(10);
        m.Timer1.SetEnabled(true);
    });
    int stepsWhileOpen = -1;
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(WaitFor([&] { return dwellTicks >= 5; }));
        stepsWhileOpen = steps;
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->done(QMessageBox::Ok);
    });
    const int stepsBefore = steps;
    (void)toolkit.MessageBox("Quovel is unable to address  window.", "Sorry.", MsgButtons::Ok,
                             MsgIcon::None);
    EXPECT_EQ(stepsWhileOpen, stepsBefore);
    EXPECT_TRUE(WaitFor([&] { return steps > stepsBefore; })) << "and steps again after it";
    toolkit.Dispatch([&] {
        m.Timer1.SetEnabled(false);
        m.Timer2.SetEnabled(false);
    });
}

// Each height of the fill is shown, one pixel more at a time, at the first millisecond the
// share of the interval passed rounds to it, and the fill is full at the interval's end.
TEST(ProgressFillHeight, RisesOnePixelAtATimeWhenTheRoundedShareReachesIt) {
    struct Case {
        int height, duration;
    };
    for (const Case c :
         {Case{15, 1000}, Case{28, 1000}, Case{1, 7}, Case{40, 400}, Case{3, 30000}}) {
        std::int64_t at = 0;
        int rises = 0;
        for (std::int64_t next; (next = NextFillChange(c.height, at, c.duration)) >= 0; at = next) {
            ASSERT_GT(next, at);
            EXPECT_EQ(FillHeight(c.height, next, c.duration),
                      FillHeight(c.height, at, c.duration) + 1)
                << c.height << " px at " << next << " ms";
            EXPECT_EQ(FillHeight(c.height, next - 1, c.duration),
                      FillHeight(c.height, at, c.duration))
                << "not a millisecond later than it could";
            ++rises;
        }
        EXPECT_EQ(rises, c.height) << c.height << " px in " << c.duration << " ms";
        EXPECT_LE(at, c.duration);
        EXPECT_EQ(FillHeight(c.height, c.duration, c.duration), c.height);
    }
    EXPECT_EQ(FillHeight(15, 500, 0), 15) << "no interval: full";
}

}  // namespace
}  // namespace quovel::qt
