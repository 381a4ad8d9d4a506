// Scanning through the program: the step of Timer2, the selections by key, background and
// highlight, and the Delay Time dialog that switches it on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/scan_dialog.h"
#include "access_fixture.h"
#include "core/settings.h"

namespace quovel::testing {
namespace {

constexpr WindowHandle kBrowser = 0x2002;

class ScanningTest : public AccessTest {
  protected:
    ScanningTest() {
        Build(kLettersKeyboard);
        fake.Windows.AddWindow(kBrowser, "Browser");
    }
    Form5& Dialog() { return program.ScanForm; }
    QuovelM& Main() { return program.Main; }
    ProgramState& State() { return program.State; }
    // Opens the dialog and takes it with OK, the step time typed first.
    void SwitchOn(const std::string& delay = ".75") {
        Fire(Main().ScanCom.OnClick);
        Dialog().Text1.SetText(delay);
        Fire(Dialog().Command1.OnClick);
        fake.Keys.Log.clear();  // the caret's "{END}"
    }
    void Step() { Fire(Main().Timer2.OnTick); }
    // The highlight as it is shown: exactly over the key, and with its caption.
    bool HighlightPlacedOver(int index) {
        const Control& h = Main().Text1;
        const Control& key = Key(index);
        return h.Visible() && h.Left() == key.Left() && h.Top() == key.Top() &&
               h.Width() == key.Width() && h.Height() == key.Height();
    }
    bool HighlightOver(int index) {
        return HighlightPlacedOver(index) && Main().Text1.Text() == Key(index).Caption();
    }
};

TEST_F(ScanningTest, TheScanCommandReplacesTheKeyboardByTheDialog) {
    State().HorizontalScans = 3;
    Main().Timer2.SetInterval(900);
    Fire(Main().ScanCom.OnClick);

    EXPECT_FALSE(Main().Visible());
    EXPECT_TRUE(Dialog().Visible());
    EXPECT_EQ(Dialog().Caption(), "Delay Time");
    EXPECT_EQ(State().DialogTarget, kScanDialogTakesKeys);
    EXPECT_EQ(Main().Timer2.Interval(), 0);
    EXPECT_FALSE(Main().Timer3.Enabled());
    EXPECT_EQ(Dialog().Text1.Text(), ".75");
    EXPECT_EQ(Dialog().VScroll1.Value(), 250);
    EXPECT_EQ(Dialog().Text2.Text(), "3");
    EXPECT_EQ(fake.Forms.FocusLog.back(), "Text1");
    ASSERT_EQ(fake.Keys.Log.size(), 1u);
    EXPECT_EQ(fake.Keys.Log[0].Keys, "{END}");
    EXPECT_EQ(fake.Keys.Log[0].Mode, SendMode::NoWait);
    // Centred on the screen when it was created.
    EXPECT_NEAR(Dialog().Left() + Dialog().Width() / 2, fake.Forms.ScreenSize.WidthTwips / 2, 1);
    // Saved at once: scanning off and a step time of 0 until OK.
    const std::vector<std::string> lines = SettingsLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "0");
    EXPECT_EQ(lines[2], "0");
}

TEST_F(ScanningTest, OkStartsScanningWithTheHighlightOverKeyZero) {
    SwitchOn();
    EXPECT_EQ(State().ScanOn, kTrue);
    EXPECT_TRUE(Main().Visible());
    EXPECT_FALSE(Dialog().Visible());
    EXPECT_EQ(Dialog().Loaded(), &fake.Forms) << "hidden, not unloaded";
    EXPECT_EQ(State().DialogTarget, kNoDialogTakesKeys);
    EXPECT_TRUE(Main().ScanCom.Checked());
    EXPECT_TRUE(Main().Timer2.Running());
    EXPECT_EQ(Main().Timer2.Interval(), 750);
    EXPECT_TRUE(Main().Timer3.Enabled());
    EXPECT_EQ(State().RowScanOn, kTrue);
    EXPECT_EQ(State().ScanKey, 0);
    EXPECT_TRUE(Main().Text1.Visible());
    EXPECT_EQ(Main().Text1.Left(), Key(0).Left());
    const std::vector<std::string> lines = SettingsLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "-1");
    EXPECT_EQ(lines[2], "750");

    // A selection before the first step chooses row 0; the first step shows row 1.
    Wait(750);
    EXPECT_TRUE(HighlightOver(6));
    Wait(750);
    EXPECT_TRUE(HighlightOver(12));
}

