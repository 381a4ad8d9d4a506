// Scanning everywhere through the program: the menu bar as the last row, menus opened and
// stepped through, dialogs' controls clicked by a selection, message boxes answered, the
// Delay Time dialog run by the switch alone, and the switch read away from the keyboard.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/scan_everywhere.h"
#include "access_fixture.h"
#include "app/startup.h"
#include "core/additions_file.h"
#include "platform/fake/fake_predictor.h"
#include "platform/fake/fake_speech.h"

namespace quovel::testing {
namespace {

constexpr int kStep = 500;

class ScanEverywhereTest : public AccessTest {
  protected:
    ScanEverywhereTest() {
        Build(kLettersKeyboard);
        Fire(Main().mnuScanEverywhere.OnClick);
    }
    QuovelM& Main() { return program.Main; }
    ProgramState& State() { return program.State; }
    Form5& Delay() { return program.ScanForm; }

    // Scanning on with a step of half a second, through the dialog as a mouse user does.
    void SwitchOn() {
        Fire(Main().ScanCom.OnClick);
        Delay().Text1.SetText(".5");
        Fire(Delay().Command1.OnClick);
        fake.Keys.Log.clear();  // the caret's "{END}"
    }
    void Step() { Wait(kStep); }
    void Steps(int count) {
        for (int i = 0; i < count; ++i) Step();
    }
    // A click on the keyboard's background, the selection of a mouse-button switch.
    void ClickBackground() { Fire(Main().OnClick); }
    // The switch as the front end reads it while a menu, a dialog or a box is scanned.
    void Switch() {
        ASSERT_TRUE(fake.Forms.Switch) << "the switch is not read everywhere";
        const auto press = fake.Forms.Switch;
        press(true);
        press(false);
    }
    // Where the highlight is, in words.
    std::string Where() {
        const ScanMark& mark = fake.Forms.ScanMarkShown;
        switch (mark.What) {
            case ScanMark::On::Nothing:
                if (!Main().Text1.Visible()) return "nothing";
                if (const Control* key = Main().KeyNumbered(State().ScanKey))
                    return "key " + key->Caption();
                return "key ?";
            case ScanMark::On::MenuBar:
                return "menu bar";
            case ScanMark::On::MenuItem:
                return mark.Item->Caption();
            case ScanMark::On::Window:
                return "window " + mark.Form->Caption();
            case ScanMark::On::Control:
                return mark.Target->Name() + (mark.Part < 0   ? " -"
                                              : mark.Part > 0 ? " +"
                                                              : std::string());
            case ScanMark::On::BoxButton:
                return "button " + std::to_string(mark.Button);
        }
        return "?";
    }
    // Where the highlight is after each of `count` steps.
    std::vector<std::string> Walk(int count) {
        std::vector<std::string> seen;
        for (int i = 0; i < count; ++i) {
            Step();
            seen.push_back(Where());
        }
        return seen;
    }
    // Steps until the highlight is on `where`, at most `limit` steps; false if never.
    bool StepTo(const std::string& where, int limit = 40) {
        for (int i = 0; i < limit && Where() != where; ++i) Step();
        return Where() == where;
    }
};

TEST_F(ScanEverywhereTest, TheMenuBarIsTheLastRowAndTheRowsComeRoundAgain) {
    SwitchOn();
    EXPECT_EQ(Where(), "key a");
    EXPECT_EQ(Walk(6),
              (std::vector<std::string>{"key g", "key m", "key s", "key y", "menu bar", "key a"}));
    EXPECT_FALSE(fake.Forms.Switch) << "the keyboard's own clicks select on the keyboard";

    // Off, the rows are the keyboard's alone again.
    Fire(Main().mnuScanEverywhere.OnClick);
    EXPECT_EQ(Walk(5), (std::vector<std::string>{"key g", "key m", "key s", "key y", "key a"}));
}

// With word prediction the suggestion row is the first row; the menu bar stays the last.
TEST_F(ScanEverywhereTest, TheSuggestionRowStaysFirstAndTheMenuBarLast) {
    FakeWordPredictor engine{{"the", "that", "this", "then", "there"}};
    FakeSuggestionSource* source = nullptr;
    program.Prediction.MakeSource = [&](const PredictorSettings&, SuggestionAnswer answer) {
        auto made = std::make_unique<FakeSuggestionSource>(engine, std::move(answer));
        source = made.get();
        return made;
    };
    Fire(Main().mnuWordPrediction.OnClick);
    ASSERT_NE(source, nullptr);
    source->AnswerAll();
    SwitchOn();
    ASSERT_TRUE(StepTo("menu bar"));
    Step();
    EXPECT_EQ(State().ScanKey, QuovelM::SuggestionNumber(0)) << "back to the suggestions";
    EXPECT_TRUE(Main().Text1.Visible());
    EXPECT_EQ(Walk(6),
              (std::vector<std::string>{"key a", "key g", "key m", "key s", "key y", "menu bar"}));
}

TEST_F(ScanEverywhereTest, OnlyWhileScanning) {
    EXPECT_FALSE(Main().ScanEverywhereTimer.Running());
    SwitchOn();
    EXPECT_TRUE(Main().ScanEverywhereTimer.Running());
    EXPECT_EQ(Main().ScanEverywhereTimer.Interval(), kStep);
    Fire(Main().mnuScanEverywhere.OnClick);
    EXPECT_FALSE(Main().ScanEverywhereTimer.Running());
    EXPECT_FALSE(Main().mnuScanEverywhere.Checked());
    const std::string conf = State().WinDir + kAdditionsFileName;
    EXPECT_NE(fake.Files.Files.at(conf).find("scan-everywhere=off\n"), std::string::npos);
}

TEST_F(ScanEverywhereTest, AMenuBarItemIsChosenAndTheNextStepShowsTheFirstRow) {
    SwitchOn();
    ASSERT_TRUE(StepTo("menu bar"));
    ClickBackground();
    EXPECT_EQ(Where(), "&Files");
    EXPECT_EQ(Walk(2), (std::vector<std::string>{"&Options", "Shift "}));
    ClickBackground();
    EXPECT_EQ(State().ShiftOn, kTrue);
    EXPECT_EQ(Where(), "menu bar");
    EXPECT_TRUE(fake.Forms.MenuLog.empty()) << "a plain item of the menu bar opens no menu";
    Step();
    EXPECT_EQ(Where(), "key a");

    // Row 0, then its key: typed with the armed Shift, as a click types it.
    ClickBackground();
    Step();
    ClickBackground();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"+b"}));
    EXPECT_EQ(State().ShiftOn, kFalse);
    EXPECT_TRUE(Messages().empty()) << "choosing the menu bar needs no application";
}

