#include <algorithm>
#include <vector>

#include "layouts/arrangement.h"
#include "layouts/catalogue.h"
#include "platform/text.h"
#include "program_fixture.h"

namespace quovel::testing {
namespace {

struct Geometry {
    float Left, Top, Width, Height, FontSize;
    bool operator==(const Geometry&) const = default;
};

std::vector<Geometry> GeometryOf(const ControlArray& keys) {
    std::vector<Geometry> all;
    for (int k = 0; k < keys.UpperBound(); ++k) {
        if (!keys.Exists(k)) continue;
        const Control& b = keys[k];
        all.push_back({b.Left(), b.Top(), b.Width(), b.Height(), b.Font().Size});
    }
    return all;
}

TEST_F(LayoutsTest, TheWorkedExampleWindowGivesItsKeySizesAndFonts) {
    SizeWindow(7800, 2400);
    Build(kFullKeyboard);
    EXPECT_EQ(Key(0).Width(), 300);
    EXPECT_EQ(Key(0).Height(), 600);
    EXPECT_EQ(Key(0).Left(), 0);
    EXPECT_NEAR(Key(1).Left(), 293.85, 0.01);
    EXPECT_EQ(Key(26).Top(), 600);
    EXPECT_EQ(Key(78).Top(), 1800);
    EXPECT_NEAR(Key(0).Font().Size, 8.33, 0.005);
    EXPECT_EQ(program.Main.Text1.Font().Size, Key(0).Font().Size);

    FontMagnificationCommand(program, 1.6f);
    EXPECT_NEAR(Key(0).Font().Size, 13.33, 0.005);

    FontMagnificationCommand(program, 1.0f);
    Build(kNumbersKeyboard);
    EXPECT_NEAR(Key(0).Width(), 2600, 0.001);
    EXPECT_EQ(Key(0).Height(), 480);
    EXPECT_NEAR(Key(0).Font().Size, 13.33, 0.005);
    EXPECT_EQ(Key(14).Top(), 4 * 480);
}

TEST_F(LayoutsTest, FullRowThreeEndsWithFiveWideKeysChainedWithoutOverlap) {
    SizeWindow(7800, 2400);
    Build(kFullKeyboard);
    EXPECT_EQ(Key(94).Left(), Key(93).Left() + Key(93).Width());
    for (int k = 94; k <= 98; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Key(k).Width(), 591);
        EXPECT_EQ(Key(k).Top(), 1800);
        if (k > 94) {
            EXPECT_EQ(Key(k).Left(), Key(k - 1).Left() + Key(k - 1).Width());
        }
    }
    // The special page lies over rows 0 and 1.
    EXPECT_EQ(Key(99).Width(), 650);
    EXPECT_EQ(Key(110).Top(), 0);
    EXPECT_EQ(Key(111).Top(), 600);
    EXPECT_EQ(Key(120).Width(), 780);
    EXPECT_NEAR(Key(120).Left(), 9 * 7640.0 / 10, 0.001);
}

TEST_F(LayoutsTest, QwertyAfterFullHasKeyZeroHalfAsWideAsKeyOne) {
    SizeWindow(7000, 3000);
    Build(kFullKeyboard);
    ASSERT_NE(Key(1).Width(), 500.0f) << "key 1 was a 26th of the window before";
    Build(kQwertyKeyboard);

    const float keyWidth = 7000.0f / 14;
    const float pitch = (7000.0f - 160) / 14;
    EXPECT_EQ(Key(1).Width(), keyWidth);
    EXPECT_EQ(Key(0).Width(), Key(1).Width() / 2);
    EXPECT_EQ(Key(14).Width(), Key(1).Width() / 2);
    EXPECT_EQ(Key(13).Width(), keyWidth * 1.5f);
    EXPECT_EQ(Key(27).Width(), keyWidth * 1.5f);
    EXPECT_EQ(Key(54).Width(), keyWidth * 1.5f);
    EXPECT_EQ(Key(1).Left(), pitch - keyWidth / 2) << "row 0 moved half a key left";
    EXPECT_EQ(Key(29).Left(), pitch) << "row 2 is a plain grid";
    EXPECT_EQ(Key(43).Left(), pitch + keyWidth / 2) << "row 3 moved half a key right";
    EXPECT_EQ(Key(68).Left(), Key(67).Left() + Key(67).Width());
    EXPECT_NEAR(Key(68).Width(), keyWidth * 4 / 3.05f, 0.001);
    EXPECT_EQ(Key(68).Top(), 4 * 500);

    EXPECT_EQ(Key(70).Top(), Key(60).Top() + Key(60).Height());
    EXPECT_EQ(Key(70).Left(), Key(59).Left());
    EXPECT_EQ(Key(70).Width(), keyWidth * 5);
    for (int k = 71; k <= 75; ++k) {
        EXPECT_EQ(Key(k).Left(), Key(k - 1).Left() + Key(k - 1).Width()) << k;
        EXPECT_EQ(Key(k).Top(), 5 * 500) << k;
    }
    EXPECT_EQ(Key(121).Width(), 7000.0f / 11);
    EXPECT_EQ(Key(121).Top(), 500);
    EXPECT_EQ(program.Main.Text1.Font().Size, Key(0).Font().Size);
    EXPECT_EQ(fake.Forms.ProcessEventsCalls, 69) << "pending events run once per grid key";
}

TEST_F(LayoutsTest, LongCaptionsGetTheWidthEachCharacterHasWhenThatIsSmaller) {
    struct Case {
        const char* What = "";
        float Width = 0, Inner = 0;  // of the window
        int Key = 0;
        float WantBasis = 0;
    };
    const Case cases[] = {
        {.What = "\"A\": width 300 below height 600",
         .Width = 7800,
         .Inner = 2400,
         .Key = 0,
         .WantBasis = 300},
        {.What = "\"Enter\": 591 / 5 = 118.2",
         .Width = 7800,
         .Inner = 2400,
         .Key = 94,
         .WantBasis = 118},
        {.What = "the ampersand key counts two characters",
         .Width = 7800,
         .Inner = 2400,
         .Key = 92,
         .WantBasis = 150},
        {.What = "\"F10\": 650 / 3 = 216.7",
         .Width = 7800,
         .Inner = 2400,
         .Key = 108,
         .WantBasis = 217},
        {.What = "\"End\": 780 / 3", .Width = 7800, .Inner = 2400, .Key = 116, .WantBasis = 260},
        {.What = "wide and low: one character gets the height",
         .Width = 26000,
         .Inner = 400,
         .Key = 0,
         .WantBasis = 100},
        {.What = "\"Enter\": 1970 / 5 = 394, the height is smaller",
         .Width = 26000,
         .Inner = 400,
         .Key = 94,
         .WantBasis = 100},
        {.What = "301 / 2 = 150.5: halfway goes to the even neighbour",
         .Width = 7826,
         .Inner = 2400,
         .Key = 92,
         .WantBasis = 150},
        {.What = "height 100.5 rounds to 100",
         .Width = 26000,
         .Inner = 402,
         .Key = 0,
         .WantBasis = 100},
        {.What = "height 101.5 rounds to 102",
         .Width = 26000,
         .Inner = 406,
         .Key = 0,
         .WantBasis = 102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        SizeWindow(c.Width, c.Inner);
        Build(kFullKeyboard);
        EXPECT_FLOAT_EQ(Key(c.Key).Font().Size, c.WantBasis / 36);
    }
}

TEST_F(LayoutsTest, TheFontRuleCountsCharactersNotBytes) {
    SizeWindow(7800, 2400);
    Build(kFullKeyboard);
    HigherANSIFunc_Click(program);  // two-byte characters on keys 0 to 93
    PositionKeys(program);
    ASSERT_EQ(Key(17).Caption(), Cp1252Char(178));
    ASSERT_EQ(Key(17).Caption().size(), 2u);
    EXPECT_FLOAT_EQ(Key(17).Font().Size, 300.0f / 36);
}

TEST_F(LayoutsTest, LettersAndNumbersPlaceOnlyTheirOwnKeys) {
    struct Case {
        std::int16_t Type = kFullKeyboard;
        int LastKey = 0;
    };
    const Case cases[] = {
        {.Type = kLettersKeyboard, .LastKey = 28},
        {.Type = kNumbersKeyboard, .LastKey = 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Type);
        SizeWindow(6160, 1000);
        Build(c.Type);
        ASSERT_TRUE(Keys().Load(c.LastKey + 1));
        Key(c.LastKey + 1).SetLeft(-5);
        Key(c.LastKey + 1).SetFontSize(99);
        PositionKeys(program);
        EXPECT_EQ(Key(c.LastKey + 1).Left(), -5);
        EXPECT_EQ(Key(c.LastKey + 1).Font().Size, 99);
        EXPECT_EQ(Key(c.LastKey).Top(), 800);
        for (int k = 0; k <= c.LastKey; ++k) EXPECT_EQ(Key(k).Height(), 200) << k;
        Keys().Unload(c.LastKey + 1);
    }
    // Row 4 of Letters: two keys, then three wide ones side by side.
    Build(kLettersKeyboard);
    const float wide = Key(0).Width() * 4 / 3.05f;
    EXPECT_EQ(Key(26).Left(), 2 * 6000.0f / 6);
    EXPECT_EQ(Key(26).Width(), wide);
    EXPECT_EQ(Key(27).Left(), Key(26).Left() + wide);
    EXPECT_EQ(Key(28).Left(), Key(27).Left() + wide);
    EXPECT_FLOAT_EQ(Key(27).Font().Size, 200.0f / 36) << "the caption plays no part";
}

TEST_F(LayoutsTest, AWindowMadeLowerIsArrangedTwice) {
    struct Step {
        const char* What = "";
        float Width = 0, Inner = 0;
        int WantArrangements = 1;
    };
    const Step steps[] = {
        {.What = "first resize", .Width = 7800, .Inner = 2400, .WantArrangements = 1},
        {.What = "taller", .Width = 7800, .Inner = 2600, .WantArrangements = 1},
        {.What = "wider only", .Width = 9000, .Inner = 2600, .WantArrangements = 1},
        {.What = "narrower only", .Width = 6000, .Inner = 2600, .WantArrangements = 1},
        {.What = "lower", .Width = 6000, .Inner = 2000, .WantArrangements = 2},
    };
    program.State.KeyboardType = kNumbersKeyboard;
    SetUpKeys(program);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.What);
        const int before = Arrangements();
        SizeWindow(s.Width, s.Inner);
        EXPECT_EQ(Arrangements() - before, s.WantArrangements);
        EXPECT_EQ(program.Main.LastHeight, static_cast<int>(s.Inner + kFrame));
        EXPECT_EQ(Key(0).Height(), s.Inner / 5);
    }
}

