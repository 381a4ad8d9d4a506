#include <gtest/gtest.h>

#include "delivery/activation.h"
#include "delivery/tracking.h"
#include "platform/keystring.h"
#include "program_fixture.h"

namespace quovel::testing {
namespace {

// The keyboard with the editor connected.
class DeliveryTest : public ProgramTest {
  protected:
    DeliveryTest() { ConnectEditor(); }
};

using MakeKeyStringTest = DeliveryTest;

std::string UnableToAddress(const std::string& title) {
    return "Quovel is unable to address " + title +
           " window. Suggest you send to this window through an intermediary program, such as "
           "a text editor.";
}

TEST_F(MakeKeyStringTest, TurnsCaptionsAndArmedModifiersIntoKeyStrings) {
    // The modifiers armed before the key.
    struct Armed {
        bool Shift = false, Ctrl = false, Alt = false;
    };
    struct Case {
        std::string Caption{};
        Armed Before{};
        std::string Want{};
    };
    const Case cases[] = {
        {.Caption = "a", .Want = "a"},
        {.Caption = "Z", .Want = "Z"},
        {.Caption = " ", .Want = " "},
        {.Caption = "é", .Want = "é"},
        {.Caption = "&&", .Want = "&"},
        {.Caption = "&", .Want = "&"},
        {.Caption = "~", .Want = "{~}"},
        {.Caption = "+", .Want = "{+}"},
        {.Caption = "^", .Want = "{^}"},
        {.Caption = "%", .Want = "{%}"},
        {.Caption = "(", .Want = "{(}"},
        {.Caption = ")", .Want = "{)}"},
        {.Caption = "[", .Want = "{[}"},
        {.Caption = "]", .Want = "{]}"},
        {.Caption = "{", .Want = "{{}"},
        {.Caption = "}", .Want = "{}}"},
        {.Caption = "Enter", .Want = "{ENTER}"},
        {.Caption = "BkSp", .Want = "{BKSP}"},
        {.Caption = "Tab", .Want = "{TAB}"},
        {.Caption = "Del", .Want = "{DEL}"},
        {.Caption = "Esc", .Want = "{ESC}"},
        {.Caption = "Up", .Want = "{UP}"},
        {.Caption = "PgDn", .Want = "{PGDN}"},
        {.Caption = "Ins", .Want = "{INSERT}"},
        {.Caption = "Break", .Want = "{BREAK}"},
        {.Caption = "F4", .Want = "{F4}"},
        {.Caption = "F12", .Want = "{F12}"},
        {.Caption = "Sh+Tab", .Want = "+{TAB}"},
        {.Caption = "Sh+Ins", .Want = "+{INSERT}"},
        {.Caption = "Alt+F4", .Want = "%{F4}"},
        {.Caption = "Ctr+&&", .Want = "^&"},
        {.Caption = "1", .Before = {.Shift = true}, .Want = "+1"},
        {.Caption = "a", .Before = {.Shift = true, .Ctrl = true}, .Want = "^+a"},
        {.Caption = "Ctr+Enter", .Before = {.Alt = true}, .Want = "^%{ENTER}"},
        {.Caption = "Alt+x", .Before = {.Alt = true}, .Want = "%%x"},
        {.Caption = "Alt+Ctr+Sh+q",
         .Before = {.Shift = true, .Ctrl = true, .Alt = true},
         .Want = "+^%%^+q"},
        {.Caption = "Home",
         .Before = {.Shift = true, .Ctrl = true, .Alt = true},
         .Want = "%^+{HOME}"},
        // The prefixes are taken in the order Alt, Ctr, Sh only.
        {.Caption = "Ctr+Alt+x", .Want = "^{ALT+X}"},
        // Upper case is ASCII upper case.
        {.Caption = "éa", .Want = "{éA}"},
        {.Caption = "", .Want = "{}"},
        {.Caption = "Sh+", .Want = "+{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Caption);
        if (c.Before.Shift) ToggleShift(program);
        if (c.Before.Ctrl) ToggleCtrl(program);
        if (c.Before.Alt) ToggleAlt(program);
        EXPECT_EQ(MakeKeyString(program, c.Caption), c.Want);
        EXPECT_EQ(program.State.ShiftOn, kFalse);
        EXPECT_EQ(program.State.CtrlOn, kFalse);
        EXPECT_EQ(program.State.AltOn, kFalse);
        EXPECT_EQ(program.Main.ShiftCom.Caption(), "Shift ");
        EXPECT_EQ(program.Main.CtrlCom.Caption(), "Ctrl ");
        EXPECT_EQ(program.Main.AltCom.Caption(), "Alt ");
    }
}

TEST_F(MakeKeyStringTest, EveryBuiltInCaptionGivesAStringTheSenderCanType) {
    const char* captions[] = {"a",      "Z",      "0",        " ",    "\"",    "`",    "&&",
                              "~",      "{",      "é",        "ÿ",    "Enter", "BkSp", "Tab",
                              "Del",    "Esc",    "Up",       "Down", "Right", "Left", "Home",
                              "End",    "PgUp",   "PgDn",     "Ins",  "Break", "F1",   "F12",
                              "Sh+Tab", "Alt+F4", "Ctr+Enter"};
    for (const char* caption : captions) {
        const std::string keys = MakeKeyString(program, caption);
        EXPECT_TRUE(ParseKeyString(keys).Ok()) << caption << " -> " << keys;
    }
}

TEST_F(DeliveryTest, ModifierCommandsArmAndDisarmWithTheirCaptions) {
    ToggleShift(program);
    ToggleCtrl(program);
    ToggleAlt(program);
    EXPECT_EQ(program.State.ShiftOn, kTrue);
    EXPECT_EQ(program.Main.ShiftCom.Caption(), "Shift*");
    EXPECT_EQ(program.Main.CtrlCom.Caption(), "Ctrl*");
    EXPECT_EQ(program.Main.AltCom.Caption(), "Alt*");
    EXPECT_TRUE(Sent().empty()) << "arming types nothing";
    ToggleCtrl(program);
    EXPECT_EQ(program.State.CtrlOn, kFalse);
    EXPECT_EQ(program.Main.CtrlCom.Caption(), "Ctrl ");
}

TEST_F(DeliveryTest, AClickTypesTheKeyBetweenActivationsOfTheTarget) {
    ToggleShift(program);
    Click("1");
    EXPECT_EQ(Sent(), std::vector<std::string>{"+1"});
    EXPECT_EQ(fake.Keys.Log.at(0).Mode, SendMode::WaitUntilProcessed);
    const std::string target = std::to_string(kEditor);
    const std::string title = kEditorTitle;
    const std::vector<std::string> calls = {"setactive:" + target, "activate:" + title,
                                            "setactive:" + target, "activate:" + title,
                                            "setactive:" + target, "activate:" + title};
    EXPECT_EQ(fake.Windows.Log, calls);
    ASSERT_EQ(sender.Moments.size(), 1u);
    EXPECT_EQ(sender.Moments[0].WindowCallsBefore, 4u) << "sent after the second activation";
    EXPECT_FALSE(sender.Moments[0].TrackingTimerOn) << "Timer3 is off while a key is delivered";
    EXPECT_TRUE(program.Main.Timer3.Enabled());
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(program.Main.ShiftCom.Caption(), "Shift ");
}

TEST_F(DeliveryTest, TrackingRunsAgainAfterEveryDelivery) {
    // The hover dialog leaves Timer3 off until the next key activation.
    program.Main.Timer3.SetEnabled(false);
    Click("a");
    EXPECT_TRUE(program.Main.Timer3.Enabled());

    fake.Windows.FailActivationNumber = fake.Windows.Activations + 1;
    Click("b");
    EXPECT_TRUE(program.Main.Timer3.Enabled());

    fake.Keys.RejectAll = true;
    Click("c");
    EXPECT_TRUE(program.Main.Timer3.Enabled());
    EXPECT_EQ(Messages().size(), 2u);
}

TEST_F(DeliveryTest, DesignerTakesTheKeyAndTypesNothing) {
    program.Designer.emplace();
    program.State.DesignOn = kTrue;
    program.State.CustomColumns = 3;
    ToggleAlt(program);
    program.Main.Timer3.SetEnabled(false);
    Caption(7, "q");
    ClickIndex(7);
    EXPECT_EQ(program.State.DesignKey, 7);
    EXPECT_EQ(program.Designer->lblRow.Caption(), "3");
    EXPECT_EQ(program.Designer->lblColumn.Caption(), "2");
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(fake.Windows.Log.empty());
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(program.State.AltOn, kTrue) << "a click the designer takes keeps the modifiers";
    EXPECT_FALSE(program.Main.Timer3.Enabled());
}

TEST_F(DeliveryTest, DesignerWithoutColumnsDoesNotDivideByZero) {
    program.Designer.emplace();
    program.State.DesignOn = kTrue;
    program.State.CustomColumns = 0;
    Caption(7, "q");
    ClickIndex(7);
    EXPECT_EQ(program.Designer->lblRow.Caption(), "8");
    EXPECT_EQ(program.Designer->lblColumn.Caption(), "1");
}

TEST_F(DeliveryTest, NoConnectedApplicationShowsTheMessageAndChangesNothing) {
    struct Case {
        const char* What = "";
        WindowHandle Target = 0;
        std::string Title{};
        bool Desktop = false;
        bool Connected = false;
    };
    const Case cases[] = {
        {.What = "no target", .Target = 0},
        {.What = "the shell window by title", .Target = 0x3001, .Title = "Program Manager"},
        {.What = "the desktop window", .Target = 0x3002, .Title = "Desktop", .Desktop = true},
        {.What = "the title differs in case",
         .Target = 0x3003,
         .Title = "program manager",
         .Connected = true},
        {.What = "a window without a title", .Target = 0x3004, .Title = "", .Connected = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        fake.Forms.Messages.clear();
        fake.Keys.Log.clear();
        if (c.Target != 0) fake.Windows.AddWindow(c.Target, c.Title, c.Desktop);
        program.State.TargetWnd = c.Target;
        program.State.ScanOn = kTrue;
        program.State.RowScanOn = kFalse;
        program.Main.Timer2.SetEnabled(false);
        if (program.State.ShiftOn == kFalse) ToggleShift(program);
        program.Main.Timer3.SetEnabled(false);

        Click("a");

        if (c.Connected) {
            EXPECT_EQ(program.State.ShiftOn, kFalse);
            continue;
        }
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].Text, "No application is connected to Quovel.");
        EXPECT_EQ(Messages()[0].Title, "No Application Connected");
        EXPECT_EQ(Messages()[0].Buttons, MsgButtons::Ok);
        EXPECT_EQ(Messages()[0].Icon, MsgIcon::None);
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(program.State.ShiftOn, kTrue);
        EXPECT_EQ(program.State.RowScanOn, kFalse);
        EXPECT_FALSE(program.Main.Timer2.Enabled())
            << "scanning stays stopped until a key gets past";
        EXPECT_FALSE(program.Main.Timer3.Enabled());
    }
}

TEST_F(DeliveryTest, ScanningTypesTheHighlightedKeyAndAdvancesTheScan) {
    struct Case {
        const char* What = "";
        std::int16_t KeyboardType = kFullKeyboard;
        std::int16_t CustomRows = 0;
        Flag RowScanOn = kFalse;
        std::int16_t HoldScanOn = 0;
        double HeldSeconds = 0;
        bool Typed = false;
        Flag RowScanOnAfter = kFalse;
    };
    const Case cases[] = {
        {.What = "row phase selects the row",
         .RowScanOn = kTrue,
         .HoldScanOn = 1,
         .HeldSeconds = 0.1,
         .Typed = false,
         .RowScanOnAfter = kFalse},
        {.What = "key held 2.5 s with hold on",
         .RowScanOn = kFalse,
         .HoldScanOn = 1,
         .HeldSeconds = 2.5,
         .Typed = true,
         .RowScanOnAfter = kFalse},
        {.What = "key held exactly 2 s with hold on",
         .KeyboardType = kQwertyKeyboard,
         .RowScanOn = kFalse,
         .HoldScanOn = 1,
         .HeldSeconds = 2.0,
         .Typed = true,
         .RowScanOnAfter = kFalse},
        {.What = "key held 1 s with hold on",
         .RowScanOn = kFalse,
         .HoldScanOn = 1,
         .HeldSeconds = 1.0,
         .Typed = true,
         .RowScanOnAfter = kTrue},
        {.What = "key held 2.5 s with hold off",
         .KeyboardType = kLettersKeyboard,
         .RowScanOn = kFalse,
         .HoldScanOn = 0,
         .HeldSeconds = 2.5,
         .Typed = true,
         .RowScanOnAfter = kTrue},
        {.What = "custom keyboard of one row",
         .KeyboardType = kCustomKeyboard,
         .CustomRows = 1,
         .RowScanOn = kTrue,
         .HeldSeconds = 0.1,
         .Typed = true,
         .RowScanOnAfter = kTrue},
        {.What = "custom keyboard of two rows, row phase",
         .KeyboardType = kCustomKeyboard,
         .CustomRows = 2,
         .RowScanOn = kTrue,
         .HeldSeconds = 0.1,
         .Typed = false,
         .RowScanOnAfter = kFalse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        fake.Keys.Log.clear();
        program.State.ScanOn = kTrue;
        program.State.KeyboardType = c.KeyboardType;
        program.State.CustomRows = c.CustomRows;
        program.State.RowScanOn = c.RowScanOn;
        program.State.HoldScanOn = c.HoldScanOn;
        program.State.ScanColumn = 4;
        program.State.ScanKey = 5;
        program.State.MouseDownTime = 50000;
        fake.Time.Now = 50000 + c.HeldSeconds;
        program.Main.Timer2.SetEnabled(false);
        Caption(5, "x");

        Click("y");

        EXPECT_EQ(Sent(), c.Typed ? std::vector<std::string>{"x"} : std::vector<std::string>{});
        EXPECT_EQ(program.State.RowScanOn, c.RowScanOnAfter);
        EXPECT_EQ(program.State.ScanColumn, c.Typed ? 4 : 0);
        EXPECT_TRUE(program.Main.Timer2.Enabled());
        EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(DeliveryTest, AScannedKeyThatNoLongerExistsTypesNothing) {
    program.State.ScanOn = kTrue;
    program.State.RowScanOn = kFalse;
    program.State.ScanKey = 300;
    Click("y");
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(program.Main.Timer3.Enabled());
}

// The activations by title of one delivery, in order (the fake counts them from 1).
constexpr int kFirstActivation = 1;
constexpr int kActivationBeforeSending = 2;
constexpr int kActivationAfterSending = 3;

TEST_F(DeliveryTest, EachFailingStepIsSkippedAndReportedOnce) {
    struct Case {
        const char* What = "";
        int FailActivation = 0;  // none
        bool RejectAll = false;
        bool Sent = false;
        // The cause named: the window that did not come forward, or the part not typed.
        std::string Message = UnableToAddress(kEditorTitle);
    };
    const Case cases[] = {
        {.What = "first activation by title", .FailActivation = kFirstActivation, .Sent = false},
        {.What = "activation before sending",
         .FailActivation = kActivationBeforeSending,
         .Sent = true},
        {.What = "activation after sending",
         .FailActivation = kActivationAfterSending,
         .Sent = true},
        {.What = "the sender refuses",
         .RejectAll = true,
         .Sent = false,
         .Message = "Quovel cannot type \"a\": the fake sender refuses every key."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        fake.Forms.Messages.clear();
        fake.Keys.Log.clear();
        fake.Windows.Log.clear();
        fake.Windows.Activations = 0;
        fake.Windows.FailActivationNumber = c.FailActivation;
        fake.Keys.RejectAll = c.RejectAll;

        Click("a");

        EXPECT_EQ(Sent().empty(), !c.Sent);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].Text, c.Message);
        EXPECT_EQ(Messages()[0].Title, "Sorry.");
        EXPECT_EQ(Messages()[0].Buttons, MsgButtons::Ok);
        EXPECT_EQ(Messages()[0].Icon, MsgIcon::None);
        // A failure of the first activation skips everything up to the message.
        EXPECT_EQ(fake.Windows.Activations, c.FailActivation == kFirstActivation
                                                ? kFirstActivation
                                                : kActivationAfterSending);
        EXPECT_TRUE(program.Main.Timer3.Enabled());
    }
}

TEST_F(DeliveryTest, ATargetClosedSinceItWasRecordedNamesAnEmptyWindow) {
    fake.Windows.CloseWindow(kEditor);
    ToggleCtrl(program);
    Click("a");
    EXPECT_EQ(program.State.TargetWnd, kEditor);
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text,
              "Quovel is unable to address  window. Suggest you send to this window through an "
              "intermediary program, such as a text editor.");
    EXPECT_EQ(program.State.CtrlOn, kFalse) << "the key disarmed the modifier";
}

TEST_F(DeliveryTest, ABadKeyStringTypesNothingAndIsReported) {
    Click("Sh+");  // "+{}" from a hand-edited custom keyboard
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text,
              "Quovel cannot type \"{}\": empty key name {}. Nothing was typed.");
}

// The designer offers the codes the code page leaves undefined, and DEL, with and without
// each prefix: such a key types nothing, and says so, naming the character by its code.
TEST_F(DeliveryTest, AKeyOfACodeThatTypesNothingSaysSo) {
    struct Case {
        std::string Caption, Message;
    };
    const Case cases[] = {
        {"\u007f",
         "Quovel cannot type \"U+007F\": the control character U+007F cannot be typed. Nothing "
         "was typed."},
        {"Alt+\u0081",
         "Quovel cannot type \"U+0081\": the control character U+0081 cannot be typed. Nothing "
         "was typed."},
        {"Sh+\u009d",
         "Quovel cannot type \"U+009D\": the control character U+009D cannot be typed. Nothing "
         "was typed."},
    };
    for (const Case& c : cases) {
        fake.Forms.Messages.clear();
        Click(c.Caption);
        EXPECT_TRUE(Sent().empty()) << c.Caption;
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].Text, c.Message);
    }
}