TEST_F(ScanEverywhereTest, AMenuAndItsSubmenuAreSteppedThroughAndChosenFrom) {
    SwitchOn();
    ASSERT_TRUE(StepTo("menu bar"));
    ClickBackground();
    Step();
    ClickBackground();  // Options
    EXPECT_EQ(fake.Forms.MenuLog, (std::vector<std::string>{"&Options"}));
    EXPECT_TRUE(fake.Forms.Switch) << "an open menu swallows the keyboard's clicks";
    EXPECT_EQ(Where(), "&Pop Up");
    ASSERT_TRUE(StepTo("Font &Magnification"));
    fake.Forms.Switch(true);
    fake.Forms.Switch(false);
    EXPECT_EQ(fake.Forms.MenuLog, (std::vector<std::string>{"&Options", "Font &Magnification"}));
    EXPECT_EQ(Where(), "1");
    // The last step closes the menus: the title stands for it, as clicking it closes them.
    EXPECT_EQ(Walk(4), (std::vector<std::string>{"1.2", "1.4", "1.6", "&Options"}));
    Steps(3);
    Switch();  // 1.4
    EXPECT_EQ(State().FontMagnification, 1.4f);
    EXPECT_EQ(fake.Forms.MenuLog.back(), "close");
    EXPECT_EQ(Where(), "menu bar");
    EXPECT_FALSE(fake.Forms.Switch);
}

TEST_F(ScanEverywhereTest, TheCloseStepClosesTheMenuWithoutChoosing) {
    SwitchOn();
    ASSERT_TRUE(StepTo("menu bar"));
    ClickBackground();
    ClickBackground();  // Files
    // The separator is no stop.
    EXPECT_EQ(Where(), "&Load");
    EXPECT_EQ(Walk(4), (std::vector<std::string>{"&Unload", "E&xit", "&Files", "&Load"}));
    Steps(3);
    Switch();
    EXPECT_EQ(fake.Forms.MenuLog, (std::vector<std::string>{"&Files", "close"}));
    EXPECT_FALSE(fake.Forms.Ended);
    EXPECT_EQ(Where(), "menu bar");
}

