#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/program.h"
#include "app/startup.h"
#include "app/wiring.h"
#include "platform/fake/fake_platform.h"
#include "platform/qt/box_place.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_toolkit.h"
#include "platform/qt/twips.h"
#include "qt_program_test.h"

namespace quovel::qt {
namespace {

TEST(Twips, KeysThatMeetInTwipsMeetOnScreen) {
    // A row of 26 keys across 7800 twips at a pitch of (7800 - 160) / 26.
    const double pitch = (7800.0 - 160.0) / 26.0, width = 7800.0 / 26.0;
    for (int k = 0; k + 1 < 26; ++k) {
        const PixelRect key = ToPixelRect(k * pitch, 0, width, 600, 15);
        const PixelRect next = ToPixelRect((k + 1) * pitch, 0, width, 600, 15);
        EXPECT_GE(key.X + key.Width, next.X) << k;
    }
    const PixelRect a = ToPixelRect(0, 0, 591, 300, 15);
    const PixelRect b = ToPixelRect(591, 0, 591, 300, 15);
    EXPECT_EQ(a.X + a.Width, b.X);
}

TEST(Twips, BadNumbersGiveUsableRectangles) {
    struct Case {
        double left, width;
        int x, w;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {nan, 300, 0, 0},       {0, nan, 0, 0},           {0, -300, 0, 0},
        {inf, 300, 1000000, 0}, {-inf, 300, -1000000, 0}, {1e30, 1e30, 1000000, 0},
    };
    for (const Case& c : cases) {
        const PixelRect rect = ToPixelRect(c.left, 0, c.width, 300, 15);
        EXPECT_EQ(rect.X, c.x) << c.left << " " << c.width;
        EXPECT_EQ(rect.Width, c.w) << c.left << " " << c.width;
    }
    EXPECT_EQ(TwipsPerPixel(96), 15);
    EXPECT_EQ(TwipsPerPixel(0), 15);
    EXPECT_EQ(UsablePointSize(0), kSmallestPointSize);
    EXPECT_EQ(UsablePointSize(nan), kSmallestPointSize);
    EXPECT_EQ(UsablePointSize(1e9), kLargestPointSize);
}

TEST(BoxPlace, BesideTheKeyboardAndOnTheScreen) {
    const QRect screen(0, 0, 1920, 1080);
    const QSize box(500, 110);
    struct Case {
        const char* name;
        QRect keyboard;
        QPoint corner;
    };
    const Case cases[] = {
        {"upper half: below", {96, 100, 1728, 102}, {710, 202}},
        {"centred default place: below", {96, 489, 1728, 102}, {710, 591}},
        {"lower half: above", {96, 900, 1728, 102}, {710, 790}},
        {"upper half, no room below: above", {96, 300, 1728, 700}, {710, 190}},
        {"narrow keyboard at the left edge", {0, 100, 200, 100}, {0, 200}},
        {"narrow keyboard at the right edge", {1800, 100, 120, 100}, {1420, 200}},
        {"keyboard filling the screen", {0, 0, 1920, 1080}, {710, 970}},
        {"keyboard partly off the screen", {-300, -50, 800, 100}, {0, 50}},
    };
    for (const Case& c : cases) {
        const QPoint corner = BoxPlace(c.keyboard, box, screen);
        EXPECT_EQ(corner, c.corner) << c.name;
        const QRect placed(corner, box);
        EXPECT_TRUE(screen.contains(placed)) << c.name;
        if (c.keyboard.height() + box.height() <= screen.height() && screen.contains(c.keyboard)) {
            EXPECT_FALSE(placed.intersects(c.keyboard)) << c.name;
        }
    }
    // A box larger than the screen keeps its corner, and so its title bar, on the screen.
    EXPECT_EQ(BoxPlace({0, 900, 1920, 100}, {2500, 1500}, screen), QPoint(0, 0));
}

// Window-system news on demand: a pipe that the test makes readable.
class PipeEvents final : public WindowEvents {
  public:
    PipeEvents() {
        if (pipe2(m_fds, O_NONBLOCK) != 0) m_fds[0] = m_fds[1] = -1;
    }
    ~PipeEvents() override {
        for (int fd : m_fds)
            if (fd >= 0) close(fd);
    }
    PipeEvents(const PipeEvents&) = delete;
    PipeEvents& operator=(const PipeEvents&) = delete;

    void ForegroundChanged() { (void)!write(m_fds[1], "x", 1); }
    bool Notify(EventLoop& loop, std::function<void()> news) override {
        m_watch.reset();
        if (news) m_watch = loop.WhenReadable(m_fds[0], std::move(news));
        return m_fds[0] >= 0;
    }
    bool TakeChanges() override {
        char bytes[64];
        return read(m_fds[0], bytes, sizeof bytes) > 0;
    }
    void WatchWindow(WindowHandle) override {}
    std::optional<bool> IsTopmost(WindowHandle) override { return std::nullopt; }