TEST_F(DeliveryTest, NothingIsSentWhileAMouseButtonIsHeld) {
    fake.Windows.ButtonPollsUntilUp = 6;
    program.State.DialogTarget = kScanDialogTakesKeys;
    Click("a");
    ASSERT_EQ(sender.Moments.size(), 1u);
    EXPECT_EQ(sender.Moments[0].ButtonPollsLeft, 0);
    EXPECT_GE(fake.Windows.ButtonPolls, 8);
    EXPECT_EQ(fake.Forms.FocusLog, std::vector<std::string>{"Text1"})
        << "the scan settings dialog's delay box takes the focus before typing";
}

TEST_F(DeliveryTest, WaitForButtonsUpReturnsAtOnceWhenNoButtonIsDown) {
    WaitForButtonsUp(program);
    EXPECT_EQ(fake.Windows.ButtonPolls, 2) << "left, then right";
    EXPECT_EQ(fake.Time.Pauses, 0);
    fake.Windows.ButtonPollsUntilUp = 3;
    WaitForButtonsUp(program);
    EXPECT_EQ(fake.Windows.ButtonPollsUntilUp, 0);
}

TEST_F(DeliveryTest, WaitForButtonsUpWaitsForEitherButtonThroughTheClock) {
    for (const MouseButton held : {MouseButton::Left, MouseButton::Right}) {
        SCOPED_TRACE(held == MouseButton::Left ? "left" : "right");
        bool& down = held == MouseButton::Left ? fake.Windows.LeftDown : fake.Windows.RightDown;
        down = true;
        fake.Time.Pauses = 0;
        const double before = fake.Time.Now;
        // The user lets go of the button during the third pause.
        fake.Time.OnPause = [&] {
            if (fake.Time.Pauses == 3) down = false;
        };

        WaitForButtonsUp(program);

        EXPECT_FALSE(down);
        EXPECT_EQ(fake.Time.Pauses, 3);
        EXPECT_NEAR(fake.Time.Now - before, 3 * 0.005, 1e-9) << "pauses of 5 ms";
    }
}