TEST_F(LayoutsTest, FontMagnificationCommandsMoveTheCheckMarkAndOddFactorsLeaveIt) {
    SizeWindow(7800, 2400);
    Build(kFullKeyboard);
    QuovelM& m = program.Main;
    const int writes = SettingsWrites();
    FontMagnificationCommand(program, 1.4f);
    EXPECT_EQ(program.State.FontMagnification, 1.4f);
    EXPECT_TRUE(m.mnuFM14.Checked());
    EXPECT_FALSE(m.mnuFM1.Checked() || m.mnuFM12.Checked() || m.mnuFM16.Checked());
    EXPECT_EQ(SettingsWrites() - writes, 2) << "the command saves, then the arrangement";

    program.State.FontMagnification = 2;  // as a settings file may give it
    PositionKeys(program);
    EXPECT_TRUE(m.mnuFM14.Checked());
    EXPECT_FALSE(m.mnuFM1.Checked() || m.mnuFM12.Checked() || m.mnuFM16.Checked());
    EXPECT_FLOAT_EQ(Key(0).Font().Size, 2 * 300.0f / 36);
}

TEST_F(LayoutsTest, ArrangementsWhileRestoringWriteNoSettings) {
    program.State.KeyboardType = kLettersKeyboard;
    SetUpKeys(program);
    program.State.Restoring = kTrue;
    SizeWindow(7000, 2000);
    SizeWindow(7000, 1500);
    EXPECT_EQ(SettingsWrites(), 0);
    program.State.Restoring = kFalse;
    SizeWindow(7100, 1500);
    EXPECT_EQ(SettingsWrites(), 1);
}