  private:
    int m_fds[2] = {-1, -1};
    std::unique_ptr<EventLoop::Watch> m_watch;
};

// Runs check inside the next message box the toolkit opens, then closes the box.
void InsideNextBox(const std::function<void(QMessageBox&)>& check) {
    QTimer::singleShot(0, [check] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        check(*box);
        box->done(QMessageBox::Ok);
    });
}

// The news pipe comes first, so that it lives before the toolkit that listens to it and after.
struct WithPipeEvents {
    PipeEvents events;
};

class FrontEnd : protected WithPipeEvents, public QtProgramTest {
  protected:
    FrontEnd() : QtProgramTest(&events) {
        program.Main.Load(toolkit);
        window = toolkit.WindowOf(program.Main);
    }

    void Run(const std::function<void()>& handler) { toolkit.Dispatch(handler); }
    QAction* ActionOf(const MenuItem& item) {
        // The drop-downs get their items once the event loop turns, as after a start.
        QCoreApplication::processEvents();
        for (QAction* action : window->findChildren<QAction*>())
            if (action->text() == QString::fromStdString(item.Caption()) ||
                (action->menu() &&
                 action->menu()->title() == QString::fromStdString(item.Caption())))
                return action;
        return nullptr;
    }
};

TEST_F(FrontEnd, RendersKeysAsTheModelHasThem) {
    QuovelM& m = program.Main;
    Run([&] {
        ASSERT_TRUE(m.KeyButton.Load(1));
        m.KeyButton[1].SetCaption("&&");
        m.KeyButton[1].SetLeft(300);
        m.KeyButton[1].SetWidth(600);
        m.KeyButton[1].SetFontSize(0);  // a key without height
        m.KeyButton[1].SetVisible(true);
    });
    QPushButton* key = KeyWidget(1);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->text(), "&&");
    EXPECT_EQ(key->geometry(), QRect(20, 0, 40, 20));
    EXPECT_EQ(key->focusPolicy(), Qt::NoFocus);
    EXPECT_GT(key->font().pointSizeF(), 0);

    Run([&] { ASSERT_TRUE(m.KeyButton.Unload(1)); });
    EXPECT_EQ(KeyWidget(1), nullptr);
}

TEST_F(FrontEnd, ClickOnAKeyReachesTheModel) {
    QuovelM& m = program.Main;
    std::vector<int> clicked;
    m.KeyButton.OnClick = [&](int index) {
        clicked.push_back(index);
        m.KeyButton[0].SetCaption("x");  // rendered after the handler
    };
    Run([] {});
    // The press action of the accessibility bus.
    KeyWidget(0)->click();
    EXPECT_EQ(clicked, std::vector<int>{0});
    EXPECT_EQ(KeyWidget(0)->text(), "x");

    // The pointer: once per press and release on the key, none when released off it. A
    // release in the moment of the press is on the key pressed, wherever it is said to be:
    // Qt, behind on its events, has given such a release the place of the next click.
    QPushButton* key = KeyWidget(0);
    ASSERT_NE(key, nullptr);
    const QPoint off(key->width() + 5, key->height() / 2);
    struct Release {
        const char* what;
        QPoint at;
        int afterMilliseconds;
        bool clicks;
    };
    const Release releases[] = {
        {"on the key", key->rect().center(), 80, true},
        {"off the key", off, 80, false},
        {"said to be off, in the moment of the press", off, 1, true},
    };
    for (const Release& release : releases) {
        SCOPED_TRACE(release.what);
        clicked.clear();
        QTest::mousePress(key, Qt::LeftButton, {}, key->rect().center(), 200);
        QTest::mouseRelease(key, Qt::LeftButton, {}, release.at, release.afterMilliseconds);
        EXPECT_EQ(clicked, release.clicks ? std::vector<int>{0} : std::vector<int>{});
        EXPECT_FALSE(key->isDown());
    }
}

TEST_F(FrontEnd, MenusShowCaptionsChecksAndStates) {
    QuovelM& m = program.Main;
    Run([&] {
        m.PopUpCom.SetChecked(true);
        m.CloseCom.SetEnabled(false);
        m.ShiftCom.SetCaption("Shift*");
    });
    QAction* popUp = ActionOf(m.PopUpCom);
    ASSERT_NE(popUp, nullptr);
    EXPECT_TRUE(popUp->isCheckable() && popUp->isChecked());
    ASSERT_NE(ActionOf(m.CloseCom), nullptr);
    EXPECT_FALSE(ActionOf(m.CloseCom)->isEnabled());
    ASSERT_NE(ActionOf(m.ShiftCom), nullptr);

    int shifts = 0;
    m.ShiftCom.OnClick = [&] {
        ++shifts;
        m.ShiftCom.SetCaption("Shift ");
    };
    ActionOf(m.ShiftCom)->trigger();
    EXPECT_EQ(shifts, 1);
    ASSERT_NE(ActionOf(m.ShiftCom), nullptr);  // caption with its trailing blank
    Run([&] { m.PopUpCom.SetChecked(false); });
    EXPECT_FALSE(popUp->isChecked());
}