TEST_F(DeliveryTest, ResendTypesTheWholeCollectedTextUntilEnter) {
    mnuResend_Click(program);
    EXPECT_EQ(program.Main.mnuResend.Caption(), "*Resend");
    Click("a");
    Click("b");
    Click("Enter");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"a", "ab", "ab{ENTER}"}));
    EXPECT_EQ(program.State.ResendOn, kFalse);
    EXPECT_EQ(program.Main.mnuResend.Caption(), "Resend");
    EXPECT_EQ(program.State.ResendKeys, "");
    Click("c");
    EXPECT_EQ(Sent().back(), "c");
}

TEST_F(DeliveryTest, ResendEndsOnlyOnAPlainEnterOrTab) {
    mnuResend_Click(program);
    Click("a");
    Click("Sh+Tab");
    ToggleCtrl(program);
    Click("Enter");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"a", "a+{TAB}", "a+{TAB}^{ENTER}"}));
    EXPECT_EQ(program.State.ResendOn, kTrue);
    Click("Tab");
    EXPECT_EQ(Sent().back(), "a+{TAB}^{ENTER}{TAB}");
    EXPECT_EQ(program.State.ResendOn, kFalse);
}

TEST_F(DeliveryTest, ResendSwitchedOffForgetsTheCollectedText) {
    mnuResend_Click(program);
    Click("a");
    mnuResend_Click(program);
    EXPECT_EQ(program.Main.mnuResend.Caption(), "Resend");
    EXPECT_EQ(program.State.ResendKeys, "");
    mnuResend_Click(program);
    Click("b");
    EXPECT_EQ(Sent().back(), "b");
}