TEST_F(ScanEverywhereTest, AMenuGoesBackToTheRowsAfterThePassesAllowed) {
    State().HorizontalScans = 1;
    SwitchOn();
    ASSERT_TRUE(StepTo("menu bar"));
    ClickBackground();
    ClickBackground();  // Files
    EXPECT_EQ(Walk(4), (std::vector<std::string>{"&Unload", "E&xit", "&Files", "menu bar"}));
    EXPECT_EQ(fake.Forms.MenuLog.back(), "close");
}

// The macro composer takes typed keys: its controls are a row after the keyboard's, and
// the keys type into it; Send gives the scan back to the keyboard.
TEST_F(ScanEverywhereTest, TheMacroComposerIsARowBesideTheKeysAndSendIsClickedByTheSwitch) {
    SwitchOn();
    ASSERT_TRUE(StepTo("menu bar"));
    ClickBackground();
    ASSERT_TRUE(StepTo("&Macro"));
    ClickBackground();
    ASSERT_TRUE(program.Composer && program.Composer->Visible());
    EXPECT_EQ(Where(), "window Macro");
    EXPECT_TRUE(fake.Forms.Switch);
    EXPECT_EQ(Walk(2), (std::vector<std::string>{"menu bar", "key a"}));
    // Keys through the switch: row 1, its second key.
    Step();
    Switch();
    Step();
    Switch();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"h"}));
    ASSERT_TRUE(StepTo("window Macro"));
    Switch();
    EXPECT_EQ(Where(), "Text1");
    EXPECT_EQ(Walk(4),
              (std::vector<std::string>{"Command1", "Command3", "Command2", "window Macro"}))
        << "the last step goes back to the rows";
    Steps(2);
    Switch();  // Send
    EXPECT_FALSE(program.Composer.has_value());
    EXPECT_EQ(Where(), "key a") << "back on the keyboard's first row";
    EXPECT_FALSE(fake.Forms.Switch);
}

// A single-switch user starts, changes and stops scanning alone through the dialog.
TEST_F(ScanEverywhereTest, TheDelayTimeDialogIsRunByTheSwitchAlone) {
    SwitchOn();
    ASSERT_TRUE(StepTo("menu bar"));
    ClickBackground();
    Step();
    ClickBackground();  // Options
    Step();
    Switch();  // Scan
    ASSERT_TRUE(Delay().Visible());
    EXPECT_FALSE(Main().Visible());
    EXPECT_EQ(State().ScanOn, kFalse);
    EXPECT_EQ(Main().ScanEverywhereTimer.Interval(), kStep) << "the dialog scanned at the old step";
    // Without the keyboard the boxes cannot be typed into: the scan passes them by.
    EXPECT_EQ(Where(), "VScroll1 -");
    EXPECT_EQ(Walk(8),
              (std::vector<std::string>{"VScroll1 +", "VScroll2 -", "VScroll2 +", "Check1",
                                        "Command1", "Command3", "Command2", "VScroll1 -"}));
    Step();
    Switch();  // a longer step
    EXPECT_EQ(Delay().Text1.Text(), " 0.5");
    EXPECT_EQ(Where(), "VScroll1 +") << "a click leaves the highlight where it was";
    ASSERT_TRUE(StepTo("Command1"));
    Switch();  // OK
    EXPECT_EQ(State().ScanOn, kTrue);
    EXPECT_EQ(Main().Timer2.Interval(), 500);
    EXPECT_TRUE(Main().Visible());
    EXPECT_EQ(Where(), "key a");

    // Stopping: the Scan command opens the dialog again, and Cancel stops.
    ASSERT_TRUE(StepTo("menu bar"));
    ClickBackground();
    Step();
    ClickBackground();
    Step();
    Switch();
    ASSERT_TRUE(Delay().Visible());
    ASSERT_TRUE(StepTo("Command2"));
    Switch();
    EXPECT_EQ(State().ScanOn, kFalse);
    EXPECT_FALSE(Main().ScanEverywhereTimer.Running());
    EXPECT_FALSE(fake.Forms.Switch);
    EXPECT_EQ(Where(), "nothing");
    EXPECT_EQ(SettingsLines().at(0), "0");
}

