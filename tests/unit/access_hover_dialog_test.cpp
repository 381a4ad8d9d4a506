// The Hover command and the Set Hover dialog: where it opens, what it shows, the seconds
// and the scroll bar kept in step, any text typed into it, and what OK and Cancel leave.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "access_fixture.h"
#include "core/settings.h"

namespace quovel::testing {
namespace {

class HoverDialogTest : public AccessTest {
  protected:
    HoverDialogTest() { Build(kFullKeyboard); }
    void Open() { Fire(program.Main.mnuHover.OnClick); }
    HoverTimeForm& Dialog() { return *program.HoverForm; }
    WindowHandle DialogWindow() { return fake.Forms.Handle(Dialog()); }
    void TurnOn() { (void)Dialog().Option2.SetValue(1); }
    void Ok() { Fire(Dialog().Command1.OnClick); }
    void Cancel() { Fire(Dialog().Command2.OnClick); }
    void StartWith(float interval) {
        program.State.HoverInterval = interval;
        program.Main.Timer1.SetInterval(static_cast<int>(interval));
    }
};

TEST_F(HoverDialogTest, TheDialogBorrowsTheConnectedApplication) {
    Open();
    ASSERT_TRUE(program.HoverForm.has_value());
    EXPECT_EQ(Dialog().Caption(), "Set Hover");
    EXPECT_TRUE(Dialog().Visible());
    EXPECT_TRUE(program.Main.Visible()) << "the keyboard stays in use";
    EXPECT_FALSE(program.Main.Timer3.Enabled());
    EXPECT_EQ(program.State.SavedTargetWnd, kEditor);
    EXPECT_NE(DialogWindow(), 0u);
    EXPECT_EQ(program.State.TargetWnd, DialogWindow());

    // Keys activated on the keyboard go into the dialog.
    fake.Windows.AddWindow(DialogWindow(), "Set Hover");
    Click("4");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"4"}));
    EXPECT_EQ(fake.Windows.Log.back(), "activate:Set Hover");

    // A second Hover command only brings it to the front: the application before stays.
    Open();
    EXPECT_EQ(program.State.SavedTargetWnd, kEditor);
    EXPECT_EQ(fake.Forms.LoadLog.size(), 2u);
}

TEST_F(HoverDialogTest, ItOpensAboveALowKeyboardAndBelowAHighOne) {
    const float halfScreen = fake.Forms.ScreenSize.HeightTwips / 2;
    for (const float top : {halfScreen + 1, halfScreen, 300.0f}) {
        SCOPED_TRACE(top);
        PlaceWindow(kLeft, top);
        Open();
        const float width = Dialog().Width(), height = Dialog().Height();
        EXPECT_FLOAT_EQ(Dialog().Top(), top > halfScreen ? top - height : top + kInner + kFrame);
        EXPECT_FLOAT_EQ(Dialog().Left(), kLeft + std::abs(kWidth - width) / 2);
        Cancel();
    }
}

TEST_F(HoverDialogTest, ItShowsTheDwellAsSecondsAndOnTheScrollBar) {
    Open();
    EXPECT_EQ(Dialog().Option1.Value(), 0);
    EXPECT_EQ(Dialog().Option2.Value(), 0) << "neither option while hover is off";
    EXPECT_FALSE(Dialog().Text1.Visible());
    Cancel();

    StartWith(4500);
    Open();
    EXPECT_EQ(Dialog().Option2.Value(), 1);
    EXPECT_TRUE(Dialog().Text1.Visible());
    EXPECT_TRUE(Dialog().VScroll1.Visible());
    EXPECT_TRUE(Dialog().Label2.Visible());
    EXPECT_EQ(Dialog().Text1.Text(), "4.5");
    EXPECT_EQ(Dialog().VScroll1.Value(), 25500);
    EXPECT_EQ(fake.Forms.FocusLog.back(), "Text1");

    (void)Dialog().Option1.SetValue(1);
    EXPECT_FALSE(Dialog().Text1.Visible());
    EXPECT_FALSE(Dialog().VScroll1.Visible());
    EXPECT_FALSE(Dialog().Label3.Visible());
}

// Every text the box may get: the scroll bar follows it, or refuses; more than 30 seconds
// is refused with the message and the text falls back to "0".
TEST_F(HoverDialogTest, TheSecondsAndTheScrollBarKeepInStep) {
    struct Case {
        std::string Text;
        bool Refused;
        const char* TextAfter;
        int ScrollAfter;
    };
    const Case cases[] = {
        {"4.5", false, "4.5", 25500},
        {"30", false, "30", 0},
        {"31", true, "0", 30000},
        {"30.01", true, "0", 30000},
        {"", false, "0", 30000},  // no number: none, which the scroll bar writes back
        {"abc", false, "0", 30000},
        {"-1", false, "-1", 29000},  // the scroll bar refuses 31000 and keeps its value
        {"1e9", false, "1e9", 29000},
        {".5", false, "0.5", 29500},  // the scroll bar's change writes its seconds back
        {std::string(5000, '7'), true, "0", 30000},
    };
    Open();
    TurnOn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text.substr(0, 10));
        fake.Forms.Messages.clear();
        (void)Dialog().VScroll1.SetValue(29000);  // one second
        Dialog().Text1.SetText(c.Text);
        EXPECT_EQ(Dialog().Text1.Text(), c.TextAfter);
        EXPECT_EQ(Dialog().VScroll1.Value(), c.ScrollAfter);
        if (!c.Refused) {
            EXPECT_TRUE(Messages().empty());
            continue;
        }
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].Text, "Value cannot exceed 30 seconds.");
        EXPECT_EQ(Messages()[0].Title, "Invalid time value");
        EXPECT_EQ(Messages()[0].Icon, MsgIcon::Stop);
        EXPECT_EQ(Messages()[0].Buttons, MsgButtons::Ok);
    }
}