// Whatever is typed into the boxes, the timer and the file get a value they can hold.
TEST_F(ScanningTest, TheDialogsNumbersAreReadAsLeadingNumbers) {
    struct Case {
        const char* Delay;
        int StepTime;
        const char* Passes;
        std::int16_t HorizontalScans;
    };
    const std::string longText(5000, '9');
    const Case cases[] = {
        {".75", 750, "3", 3},
        {".1", 100, "", 0},
        {"0.1abc", 100, "abc", 0},
        {"0.1004", 100, "-1", -1},
        {"1e9", 1000, "1e9", 1},
        {"4.5", 4500, "2.5", 2},
        {"30", 30000, "3.5", 4},
        {"31", 31000, "31", 31},
        {"0.0995", 100, "99999", 32767},
        {" 2 seconds", 2000, "-99999", -32768},
        {longText.c_str(), 2147483647, longText.c_str(), 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Delay);
        Fire(Main().ScanCom.OnClick);
        Dialog().Text1.SetText(c.Delay);
        Dialog().Text2.SetText(c.Passes);
        Fire(Dialog().Command1.OnClick);
        EXPECT_EQ(Main().Timer2.Interval(), c.StepTime);
        EXPECT_EQ(State().HorizontalScans, c.HorizontalScans);
        EXPECT_TRUE(Messages().empty());

        // The file reads back as written, without the damaged-file message.
        FakeProgram reborn;
        reborn.fake.Files.Files = fake.Files.Files;
        reborn.program.State.WinDir = "/windows/";
        const SettingsValues values = ReadSettings(reborn.program);
        EXPECT_EQ(values.Outcome, SettingsOutcome::Read);
        EXPECT_EQ(values.ScanInterval, c.StepTime);
        EXPECT_EQ(reborn.program.State.HorizontalScans, c.HorizontalScans);
        EXPECT_TRUE(reborn.fake.Forms.Messages.empty());
        Fire(Main().ScanCom.OnClick);  // off again for the next case
    }
}

// A highlight that never moves, or moves faster than anyone can click, would leave
// scanning checked but of no use: such a step is refused and the dialog stays open for
// another.
TEST_F(ScanningTest, AStepUnderATenthOfASecondIsRefusedAndTheDialogStaysOpen) {
    const std::string tiny = std::string("0.").append(400, '0').append("7");
    for (const std::string delay : {"", "abc", "0", "-1", "0.001", "0.0994", tiny.c_str()}) {
        SCOPED_TRACE(delay.substr(0, 12));
        Fire(Main().ScanCom.OnClick);
        const int writes = SettingsWrites();
        Dialog().Text1.SetText(delay);
        Fire(Dialog().Command1.OnClick);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].Text, "Value cannot be less than 0.1 seconds.");
        EXPECT_EQ(Messages()[0].Title, "Invalid time value");
        EXPECT_EQ(Messages()[0].Buttons, MsgButtons::Ok);
        EXPECT_EQ(Messages()[0].Icon, MsgIcon::Stop);
        EXPECT_TRUE(Dialog().Visible());
        EXPECT_FALSE(Main().Visible());
        EXPECT_EQ(State().DialogTarget, kScanDialogTakesKeys);
        EXPECT_EQ(State().ScanOn, kFalse);
        EXPECT_FALSE(Main().Timer2.Enabled());
        EXPECT_FALSE(Main().ScanCom.Checked());
        EXPECT_EQ(fake.Forms.FocusLog.back(), "Text1");
        EXPECT_EQ(SettingsWrites(), writes);

        // Enter with a step that can be used takes the dialog.
        Dialog().Text1.SetText("0.1");
        Dialog().Text1.OnKeyPress(13);
        EXPECT_EQ(State().ScanOn, kTrue);
        EXPECT_EQ(Main().Timer2.Interval(), 100);
        EXPECT_FALSE(Dialog().Visible());
        fake.Forms.Messages.clear();
        Fire(Main().ScanCom.OnClick);  // off again for the next case
    }
}

TEST_F(ScanningTest, EnterInTheDelayBoxIsOkAndCancelLeavesScanningOff) {
    Fire(Main().ScanCom.OnClick);
    Dialog().Text1.OnKeyPress('5');
    EXPECT_TRUE(Dialog().Visible()) << "only Enter takes the dialog";
    Dialog().Text1.SetText("1.5");
    Dialog().Text1.OnKeyPress(13);
    EXPECT_EQ(State().ScanOn, kTrue);
    EXPECT_EQ(Main().Timer2.Interval(), 1500);

    Fire(Main().ScanCom.OnClick);  // off
    Fire(Main().ScanCom.OnClick);  // the dialog again
    const int writes = SettingsWrites();
    Fire(Dialog().Command2.OnClick);
    EXPECT_EQ(State().ScanOn, kFalse);
    EXPECT_FALSE(Main().Timer2.Enabled());
    EXPECT_EQ(Main().Timer2.Interval(), 0);
    EXPECT_TRUE(Main().Timer3.Enabled());
    EXPECT_FALSE(Main().ScanCom.Checked());
    EXPECT_FALSE(Main().Text1.Visible());
    EXPECT_EQ(State().DialogTarget, kNoDialogTakesKeys);
    EXPECT_TRUE(Main().Visible());
    EXPECT_FALSE(Dialog().Visible());
    EXPECT_EQ(SettingsWrites(), writes) << "Cancel saves nothing";
}

