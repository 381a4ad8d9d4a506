#include <gtest/gtest.h>

#include "delivery/activation.h"
#include "delivery/tracking.h"
#include "delivery_fixture.h"
#include "platform/keystring.h"

namespace quovel::testing {
namespace {

using MakeKeyStringTest = DeliveryTest;

TEST_F(MakeKeyStringTest, TurnsCaptionsAndArmedModifiersIntoKeyStrings) {
    struct Case {
        std::string caption;
        bool shift, ctrl, alt;
        std::string want;
    };
    const Case cases[] = {
        {"a", false, false, false, "a"},
        {"Z", false, false, false, "Z"},
        {" ", false, false, false, " "},
        {"é", false, false, false, "é"},
        {"&&", false, false, false, "&"},
        {"&", false, false, false, "&"},
        {"~", false, false, false, "{~}"},
        {"+", false, false, false, "{+}"},
        {"^", false, false, false, "{^}"},
        {"%", false, false, false, "{%}"},
        {"(", false, false, false, "{(}"},
        {")", false, false, false, "{)}"},
        {"[", false, false, false, "{[}"},
        {"]", false, false, false, "{]}"},
        {"{", false, false, false, "{{}"},
        {"}", false, false, false, "{}}"},
        {"Enter", false, false, false, "{ENTER}"},
        {"BkSp", false, false, false, "{BKSP}"},
        {"Tab", false, false, false, "{TAB}"},
        {"Del", false, false, false, "{DEL}"},
        {"Esc", false, false, false, "{ESC}"},
        {"Up", false, false, false, "{UP}"},
        {"PgDn", false, false, false, "{PGDN}"},
        {"Ins", false, false, false, "{INSERT}"},
        {"Break", false, false, false, "{BREAK}"},
        {"F4", false, false, false, "{F4}"},
        {"F12", false, false, false, "{F12}"},
        {"Sh+Tab", false, false, false, "+{TAB}"},
        {"Sh+Ins", false, false, false, "+{INSERT}"},
        {"Alt+F4", false, false, false, "%{F4}"},
        {"Ctr+&&", false, false, false, "^&"},
        {"1", true, false, false, "+1"},
        {"a", true, true, false, "^+a"},
        {"Ctr+Enter", false, false, true, "^%{ENTER}"},
        {"Alt+x", false, false, true, "%%x"},
        {"Alt+Ctr+Sh+q", true, true, true, "+^%%^+q"},
        {"Home", true, true, true, "%^+{HOME}"},
        // The prefixes are taken in the order Alt, Ctr, Sh only.
        {"Ctr+Alt+x", false, false, false, "^{ALT+X}"},
        // Upper case is ASCII upper case.
        {"éa", false, false, false, "{éA}"},
        {"", false, false, false, "{}"},
        {"Sh+", false, false, false, "+{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        if (c.shift) ToggleShift(program);
        if (c.ctrl) ToggleCtrl(program);
        if (c.alt) ToggleAlt(program);
        EXPECT_EQ(MakeKeyString(program, c.caption), c.want);
        EXPECT_EQ(program.State.ShiftOn, kFalse);
        EXPECT_EQ(program.State.CtrlOn, kFalse);
        EXPECT_EQ(program.State.AltOn, kFalse);
        EXPECT_EQ(program.Main.ShiftCom.Caption, "Shift ");
        EXPECT_EQ(program.Main.CtrlCom.Caption, "Ctrl ");
        EXPECT_EQ(program.Main.AltCom.Caption, "Alt ");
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
        EXPECT_TRUE(ParseKeyString(keys).Ok) << caption << " -> " << keys;
    }
}

TEST_F(DeliveryTest, ModifierCommandsArmAndDisarmWithTheirCaptions) {
    ToggleShift(program);
    ToggleCtrl(program);
    ToggleAlt(program);
    EXPECT_EQ(program.State.ShiftOn, kTrue);
    EXPECT_EQ(program.Main.ShiftCom.Caption, "Shift*");
    EXPECT_EQ(program.Main.CtrlCom.Caption, "Ctrl*");
    EXPECT_EQ(program.Main.AltCom.Caption, "Alt*");
    EXPECT_TRUE(Sent().empty()) << "arming types nothing";
    ToggleCtrl(program);
    EXPECT_EQ(program.State.CtrlOn, kFalse);
    EXPECT_EQ(program.Main.CtrlCom.Caption, "Ctrl ");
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
    EXPECT_TRUE(program.Main.Timer3.Enabled);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(program.Main.ShiftCom.Caption, "Shift ");
}

TEST_F(DeliveryTest, TrackingRunsAgainAfterEveryDelivery) {
    // The hover dialog leaves Timer3 off until the next key activation.
    program.Main.Timer3.Enabled = false;
    Click("a");
    EXPECT_TRUE(program.Main.Timer3.Enabled);

    fake.Windows.FailActivationNumber = fake.Windows.Activations + 1;
    Click("b");
    EXPECT_TRUE(program.Main.Timer3.Enabled);

    fake.Keys.RejectAll = true;
    Click("c");
    EXPECT_TRUE(program.Main.Timer3.Enabled);
    EXPECT_EQ(Messages().size(), 2u);
}

TEST_F(DeliveryTest, DesignerTakesTheKeyAndTypesNothing) {
    program.State.DesignOn = kTrue;
    program.State.CustomColumns = 3;
    ToggleAlt(program);
    program.Main.Timer3.Enabled = false;
    Caption(7, "q");
    ClickIndex(7);
    EXPECT_EQ(program.State.DesignKey, 7);
    EXPECT_EQ(program.Designer.lblRow.Caption, "3");
    EXPECT_EQ(program.Designer.lblColumn.Caption, "2");
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(fake.Windows.Log.empty());
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(program.State.AltOn, kTrue) << "a click the designer takes keeps the modifiers";
    EXPECT_FALSE(program.Main.Timer3.Enabled);
}

TEST_F(DeliveryTest, DesignerWithoutColumnsDoesNotDivideByZero) {
    program.State.DesignOn = kTrue;
    program.State.CustomColumns = 0;
    Caption(7, "q");
    ClickIndex(7);
    EXPECT_EQ(program.Designer.lblRow.Caption, "8");
    EXPECT_EQ(program.Designer.lblColumn.Caption, "1");
}

TEST_F(DeliveryTest, NoConnectedApplicationShowsTheMessageAndChangesNothing) {
    struct Case {
        const char* what;
        WindowHandle target;
        std::string title;
        bool desktop;
        bool connected;
    };
    const Case cases[] = {
        {"no target", 0, "", false, false},
        {"the shell window by title", 0x3001, "Program Manager", false, false},
        {"the desktop window", 0x3002, "Desktop", true, false},
        {"the title differs in case", 0x3003, "program manager", false, true},
        {"a window without a title", 0x3004, "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake.Forms.Messages.clear();
        fake.Keys.Log.clear();
        if (c.target != 0) fake.Windows.AddWindow(c.target, c.title, c.desktop);
        program.State.TargetWnd = c.target;
        program.State.ScanOn = kTrue;
        program.State.RowScanOn = kFalse;
        program.Main.Timer2.Enabled = false;
        if (program.State.ShiftOn == kFalse) ToggleShift(program);
        program.Main.Timer3.Enabled = false;

        Click("a");

        if (c.connected) {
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
        EXPECT_FALSE(program.Main.Timer2.Enabled) << "scanning stays stopped until a key gets past";
        EXPECT_FALSE(program.Main.Timer3.Enabled);
    }
}

TEST_F(DeliveryTest, ScanningTypesTheHighlightedKeyAndAdvancesTheScan) {
    struct Case {
        const char* what;
        std::int16_t keyboardType, customRows;
        Flag rowScanOn;
        std::int16_t holdScanOn;
        double heldSeconds;
        bool typed;
        Flag rowScanOnAfter;
    };
    const Case cases[] = {
        {"row phase selects the row", kFullKeyboard, 0, kTrue, 1, 0.1, false, kFalse},
        {"key held 2.5 s with hold on", kFullKeyboard, 0, kFalse, 1, 2.5, true, kFalse},
        {"key held exactly 2 s with hold on", kQwertyKeyboard, 0, kFalse, 1, 2.0, true, kFalse},
        {"key held 1 s with hold on", kFullKeyboard, 0, kFalse, 1, 1.0, true, kTrue},
        {"key held 2.5 s with hold off", kLettersKeyboard, 0, kFalse, 0, 2.5, true, kTrue},
        {"custom keyboard of one row", kCustomKeyboard, 1, kTrue, 0, 0.1, true, kTrue},
        {"custom keyboard of two rows, row phase", kCustomKeyboard, 2, kTrue, 0, 0.1, false,
         kFalse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake.Keys.Log.clear();
        program.State.ScanOn = kTrue;
        program.State.KeyboardType = c.keyboardType;
        program.State.CustomRows = c.customRows;
        program.State.RowScanOn = c.rowScanOn;
        program.State.HoldScanOn = c.holdScanOn;
        program.State.ScanColumn = 4;
        program.State.ScanKey = 5;
        program.State.MouseDownTime = 50000;
        fake.Time.Now = 50000 + c.heldSeconds;
        program.Main.Timer2.Enabled = false;
        Caption(5, "x");

        Click("y");

        EXPECT_EQ(Sent(), c.typed ? std::vector<std::string>{"x"} : std::vector<std::string>{});
        EXPECT_EQ(program.State.RowScanOn, c.rowScanOnAfter);
        EXPECT_EQ(program.State.ScanColumn, c.typed ? 4 : 0);
        EXPECT_TRUE(program.Main.Timer2.Enabled);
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
    EXPECT_TRUE(program.Main.Timer3.Enabled);
}

TEST_F(DeliveryTest, EachFailingStepIsSkippedAndReportedOnce) {
    struct Case {
        const char* what;
        int failActivation;  // 1: S6, 2: S7, 3: S9
        bool rejectAll;
        bool sent;
    };
    const Case cases[] = {
        {"first activation by title", 1, false, false},
        {"activation before sending", 2, false, true},
        {"activation after sending", 3, false, true},
        {"the sender refuses", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake.Forms.Messages.clear();
        fake.Keys.Log.clear();
        fake.Windows.Log.clear();
        fake.Windows.Activations = 0;
        fake.Windows.FailActivationNumber = c.failActivation;
        fake.Keys.RejectAll = c.rejectAll;

        Click("a");

        EXPECT_EQ(Sent().empty(), !c.sent);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].Text, UnableToAddress(kEditorTitle));
        EXPECT_EQ(Messages()[0].Title, "Sorry.");
        EXPECT_EQ(Messages()[0].Buttons, MsgButtons::Ok);
        EXPECT_EQ(Messages()[0].Icon, MsgIcon::None);
        // A failure of the first activation skips everything up to the message.
        EXPECT_EQ(fake.Windows.Activations, c.failActivation == 1 ? 1 : 3);
        EXPECT_TRUE(program.Main.Timer3.Enabled);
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
              "intermediary program, such as Notepad.");
    EXPECT_EQ(program.State.CtrlOn, kFalse) << "the key disarmed the modifier";
}

TEST_F(DeliveryTest, ABadKeyStringTypesNothingAndIsReported) {
    Click("Sh+");  // "+{}" from a hand-edited custom keyboard
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, UnableToAddress(kEditorTitle));
}

TEST_F(DeliveryTest, NothingIsSentWhileAMouseButtonIsHeld) {
    fake.Windows.ButtonPollsUntilUp = 6;
    program.State.DialogTarget = 2;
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
    fake.Windows.ButtonPollsUntilUp = 3;
    WaitForButtonsUp(program);
    EXPECT_EQ(fake.Windows.ButtonPollsUntilUp, 0);
}

TEST_F(DeliveryTest, ResendTypesTheWholeCollectedTextUntilEnter) {
    mnuResend_Click(program);
    EXPECT_EQ(program.Main.mnuResend.Caption, "*Resend");
    Click("a");
    Click("b");
    Click("Enter");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"a", "ab", "ab{ENTER}"}));
    EXPECT_EQ(program.State.ResendOn, kFalse);
    EXPECT_EQ(program.Main.mnuResend.Caption, "Resend");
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
    EXPECT_EQ(program.Main.mnuResend.Caption, "Resend");
    EXPECT_EQ(program.State.ResendKeys, "");
    mnuResend_Click(program);
    Click("b");
    EXPECT_EQ(Sent().back(), "b");
}

TEST_F(DeliveryTest, ResendTextGrowsOnlyWithKeysThatReachedTheSendStep) {
    mnuResend_Click(program);
    Click("a");

    fake.Windows.FailActivationNumber = fake.Windows.Activations + 1;  // S6
    Click("x");
    EXPECT_EQ(program.State.ResendKeys, "a") << "nothing is added when nothing was sent";

    fake.Windows.FailActivationNumber = fake.Windows.Activations + 3;  // S9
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
    program.State.DialogTarget = 2;
    fake.Forms.FocusLog.clear();
    SendToTarget(program, "Dear Sir{ENTER}", Delivery::Macro);
    EXPECT_EQ(Sent().back(), "Dear Sir{ENTER}");
    EXPECT_EQ(program.State.ResendKeys, "a");
    EXPECT_EQ(program.State.ResendOn, kTrue);
    EXPECT_TRUE(fake.Forms.FocusLog.empty());
}

}  // namespace
}  // namespace quovel::testing