TEST_F(HoverDialogTest, TheScrollBarsArrowsMoveTheDwellByATenth) {
    StartWith(4500);
    Open();
    ASSERT_TRUE(Dialog().VScroll1.SetValue(25500 - 100));  // the up arrow
    EXPECT_EQ(Dialog().Text1.Text(), "4.6");
    ASSERT_TRUE(Dialog().VScroll1.SetValue(25500 + 100));  // the down arrow
    EXPECT_EQ(Dialog().Text1.Text(), "4.4");
    ASSERT_TRUE(Dialog().VScroll1.SetValue(0));
    EXPECT_EQ(Dialog().Text1.Text(), "30");
    ASSERT_TRUE(Dialog().VScroll1.SetValue(30000));
    EXPECT_EQ(Dialog().Text1.Text(), "0");
}

TEST_F(HoverDialogTest, OkSetsTheDwellFromTheSeconds) {
    struct Case {
        const char* What;
        bool On;
        std::string Text;
        float HoverInterval;
        int Timer1Interval;
        bool Checked;
    };
    const Case cases[] = {
        {"4.5 seconds", true, "4.5", 4500, 4500, true},
        {"30 seconds", true, "30", 30000, 30000, true},
        {"no number", true, "abc", 0, 0, false},
        {"empty", true, "", 0, 0, false},
        {"1e9 reads as 1", true, "1e9", 1000, 1000, true},
        {"half a millisecond rounds to none on the scroll bar", true, "0.0005", 0, 0, false},
        {"off keeps no dwell", false, "4.5", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        StartWith(2000);
        Open();
        if (c.On) Dialog().Text1.SetText(c.Text);
        if (!c.On) (void)Dialog().Option1.SetValue(1);
        Ok();
        EXPECT_FALSE(program.HoverForm.has_value()) << "unloaded";
        EXPECT_FLOAT_EQ(program.State.HoverInterval, c.HoverInterval);
        EXPECT_EQ(program.Main.Timer1.Interval(), c.Timer1Interval);
        EXPECT_EQ(program.Main.mnuHover.Checked(), c.Checked);
        EXPECT_TRUE(Messages().empty());
        // Saved, and read back as saved: the file holds what the dialog allowed.
        FakeProgram reborn;
        reborn.fake.Files.Files = fake.Files.Files;
        reborn.program.State.WinDir = "/windows/";
        EXPECT_EQ(ReadSettings(reborn.program).Outcome, SettingsOutcome::Read);
        EXPECT_FLOAT_EQ(reborn.program.State.HoverInterval, c.HoverInterval);
    }
}

TEST_F(HoverDialogTest, ANegativeDwellIsRefusedAndTheDialogStaysOpen) {
    Open();
    TurnOn();
    Dialog().Text1.SetText("-1");
    const int writes = SettingsWrites();
    Ok();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, "Invalid value for hover time!");
    EXPECT_EQ(Messages()[0].Title, "Error!");
    EXPECT_EQ(Messages()[0].Icon, MsgIcon::Stop);
    ASSERT_TRUE(program.HoverForm.has_value());
    EXPECT_EQ(Dialog().Text1.Text(), "-1");
    EXPECT_EQ(SettingsWrites(), writes);
    EXPECT_EQ(program.State.TargetWnd, DialogWindow());
}

TEST_F(HoverDialogTest, OkAndCancelGiveTheApplicationBackAndUnloadTheDialog) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        StartWith(1500);
        Open();
        Dialog().Text1.SetText("7");
        fake.Windows.Log.clear();
        ok ? Ok() : Cancel();
        EXPECT_FALSE(program.HoverForm.has_value());
        EXPECT_EQ(fake.Forms.UnloadLog.back(), "HoverTimeForm");
        EXPECT_EQ(program.State.TargetWnd, kEditor);
        EXPECT_EQ(fake.Windows.Log,
                  (std::vector<std::string>{"setactive:" + std::to_string(kEditor)}));
        EXPECT_FALSE(program.Main.Timer3.Enabled()) << "on again only at the next key";
        EXPECT_FLOAT_EQ(program.State.HoverInterval, ok ? 7000 : 1500);
    }
    // Built afresh next time, from the dwell as it is now.
    Open();
    EXPECT_EQ(Dialog().Text1.Text(), "1.5");
    Click("a");
    EXPECT_TRUE(program.Main.Timer3.Enabled());
}

// A settings file may say anything: a dwell outside what the dialog allows is damage.
TEST_F(HoverDialogTest, TheSettingsReadKeepsTheDwellInsideItsLimits) {
    for (const char* line : {"30000", "30001", "-5", "1e30"}) {
        SCOPED_TRACE(line);
        FakeProgram started;
        started.program.State.WinDir = "/windows/";
        started.fake.Files.Files["/windows/QUOVEL32.INI"] =
            std::string("0\r\n-1\r\n0\r\n0\r\n0\r\n1530\r\n7800\r\n0\r\n0\r\n") + line + "\r\n";
        EXPECT_EQ(ReadSettings(started.program).Outcome, SettingsOutcome::Read);
        EXPECT_FLOAT_EQ(started.program.State.HoverInterval,
                        std::string(line) == "30000" ? 30000 : 0);
        EXPECT_EQ(started.program.Main.mnuHover.Checked(), std::string(line) == "30000");
    }
}

}  // namespace
}  // namespace quovel::testing