TEST_F(FrontEnd, ADropDownOpenedBeforeTheEventLoopTurnedHasAllItsItems) {
    // The items are built after the window, off the way to its first frame; a drop-down
    // opened before that (by an assistive tool, say) must not show empty.
    const MenuItem& first = *program.Main.MenuBar().front();
    QMenu* menu = window->MenuBarWidget()->actions().constFirst()->menu();
    ASSERT_NE(menu, nullptr);
    menu->popup(QPoint(0, 0));
    EXPECT_EQ(menu->actions().size(), static_cast<qsizetype>(first.Items().size()));
    menu->hide();
}

TEST_F(FrontEnd, EndedProgramRunsNoFurtherHandler) {
    int ticks = 0;
    program.Main.KeyButton.OnClick = [&](int) { ++ticks; };
    Run([] {});
    toolkit.EndProgram(EXIT_SUCCESS);
    KeyWidget(0)->click();
    EXPECT_EQ(ticks, 0);
    // The end leaves Qt refusing every later event loop, which message boxes of the other
    // tests need; a full run of the application loop clears that.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

TEST_F(FrontEnd, GeometryIsTheOuterFrameInTwips) {
    QuovelM& m = program.Main;
    Run([&] {
        m.SetWidth(7800);
        m.SetHeight(2400);
    });
    EXPECT_EQ(m.Width(), 7800);
    EXPECT_EQ(m.Height(), 2400);
    EXPECT_GT(m.ScaleHeight(), 0);
    EXPECT_LT(m.ScaleHeight(), m.Height());
}

TEST_F(FrontEnd, KeysFillTheAreaBelowTheMenuBarExactly) {
    // The arrangement takes the inner height from the model; the keys it places must end at
    // the bottom of the real key area, with no strip left over and nothing cut off.
    QuovelM& m = program.Main;
    WireQuovelM(program);
    Run([&] { Load(program); });
    Run([&] { m.Show(); });
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(m.Height(), 1530);
    const QWidget* keyArea = KeyWidget(0)->parentWidget();
    const int menuHeight = window->MenuBarWidget()->geometry().height();
    EXPECT_EQ(window->MenuBarWidget()->geometry(), QRect(0, 0, window->width(), menuHeight));
    EXPECT_EQ(keyArea->geometry(),
              QRect(0, menuHeight, window->width(), window->height() - menuHeight));
    EXPECT_FLOAT_EQ(m.ScaleHeight(), keyArea->height() * 15.0f);
    int bottom = 0;
    for (int i = 0; QPushButton* key = KeyWidget(i); ++i)
        if (key->isVisible()) bottom = std::max(bottom, key->geometry().bottom() + 1);
    EXPECT_EQ(KeyWidget(0)->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(bottom, keyArea->height());
}

TEST_F(FrontEnd, MessageBoxesStayAboveAndBesideTheKeyboard) {
    QuovelM& m = program.Main;
    Run([&] {
        m.SetLeft(1500);
        m.SetTop(3735);  // across the middle of the screen, where a box opens by itself
        m.SetWidth(9000);
        m.SetHeight(1530);
        m.Show();
    });
    ASSERT_TRUE(window->isVisible());
    QRect placed;
    InsideNextBox([&](QMessageBox& box) {
        EXPECT_TRUE(box.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(box.text(), "No application is connected to Quovel.");
        placed = box.frameGeometry().marginsAdded(toolkit.KnownFrameMargins());
    });
    EXPECT_EQ(toolkit.MessageBox("No application is connected to Quovel.",
                                 "No Application Connected", MsgButtons::Ok, MsgIcon::None),
              MsgAnswer::Ok);
    EXPECT_FALSE(placed.intersects(window->frameGeometry()))
        << placed.y() << " " << window->frameGeometry().y();
    EXPECT_TRUE(window->screen()->availableGeometry().contains(placed))
        << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();

    // With no keyboard on the screen (a copy that is refused) the box is still topmost.
    Run([&] { m.Hide(); });
    InsideNextBox([&](QMessageBox& box) {
        EXPECT_TRUE(box.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    });
    EXPECT_EQ(toolkit.MessageBox("A copy", "Sorry", MsgButtons::YesNo, MsgIcon::Stop),
              MsgAnswer::No);
}

TEST_F(FrontEnd, TrackingWaitsWhileAMessageBoxIsOpen) {
    // A box of ours in front must not become the application that keys are typed into.
    QuovelM& m = program.Main;
    int ticks = 0;
    m.Timer3.OnTick = [&] { ++ticks; };
    Run([&] {
        m.Timer3.SetInterval(60000);  // only window-system news make it tick here
        m.Timer3.SetEnabled(true);
    });
    auto news = [&] {
        events.ForegroundChanged();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    };
    InsideNextBox([&](QMessageBox&) { news(); });
    (void)toolkit.MessageBox("No application is connected to Quovel.", "No Application Connected",
                             MsgButtons::Ok, MsgIcon::None);
    EXPECT_EQ(ticks, 0);
    news();
    EXPECT_EQ(ticks, 1);
}

}  // namespace
}  // namespace quovel::qt