TEST_F(LayoutsTest, AnUnknownKeyboardTypeMovesNothingButStillSaves) {
    SizeWindow(7800, 2400);
    program.State.KeyboardType = 7;
    Key(0).SetLeft(12);
    Key(0).SetFontSize(3);
    program.Main.Text1.SetFontSize(5);
    const int writes = SettingsWrites();
    PositionKeys(program);
    EXPECT_EQ(Key(0).Left(), 12);
    EXPECT_EQ(Key(0).Font().Size, 3);
    EXPECT_EQ(program.Main.Text1.Font().Size, 5);
    EXPECT_EQ(SettingsWrites() - writes, 1);
}

TEST_F(LayoutsTest, AWindowWithoutRoomForKeysGivesZeroHeightsAndFonts) {
    for (const std::int16_t type :
         {kFullKeyboard, kLettersKeyboard, kNumbersKeyboard, kQwertyKeyboard}) {
        SCOPED_TRACE(type);
        program.Main.ReportGeometry(0, 0, 3000, 400, 0);  // shorter than its frame
        Build(type);
        EXPECT_EQ(Key(0).Height(), 0);
        EXPECT_EQ(Key(0).Font().Size, 0);
    }
}

TEST_F(LayoutsTest, CustomKeysFormAGridAndFollowTheCaptionFontRule) {
    program.State.CustomRows = 2;
    program.State.CustomColumns = 3;
    program.State.CustomKeys = {"a", "Enter", "c", "d", "e", "Alt+F4"};
    SizeWindow(3160, 2000);
    Build(kCustomKeyboard);
    EXPECT_EQ(Key(5).Left(), 2 * 1000.0f);
    EXPECT_EQ(Key(5).Top(), 1000);
    EXPECT_NEAR(Key(5).Width(), 3160.0f / 3, 0.001);
    EXPECT_FLOAT_EQ(Key(0).Font().Size, 1000.0f / 36);
    EXPECT_FLOAT_EQ(Key(1).Font().Size, 211.0f / 36);  // 1053.3 / 5
    EXPECT_FLOAT_EQ(Key(5).Font().Size, 176.0f / 36);  // 1053.3 / 6
    EXPECT_EQ(program.Main.Text1.Font().Size, Key(0).Font().Size);
}

