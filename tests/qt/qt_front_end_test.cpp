#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <cmath>
#include <limits>

#include "core/program.h"
#include "platform/fake/fake_platform.h"
#include "platform/qt/qt_toolkit.h"
#include "platform/qt/quovel_m_window.h"
#include "platform/qt/twips.h"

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

class FrontEnd : public ::testing::Test {
  protected:
    FrontEnd() {
        program.Main.AttachToolkit(&toolkit);
        window = &toolkit.AttachMainWindow(program.Main);
    }

    void Run(const std::function<void()>& handler) { toolkit.Dispatch(handler); }
    QAction* ActionOf(const MenuItem& item) {
        for (QAction* action : window->findChildren<QAction*>())
            if (action->text() == QString::fromStdString(item.Caption) ||
                (action->menu() && action->menu()->title() == QString::fromStdString(item.Caption)))
                return action;
        return nullptr;
    }

    FakePlatform fake;
    QtToolkit toolkit;
    Services services{toolkit, fake.Windows, fake.Keys, fake.Files, fake.Time, fake.Instance};
    Program program{services};
    QuovelMWindow* window = nullptr;
};

TEST_F(FrontEnd, RendersKeysAsTheModelHasThem) {
    QuovelM& m = program.Main;
    Run([&] {
        ASSERT_TRUE(m.KeyButton.Load(1));
        m.KeyButton[1].Caption = "&&";
        m.KeyButton[1].Left = 300;
        m.KeyButton[1].Width = 600;
        m.KeyButton[1].Font.Size = 0;  // a key without height
        m.KeyButton[1].Visible = true;
    });
    QPushButton* key = window->KeyWidget(1);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->text(), "&&");
    EXPECT_EQ(key->geometry(), QRect(20, 0, 40, 20));
    EXPECT_EQ(key->focusPolicy(), Qt::NoFocus);
    EXPECT_GT(key->font().pointSizeF(), 0);

    Run([&] { ASSERT_TRUE(m.KeyButton.Unload(1)); });
    EXPECT_EQ(window->KeyWidget(1), nullptr);
}

TEST_F(FrontEnd, ClickOnAKeyReachesTheModel) {
    QuovelM& m = program.Main;
    std::vector<int> clicked;
    m.KeyButton.OnClick = [&](int index) {
        clicked.push_back(index);
        m.KeyButton[0].Caption = "x";  // rendered after the handler
    };
    Run([] {});
    window->KeyWidget(0)->click();
    EXPECT_EQ(clicked, std::vector<int>{0});
    EXPECT_EQ(window->KeyWidget(0)->text(), "x");
}

TEST_F(FrontEnd, MenusShowCaptionsChecksAndStates) {
    QuovelM& m = program.Main;
    Run([&] {
        m.PopUpCom.Checked = true;
        m.CloseCom.Enabled = false;
        m.ShiftCom.Caption = "Shift*";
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
        m.ShiftCom.Caption = "Shift ";
    };
    ActionOf(m.ShiftCom)->trigger();
    EXPECT_EQ(shifts, 1);
    ASSERT_NE(ActionOf(m.ShiftCom), nullptr);  // caption with its trailing blank
    Run([&] { m.PopUpCom.Checked = false; });
    EXPECT_FALSE(popUp->isChecked());
}

TEST_F(FrontEnd, EndedProgramRunsNoFurtherHandler) {
    int ticks = 0;
    program.Main.KeyButton.OnClick = [&](int) { ++ticks; };
    Run([] {});
    toolkit.EndProgram();
    window->KeyWidget(0)->click();
    EXPECT_EQ(ticks, 0);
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

}  // namespace
}  // namespace quovel::qt

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