TEST_F(DeliveryTest, ResendTextGrowsOnlyWithKeysThatReachedTheSendStep) {
    mnuResend_Click(program);
    Click("a");

    fake.Windows.FailActivationNumber = fake.Windows.Activations + kFirstActivation;
    Click("x");
    EXPECT_EQ(program.State.ResendKeys, "a") << "nothing is added when nothing was sent";

    fake.Windows.FailActivationNumber = fake.Windows.Activations + kActivationAfterSending;
    Click("b");
    EXPECT_EQ(program.State.ResendKeys, "ab") << "a later failure keeps the key";

    Click("Sh+");  // cannot be typed at all: kept out, or every later key would fail with it
    EXPECT_EQ(program.State.ResendKeys, "ab");
    Click("c");
    EXPECT_EQ(Sent().back(), "abc");
    EXPECT_EQ(Messages().size(), 3u);
}

TEST_F(DeliveryTest, AMacroIsSentAsItIsWithoutResendOrTheDialogFocus) {
    mnuResend_Click(program);
    Click("a");
    program.State.DialogTarget = kScanDialogTakesKeys;
    fake.Forms.FocusLog.clear();
    SendToTarget(program, "Dear Sir{ENTER}", Delivery::Macro);
    EXPECT_EQ(Sent().back(), "Dear Sir{ENTER}");
    EXPECT_EQ(program.State.ResendKeys, "a");
    EXPECT_EQ(program.State.ResendOn, kTrue);
    EXPECT_TRUE(fake.Forms.FocusLog.empty());
}

}  // namespace
}  // namespace quovel::testing