TEST_F(ScanningTest, TheScanCommandSwitchesScanningOffAndStartsOverAtKeyZero) {
    SwitchOn();
    Wait(750 * 3);
    Fire(Main().OnClick);  // the background: a row is chosen
    Wait(750);
    ASSERT_EQ(State().RowScanOn, kFalse);
    const int writes = SettingsWrites();
    Fire(Main().ScanCom.OnClick);
    EXPECT_EQ(State().ScanOn, kFalse);
    EXPECT_FALSE(Main().Timer2.Enabled());
    EXPECT_FALSE(Main().Text1.Visible());
    EXPECT_TRUE(Main().Timer3.Enabled());
    EXPECT_EQ(State().RowScanOn, kTrue);
    EXPECT_EQ(State().ScanRow, 0);
    EXPECT_EQ(State().ScanKey, 0);
    EXPECT_EQ(Main().Text1.Left(), Key(0).Left());
    EXPECT_EQ(Main().Text1.Top(), Key(0).Top());
    EXPECT_EQ(SettingsWrites(), writes + 1);
    EXPECT_EQ(SettingsLines()[0], "0");
}

TEST_F(ScanningTest, TheDialogKeepsItsContentsButOpensWithTheSameDelay) {
    Fire(Main().ScanCom.OnClick);
    (void)Dialog().Check1.SetValue(1);
    (void)Dialog().VScroll1.SetValue(2000);
    EXPECT_EQ(Dialog().Text1.Text(), " 2") << "the scroll bar's seconds, with the sign's blank";
    (void)Dialog().VScroll1.SetValue(1250);
    EXPECT_EQ(Dialog().Text1.Text(), " 1.25");
    Fire(Dialog().Command1.OnClick);
    EXPECT_EQ(State().HoldScanOn, 1);
    EXPECT_EQ(Main().Timer2.Interval(), 1250);

    Fire(Main().ScanCom.OnClick);  // off
    Fire(Main().ScanCom.OnClick);  // the dialog again, as it was left
    EXPECT_EQ(Dialog().Check1.Value(), 1);
    EXPECT_EQ(Dialog().VScroll1.Value(), 250);
    EXPECT_EQ(Dialog().Text1.Text(), ".75");
    EXPECT_EQ(fake.Forms.LoadLog, (std::vector<std::string>{"QuovelM", "Form5"}));
}

TEST_F(ScanningTest, ThePassesBoxHasSpinArrows) {
    Fire(Main().ScanCom.OnClick);
    ASSERT_TRUE(Dialog().VScroll2.Visible());
    Dialog().Text2.SetText("2");
    EXPECT_EQ(Dialog().VScroll2.Value(), Form5::kMostPasses - 2);
    // The up arrow: one pass more; the down arrow: one less, to no fewer than none.
    ASSERT_TRUE(Dialog().VScroll2.SetValue(Dialog().VScroll2.Value() - 1));
    EXPECT_EQ(Dialog().Text2.Text(), "3");
    ASSERT_TRUE(Dialog().VScroll2.SetValue(Form5::kMostPasses));
    EXPECT_EQ(Dialog().Text2.Text(), "0");
    EXPECT_FALSE(Dialog().VScroll2.SetValue(Form5::kMostPasses + 1));
    // Typing is never rewritten under the user's hands.
    Dialog().Text2.SetText("4.");
    EXPECT_EQ(Dialog().Text2.Text(), "4.");
    Dialog().Text2.SetText("-1");
    EXPECT_EQ(Dialog().Text2.Text(), "-1");
    Fire(Dialog().Command1.OnClick);
    EXPECT_EQ(State().HorizontalScans, -1);

    program.Extras.PassesSpinButton = false;
    Fire(Main().ScanCom.OnClick);
    Fire(Main().ScanCom.OnClick);
    EXPECT_FALSE(Dialog().VScroll2.Visible());
}

