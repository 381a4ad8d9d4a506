#include <string>

#include "layouts/catalogue.h"
#include "platform/text.h"
#include "program_fixture.h"

namespace quovel::testing {
namespace {

class LayoutCommandsTest : public LayoutsTest {
  protected:
    LayoutCommandsTest() { SizeWindow(7800, 2400); }

    MenuItem* CheckedKeyboardItem() {
        QuovelM& m = program.Main;
        MenuItem* checked = nullptr;
        for (MenuItem* item : m.mnuKeyboard.Items()) {
            if (!item->Checked()) continue;
            EXPECT_EQ(checked, nullptr) << "only one keyboard item is checked";
            checked = item;
        }
        return checked;
    }
};

TEST_F(LayoutCommandsTest, EveryKeyboardCommandRebuildsArrangesChecksAndSaves) {
    QuovelM& m = program.Main;
    program.State.CustomRows = 2;
    program.State.CustomColumns = 5;
    program.State.CustomKeys.assign(10, "x");
    struct Case {
        std::int16_t Type = kFullKeyboard;
        int Keys = 0;
        MenuItem* Item = nullptr;
    };
    const Case cases[] = {
        {.Type = kFullKeyboard, .Keys = 121, .Item = &m.mnuFullKeyboard},
        {.Type = kLettersKeyboard, .Keys = 29, .Item = &m.mnuLettersKeyboard},
        {.Type = kNumbersKeyboard, .Keys = 15, .Item = &m.mnuNumbersKeyboard},
        {.Type = kQwertyKeyboard, .Keys = 122, .Item = &m.mnuQWERTYKeyboard},
        {.Type = kCustomKeyboard, .Keys = 10, .Item = &m.mnuCustom},
        {.Type = kQwertyKeyboard, .Keys = 122, .Item = &m.mnuQWERTYKeyboard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Type);
        program.State.ScanRow = 3;
        program.State.ScanColumn = 4;
        program.State.SpecialKeysOn = kTrue;
        Key(0).SetVisible(false);
        Key(0).SetLeft(-1);
        const int writes = SettingsWrites();
        KeyboardCommand(program, c.Type);
        EXPECT_EQ(program.State.KeyboardType, c.Type);
        EXPECT_EQ(KeyCount(), c.Keys);
        EXPECT_EQ(CheckedKeyboardItem(), c.Item);
        EXPECT_EQ(program.State.ScanRow, 0);
        EXPECT_EQ(program.State.ScanColumn, 0);
        EXPECT_EQ(program.State.SpecialKeysOn, kFalse);
        EXPECT_TRUE(Key(0).Visible());
        EXPECT_EQ(Key(0).Left(), 0) << "arranged";
        EXPECT_EQ(SettingsWrites() - writes, 2) << "the arrangement and the command save";
        EXPECT_TRUE(fake.Forms.Messages.empty());
    }
}

TEST_F(LayoutCommandsTest, TimersAreOffDuringAKeyboardCommandAndBackAsTheyWereAfterIt) {
    for (const bool scanning : {true, false}) {
        SCOPED_TRACE(scanning);
        QuovelM& m = program.Main;
        m.Timer2.SetEnabled(scanning);
        m.Timer3.SetEnabled(true);
        const int scanStarts = fake.Forms.TimerStarts(m.Timer2);
        const int trackStarts = fake.Forms.TimerStarts(m.Timer3);
        bool anyTimerOnInside = true;
        fake.Forms.PendingEvents.push_back(
            [&] { anyTimerOnInside = m.Timer2.Enabled() || m.Timer3.Enabled(); });
        KeyboardCommand(program, kQwertyKeyboard);
        EXPECT_FALSE(anyTimerOnInside);
        EXPECT_EQ(m.Timer2.Enabled(), scanning);
        EXPECT_TRUE(m.Timer3.Enabled());
        EXPECT_EQ(fake.Forms.TimerStarts(m.Timer2) - scanStarts, scanning ? 1 : 0)
            << "a full interval anew";
        EXPECT_EQ(fake.Forms.TimerStarts(m.Timer3) - trackStarts, 1);
        EXPECT_EQ(program.State.SavedScanTimer, ToFlag(scanning));
        EXPECT_EQ(program.State.SavedTrackTimer, kTrue);
    }
}

TEST_F(LayoutCommandsTest, AnUnknownKeyboardTypeIsReportedAndLeavesTheCheckMarks) {
    program.Main.mnuLettersKeyboard.SetChecked(true);
    program.State.KeyboardType = 5;
    CheckKeyboardMenu(program);
    ASSERT_EQ(fake.Forms.Messages.size(), 1u);
    const ShownMessage& shown = fake.Forms.Messages[0];
    EXPECT_EQ(shown.Text, "Keyboard format is unknown type.");
    EXPECT_EQ(shown.Title, "Something strange here!");
    EXPECT_EQ(shown.Buttons, MsgButtons::Ok);
    EXPECT_EQ(shown.Icon, MsgIcon::None);
    EXPECT_EQ(CheckedKeyboardItem(), &program.Main.mnuLettersKeyboard);
}

TEST_F(LayoutCommandsTest, KeyTypeSwapsTheTopRowsForTheSpecialKeysAndBack) {
    struct Case {
        std::int16_t Type = kFullKeyboard;
        int TopRowsEnd = 0, LastKey = 0;  // the top rows end before TopRowsEnd
        int LowerFirst = 0, LowerLast = 0;
    };
    const Case cases[] = {
        {.Type = kFullKeyboard,
         .TopRowsEnd = 52,
         .LastKey = 120,
         .LowerFirst = 52,
         .LowerLast = 98},
        {.Type = kQwertyKeyboard,
         .TopRowsEnd = 28,
         .LastKey = 121,
         .LowerFirst = 28,
         .LowerLast = 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Type);
        KeyboardCommand(program, c.Type);
        std::vector<bool> lowerRows;
        for (int k = c.LowerFirst; k <= c.LowerLast; ++k) lowerRows.push_back(Key(k).Visible());

        SpecialCom_Click(program);
        EXPECT_EQ(program.State.SpecialKeysOn, kTrue);
        for (int k = 0; k < c.TopRowsEnd; ++k) EXPECT_FALSE(Key(k).Visible()) << k;
        for (int k = 99; k <= c.LastKey; ++k) EXPECT_TRUE(Key(k).Visible()) << k;
        for (int k = c.LowerFirst; k <= c.LowerLast; ++k)
            EXPECT_EQ(Key(k).Visible(), lowerRows[k - c.LowerFirst]) << k;

        SpecialCom_Click(program);
        EXPECT_EQ(program.State.SpecialKeysOn, kFalse);
        for (int k = 0; k < c.TopRowsEnd; ++k) EXPECT_TRUE(Key(k).Visible()) << k;
        for (int k = 99; k <= c.LastKey; ++k) EXPECT_FALSE(Key(k).Visible()) << k;

        SpecialCom_Click(program);
        KeyboardCommand(program, c.Type);  // choosing it again brings the character keys back
        EXPECT_TRUE(Key(0).Visible());
        EXPECT_FALSE(Key(99).Visible());
        SpecialCom_Click(program);
        EXPECT_TRUE(Key(99).Visible()) << "the next KeyType shows the special page";
    }
}

TEST_F(LayoutCommandsTest, KeyTypeOnOtherKeyboardsOnlyTogglesTheFlag) {
    for (const std::int16_t type : {kLettersKeyboard, std::int16_t{7}}) {
        SCOPED_TRACE(type);
        KeyboardCommand(program, type);
        fake.Forms.Messages.clear();
        const int keys = KeyCount();
        SpecialCom_Click(program);
        EXPECT_EQ(program.State.SpecialKeysOn, kTrue);
        EXPECT_EQ(KeyCount(), keys);
        EXPECT_TRUE(Key(0).Visible() || type == 7);
    }
}

TEST_F(LayoutCommandsTest, UpperAnsiShowsCodes161To255WithoutCode179AndGivesTheCaptionsBack) {
    KeyboardCommand(program, kFullKeyboard);
    HigherANSIFunc_Click(program);
    EXPECT_EQ(program.Main.UpperAnsiOn, kTrue);
    EXPECT_EQ(program.Main.HigherANSIFunc.Caption(), "&Lower ANSI");
    EXPECT_EQ(Key(0).Caption(), "\u00A1");
    EXPECT_EQ(Key(17).Caption(), "\u00B2") << "code 178";
    EXPECT_EQ(Key(18).Caption(), "\u00B4") << "code 180";
    EXPECT_EQ(Key(93).Caption(), "\u00FF") << "code 255";
    for (int k = 0; k < 94; ++k) EXPECT_NE(Key(k).Caption(), Cp1252Char(179)) << k;
    EXPECT_EQ(Key(94).Caption(), "Enter");
    EXPECT_EQ(Key(98).Caption(), "Esc");

    HigherANSIFunc_Click(program);
    EXPECT_EQ(program.Main.UpperAnsiOn, kFalse);
    EXPECT_EQ(program.Main.HigherANSIFunc.Caption(), "&Upper ANSI");
    for (int k = 0; k <= 120; ++k) EXPECT_EQ(Key(k).Caption(), FullKeyCaption(k)) << k;
    EXPECT_EQ(Key(92).Caption(), "&&");
}

TEST_F(LayoutCommandsTest, UpperAnsiOnTheSpecialPageFirstBringsBackTheCharacterRows) {
    KeyboardCommand(program, kFullKeyboard);
    SpecialCom_Click(program);
    HigherANSIFunc_Click(program);
    EXPECT_EQ(program.State.SpecialKeysOn, kFalse);
    for (int k = 0; k <= 51; ++k) EXPECT_TRUE(Key(k).Visible()) << k;
    for (int k = 99; k <= 120; ++k) EXPECT_FALSE(Key(k).Visible()) << k;
    EXPECT_EQ(Key(0).Caption(), "\u00A1");
}

TEST_F(LayoutCommandsTest, AKeyboardCommandLeavesMenuAndKeysAgreeingOnTheLowerPage) {
    KeyboardCommand(program, kFullKeyboard);
    HigherANSIFunc_Click(program);
    KeyboardCommand(program, kLettersKeyboard);
    KeyboardCommand(program, kFullKeyboard);
    EXPECT_EQ(program.Main.UpperAnsiOn, kFalse);
    EXPECT_EQ(program.Main.HigherANSIFunc.Caption(), "&Upper ANSI");
    EXPECT_EQ(Key(0).Caption(), "A");
    HigherANSIFunc_Click(program);
    EXPECT_EQ(Key(0).Caption(), "\u00A1") << "the next Upper ANSI shows the upper page";
}

TEST_F(LayoutCommandsTest, PageCommandsOnAnUnknownKeyboardSkipTheMissingKeys) {
    program.State.KeyboardType = 7;
    Key(0).SetCaption("0");
    HigherANSIFunc_Click(program);
    EXPECT_EQ(KeyCount(), 1);
    EXPECT_EQ(Key(0).Caption(), "\u00A1");
    SpecialCom_Click(program);
    HigherANSIFunc_Click(program);
    EXPECT_EQ(KeyCount(), 1);
    EXPECT_EQ(Key(0).Caption(), "A");
    EXPECT_EQ(program.State.SpecialKeysOn, kFalse);
}

}  // namespace
}  // namespace quovel::testing