TEST_F(LayoutsTest, ACustomKeyboardWithoutRowsPlacesNoKey) {
    program.State.KeyboardType = kCustomKeyboard;
    Key(0).SetLeft(7);
    const int writes = SettingsWrites();
    SizeWindow(5000, 2000);
    EXPECT_EQ(Key(0).Left(), 7);
    EXPECT_EQ(SettingsWrites() - writes, 1);
}

TEST_F(LayoutsTest, AResizeArrivingInsideAQwertyArrangementLeavesKeysForTheNewWindow) {
    SizeWindow(7000, 3000);
    Build(kQwertyKeyboard);

    // Reference: the same keyboard arranged only for the newer window.
    FakeProgram reference;
    reference.program.State = program.State;
    reference.SizeWindow(9100, 1800);
    reference.Build(kQwertyKeyboard);

    for (const int arrivesAt : {1, 30, 69}) {
        SCOPED_TRACE(arrivesAt);
        SizeWindow(7000, 3000);
        fake.Forms.PendingEvents.clear();
        for (int i = 1; i < arrivesAt; ++i) fake.Forms.PendingEvents.push_back([] {});
        fake.Forms.PendingEvents.push_back([this] { SizeWindow(9100, 1800); });
        SizeWindow(7000, 2900);  // lower: two arrangements, the first one interrupted
        EXPECT_EQ(GeometryOf(Keys()), GeometryOf(reference.Keys()));
        EXPECT_EQ(program.Main.Text1.Font().Size, Key(0).Font().Size);
        EXPECT_EQ(program.Main.LastHeight, 1800 + static_cast<int>(kFrame));
    }
}

TEST_F(LayoutsTest, AKeyboardCommandArrivingInsideAQwertyArrangementIsSafe) {
    SizeWindow(7000, 3000);
    Build(kQwertyKeyboard);
    program.Main.Timer2.SetEnabled(true);
    program.Main.Timer3.SetEnabled(true);
    fake.Forms.PendingEvents.push_back([] {});
    fake.Forms.PendingEvents.push_back([this] { KeyboardCommand(program, kLettersKeyboard); });
    Build(kQwertyKeyboard);

    EXPECT_EQ(program.State.KeyboardType, kLettersKeyboard);
    EXPECT_EQ(KeyCount(), 29);
    EXPECT_EQ(Key(28).Top(), 4 * 600);
    EXPECT_EQ(Key(0).Width(), 7000.0f / 6);
    EXPECT_TRUE(program.Main.Timer2.Enabled()) << "scanning is back on after both commands";
    EXPECT_TRUE(program.Main.Timer3.Enabled()) << "tracking is back on after both commands";
}

TEST_F(LayoutsTest, AResizeBeforeTheKeysExistLeavesKeyZeroAlone) {
    program.State.KeyboardType = kQwertyKeyboard;  // read from the settings, keys not made yet
    Key(0).SetWidth(290);
    SizeWindow(7000, 3000);
    EXPECT_EQ(Key(0).Width(), 290);
    EXPECT_EQ(KeyCount(), 1);
}

}  // namespace
}  // namespace quovel::testing