TEST_F(ScanningTest, HelpShowsTheScanningSectionOverTheDialog) {
    fake.Instance.DataFiles["quovel32.txt"] = "/usr/share/quovel/quovel32.txt";
    fake.Files.Files["/usr/share/quovel/quovel32.txt"] =
        "Intro. If the user is unable to move the mouse at all, Quovel provides scanning. "
        "Hover option: rest on a key.\n";
    Fire(Main().ScanCom.OnClick);
    Fire(Dialog().Command3.OnClick);
    ASSERT_TRUE(program.Viewer.has_value());
    EXPECT_TRUE(program.Viewer->Visible());
    EXPECT_EQ(program.Viewer->Text1.Text(),
              "If the user is unable to move the mouse at all, Quovel provides scanning. ");
    EXPECT_EQ(State().HelpCaller, 2);
    Fire(program.Viewer->Command1.OnClick);
    EXPECT_FALSE(program.Viewer.has_value());
    EXPECT_TRUE(Dialog().Visible()) << "back in the dialog";
    EXPECT_FALSE(Main().Visible());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ScanningTest, EachStepRecordsTheWindowInFrontAndMovesTheHighlight) {
    SwitchOn();
    Main().CloseCom.SetEnabled(false);
    fake.Windows.Foreground = kBrowser;
    Step();
    EXPECT_EQ(State().TargetWnd, kBrowser);
    EXPECT_TRUE(Main().CloseCom.Enabled());
    EXPECT_TRUE(HighlightOver(6));

    fake.Windows.Foreground = kOwnWindow;
    Step();
    EXPECT_EQ(State().TargetWnd, kBrowser) << "the keyboard itself is no target";
    EXPECT_TRUE(HighlightOver(12));

    fake.Windows.Foreground = 0;
    Step();
    EXPECT_EQ(State().TargetWnd, 0u) << "nothing in front: nothing connected";

    fake.Windows.Foreground = kEditor;
    Main().SetState(WindowState::Minimised);
    Step();
    EXPECT_EQ(State().TargetWnd, 0u);
    EXPECT_TRUE(HighlightOver(18)) << "a minimised keyboard does not step";
}

TEST_F(ScanningTest, ClicksOnAKeyTheBackgroundOrTheHighlightSelect) {
    SwitchOn();
    Wait(750);  // row 1: g to l
    ASSERT_TRUE(HighlightOver(6));
    ClickHeld(20, 0.2);  // any key: the row is chosen
    EXPECT_EQ(State().RowScanOn, kFalse);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(HighlightOver(6)) << "until the next step";
    Wait(750);
    EXPECT_TRUE(HighlightOver(7));
    Fire(Main().OnClick);  // the background types the highlighted key
    EXPECT_EQ(Sent(), (std::vector<std::string>{"h"}));
    EXPECT_EQ(State().RowScanOn, kTrue);
    Wait(750);
    EXPECT_TRUE(HighlightOver(12)) << "the row after the one typed from";
    Fire(Main().Text1.OnClick);  // the highlight itself
    Wait(750);
    EXPECT_TRUE(HighlightOver(13));
    Fire(Main().Text1.OnClick);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"h", "n"}));
}

TEST_F(ScanningTest, APressHoldsTheHighlightUntilItsClick) {
    SwitchOn();
    Press(3);
    EXPECT_FALSE(Main().Timer2.Enabled());
    Wait(5000);
    EXPECT_TRUE(HighlightPlacedOver(0)) << "no step while the button is held";
    EXPECT_EQ(State().MouseDownTime, static_cast<float>(fake.Time.Now - 5));
    ClickIndex(3);
    EXPECT_TRUE(Main().Timer2.Enabled());
    Wait(750);
    EXPECT_TRUE(HighlightOver(1)) << "row 0 was chosen: the key phase shows its second key";

    // Released off the key there is no click, and the highlight stands still until the
    // next selection.
    Press(3);
    Wait(3000);
    EXPECT_FALSE(Main().Timer2.Enabled());
    Fire(Main().OnClick);
    EXPECT_TRUE(Main().Timer2.Enabled());
}

TEST_F(ScanningTest, ABackgroundClickSelectsOnlyWhileScanning) {
    Fire(Main().OnClick);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ScanningTest, WithTheHoldOptionALongPressStaysInTheRow) {
    SwitchOn();
    State().HoldScanOn = 1;
    ClickHeld(0, 0.1);  // row 0
    Wait(750);
    ASSERT_TRUE(HighlightOver(1));
    ClickHeld(9, 2.5);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"b"}));
    Wait(750);
    EXPECT_TRUE(HighlightOver(2)) << "still in the row";
    ClickHeld(9, 1);
    Wait(750);
    EXPECT_TRUE(HighlightOver(6)) << "back to the rows, the next one";
}

}  // namespace
}  // namespace quovel::testing