TEST_F(ScanEverywhereTest, AMessageBoxIsScannedAndAnsweredByTheSwitch) {
    SwitchOn();
    std::vector<std::string> seen;
    fake.Forms.WhileBoxOpen = [&] {
        Step();
        seen.push_back(Where());
        Step();
        seen.push_back(Where());
        Switch();
    };
    Step();  // row 1
    const MsgAnswer answer =
        fake.Forms.MessageBox("Sure?", "Question", MsgButtons::YesNo, MsgIcon::Question);
    EXPECT_EQ(seen, (std::vector<std::string>{"button 1", "button 0"}));
    EXPECT_EQ(answer, MsgAnswer::Yes);
    Step();
    EXPECT_EQ(Where(), "key m") << "the keys again, from where they were";

    // The box a selection brings up is answered the same way.
    State().TargetWnd = 0;
    fake.Windows.Foreground = 0;
    seen.clear();
    fake.Forms.WhileBoxOpen = [&] {
        Step();
        seen.push_back(Where());
        Switch();
    };
    ClickBackground();
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(seen, (std::vector<std::string>{"button 0"}));
}

TEST_F(ScanEverywhereTest, EachStopIsSpokenByItsName) {
    FakeSpeech speech;
    program.Speaker = &speech;
    program.Extras.SpeakHighlight = true;
    SwitchOn();
    ASSERT_TRUE(StepTo("menu bar"));
    ClickBackground();
    Step();
    ClickBackground();  // Options
    Step();
    const std::vector<std::string> said(speech.Said.end() - 6, speech.Said.end());
    EXPECT_EQ(said, (std::vector<std::string>{"row 5, y", "menu bar", "Files", "Options", "Pop Up",
                                              "Scan"}))
        << ::testing::PrintToString(speech.Said);
    Switch();  // Scan: the dialog's first stop
    EXPECT_EQ(speech.Said.back(), "Delay time up");
}

// A switch user whose scanning is off could reach nothing: start-up opens the dialog that
// starts it, once the keyboard is up, and scans it at the step time the settings hold.
TEST(ScanEverywhereStartUp, OpensDelayTimeWhenScanningIsOff) {
    for (const bool scanOn : {false, true}) {
        SCOPED_TRACE(scanOn);
        FakeProgram started;
        started.fake.Files.Files["/home/user/.config/quovel/" + std::string(kAdditionsFileName)] =
            "scan-everywhere=on\n";
        started.fake.Files.Files["/home/user/.config/quovel/QUOVEL32.INI"] =
            std::string(scanOn ? "-1" : "0") +
            "\r\n-"
            "1\r\n900\r\n600\r\n9000\r\n1530\r\n20000\r\n1\r\n0\r\n0\r\n0\r\n1\r\n0\r\n0\r\n0\r\n0"
            "\r\n";
        Load(started.program);
        started.program.Main.Show();
        EXPECT_FALSE(started.program.ScanForm.Visible()) << "not before the keyboard is up";
        started.fake.Forms.Elapse(900);
        EXPECT_EQ(started.program.ScanForm.Visible(), !scanOn);
        EXPECT_EQ(started.program.State.ScanOn, scanOn ? kTrue : kFalse);
        if (!scanOn) {
            EXPECT_EQ(started.program.Main.ScanEverywhereTimer.Interval(), 900);
            EXPECT_TRUE(started.fake.Forms.Switch) << "the switch read while the dialog is open";
        }
    }
}

TEST(ScanStops, AreWhatAClickCouldChooseAndAreSaidByName) {
    Form5 delay;
    delay.Check1.SetEnabled(false);
    std::vector<std::string> said;
    for (const ScanStop& stop : DialogStops(delay, true)) said.push_back(SpokenStop(stop, 0));
    EXPECT_EQ(said,
              (std::vector<std::string>{"Delay time in seconds", "Delay time up", "Delay time down",
                                        "Horizontal scans before returning to vertical scanning",
                                        "Horizontal scans up", "Horizontal scans down", "OK",
                                        "Help", "Cancel", "back to the keyboard"}));
    QuovelM main;
    said.clear();
    for (const ScanStop& stop : MenuStops(main.mnuKeyboard)) said.push_back(SpokenStop(stop, 0));
    EXPECT_EQ(said,
              (std::vector<std::string>{"Full Keyboard", "Letters Keyboard", "Numbers Keyboard",
                                        "QWERTY Keyboard", "Custom Keyboard", "close menu"}));
    said.clear();
    for (const ScanStop& stop : BoxStops(2)) said.push_back(SpokenStop(stop, 2));
    EXPECT_EQ(said, (std::vector<std::string>{"Yes", "No"}));
}

}  // namespace
}  // namespace quovel::testing
