// The settings file: the exact text written, the read's three outcomes, the limits, and
// what damaged or hostile contents lead to.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/settings.h"
#include "file_lines.h"
#include "program_fixture.h"

namespace quovel::testing {
namespace {

constexpr const char* kSettingsDir = "/home/user/.config/quovel/";
const std::string kSettingsPath = std::string(kSettingsDir) + kSettingsFileName;

std::string FailedMessage(const std::string& description) {
    return description +
           " occurred while reading program initialization information. Resetting to defaults.";
}

// A screen of 15360 x 11520 twips.
void SetUpScreen(FakeProgram& p) {
    p.fake.Forms.ScreenSize = {15360, 11520, 15};
    p.program.State.WinDir = kSettingsDir;
}

class SettingsTest : public ProgramTest {
  protected:
    SettingsTest() { SetUpScreen(*this); }
};

TEST_F(SettingsTest, WritesTheSixteenLinesOfTheCurrentState) {
    ProgramState& state = program.State;
    QuovelM& m = program.Main;
    state.ScanOn = kTrue;
    state.PopUpOn = kFalse;
    m.Timer2.SetInterval(1500);
    m.SetDesignGeometry(-120, 3705.5f, 7680, 1530, 840);
    state.KeyboardType = kQwertyKeyboard;
    state.HoldScanOn = 1;
    state.HoverInterval = 4500;
    state.HorizontalScans = 3;
    state.FontMagnification = 1.2f;

    SaveSettings(program);

    EXPECT_EQ(fake.Files.Files.at(kSettingsPath),
              "-1\r\n0\r\n1500\r\n-120\r\n3705.5\r\n1530\r\n7680\r\n3\r\n1\r\n4500\r\n3\r\n1.2\r\n"
              "0\r\n0\r\n0\r\n0\r\n");
    EXPECT_EQ(fake.Files.Writes, 1);
}

TEST_F(SettingsTest, WhatIsWrittenReadsBackToTheSameState) {
    ProgramState& state = program.State;
    program.Main.Timer2.SetInterval(2200);
    program.Main.SetDesignGeometry(-3000, 250, 8000, 2000, 1310);
    state.ScanOn = kTrue;
    state.PopUpOn = kTrue;
    state.KeyboardType = kCustomKeyboard;
    state.HoldScanOn = 1;
    state.HoverInterval = 1234.5f;
    state.HorizontalScans = 7;
    state.FontMagnification = 1.6f;
    SaveSettings(program);

    Program reborn{services};  // the next start, on the same files
    reborn.State.WinDir = kSettingsDir;
    const SettingsValues values = ReadSettings(reborn);

    EXPECT_EQ(values.Outcome, SettingsOutcome::Read);
    EXPECT_EQ(values.ScanFlag, kTrue);
    EXPECT_EQ(values.PopUpFlag, kTrue);
    EXPECT_EQ(values.ScanInterval, 2200);
    EXPECT_EQ(values.Left, -3000);
    EXPECT_EQ(values.Top, 250);
    EXPECT_EQ(values.Height, 2000);
    EXPECT_EQ(values.Width, 8000);
    EXPECT_EQ(reborn.State.KeyboardType, kCustomKeyboard);
    EXPECT_EQ(reborn.State.HoldScanOn, 1);
    EXPECT_EQ(reborn.State.HoverInterval, 1234.5f);
    EXPECT_EQ(reborn.Main.Timer1.Interval(), 1234);  // half to the even neighbour
    EXPECT_TRUE(reborn.Main.mnuHover.Checked());
    EXPECT_EQ(reborn.State.HorizontalScans, 7);
    EXPECT_EQ(reborn.State.FontMagnification, 1.6f);
    EXPECT_TRUE(fake.Forms.Messages.empty());
}

// The window's place as a read gives it.
struct WindowPlace {
    std::int32_t Left = 0, Top = 0, Height = 0, Width = 0;
};
// The place of kSevenLines.
constexpr WindowPlace kSavedPlace{.Left = 1035, .Top = 3705, .Height = 1530, .Width = 7680};

// What one settings file gives, on a screen of 15360 x 11520 twips.
struct ReadCase {
    const char* Name = "";
    std::string Contents{};
    SettingsOutcome Outcome = SettingsOutcome::Read;
    std::string Failure{};            // the description opening the "Sorry" message
    WindowPlace Place = kSavedPlace;  // of a file that was read
    std::int16_t KeyboardType = 0;
    float HoverInterval = 0;
    int Timer1Interval = 5000;
    std::int16_t HorizontalScans = 0;
    float FontMagnification = 1;
};

const std::vector<std::string> kSevenLines = {"0", "-1", "0", "1035", "3705", "1530", "7680"};

std::vector<std::string> With(std::vector<std::string> lines,
                              const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

std::vector<std::string> Replacing(std::vector<std::string> lines, std::size_t line,
                                   const std::string& text) {
    lines.at(line - 1) = text;
    return lines;
}

std::vector<ReadCase> ReadCases() {
    using O = SettingsOutcome;
    const std::string twelve = Lines(With(kSevenLines, {"2", "0", "0", "0", "1.4"}));
    const std::string eof = "An unexpected end of the settings file";
    const std::string notANumber = "A value that is not a number on line ";
    const std::string outOfRange = "A value out of range on line ";
    return {
        {.Name = "seven lines", .Contents = Lines(kSevenLines), .Outcome = O::Read},
        {.Name = "eight lines",
         .Contents = Lines(With(kSevenLines, {"3"})),
         .Outcome = O::Read,
         .KeyboardType = 3},
        {.Name = "ten lines with a hover dwell",
         .Contents = Lines(With(kSevenLines, {"1", "0", "4500"})),
         .Outcome = O::Read,
         .KeyboardType = 1,
         .HoverInterval = 4500,
         .Timer1Interval = 4500},
        {.Name = "twelve lines",
         .Contents = twelve,
         .Outcome = O::Read,
         .KeyboardType = 2,
         .Timer1Interval = 0,
         .FontMagnification = 1.4f},
        {.Name = "font factor 0",
         .Contents = Lines(With(kSevenLines, {"0", "0", "0", "0", "0", "0", "0", "0", "0"})),
         .Outcome = O::Read,
         .Timer1Interval = 0},
        {.Name = "six lines",
         .Contents = Lines({"0", "-1", "0", "1035", "3705", "1530"}),
         .Outcome = O::Failed,
         .Failure = eof},
        {.Name = "empty file", .Contents = "", .Outcome = O::Failed, .Failure = eof},
        {.Name = "last line without its line end",
         .Contents = "0\r\n-1\r\n0\r\n1035\r\n3705\r\n1530\r\n7680",
         .Outcome = O::Read},
        {.Name = "line feeds only", .Contents = Lines(kSevenLines, "\n"), .Outcome = O::Read},
        {.Name = "lone carriage returns", .Contents = Lines(kSevenLines, "\r"), .Outcome = O::Read},
        {.Name = "blanks and commas",
         .Contents = " 0 ,\t-1\r\n 0\r\n1035 ,3705,1530\r\n 7680 \r\n",
         .Outcome = O::Read},
        {.Name = "reals and exponents",
         .Contents = Lines({"0", "-1", "2.5e3", "2.5", "3.5", "1.5e3", "7.68E+3"}),
         .Outcome = O::Read,
         .Place = {.Left = 2, .Top = 4, .Height = 1500, .Width = 7680}},
        {.Name = "height below the least",
         .Contents = Lines(Replacing(kSevenLines, 6, "500")),
         .Outcome = O::Read,
         .Place = {.Left = 1035, .Top = 3705, .Height = 1440, .Width = 7680}},
        {.Name = "height above 0.9 of the screen",
         .Contents = Lines(Replacing(kSevenLines, 6, "100000")),
         .Outcome = O::Read,
         .Place = {.Left = 1035, .Top = 3705, .Height = 5760, .Width = 7680}},
        {.Name = "negative height",
         .Contents = Lines(Replacing(kSevenLines, 6, "-3000")),
         .Outcome = O::Read,
         .Place = {.Left = 1035, .Top = 3705, .Height = 1440, .Width = 7680}},
        {.Name = "width above the screen",
         .Contents = Lines(Replacing(kSevenLines, 7, "20000")),
         .Outcome = O::Read,
         .Place = {.Left = 1035, .Top = 3705, .Height = 1530, .Width = 15160}},
        {.Name = "reserved lines are never read",
         .Contents = twelve + "junk\r\n\x01\x02\r\n",
         .Outcome = O::Read,
         .KeyboardType = 2,
         .Timer1Interval = 0,
         .FontMagnification = 1.4f},
        {.Name = "text in line 3",
         .Contents = Lines(Replacing(kSevenLines, 3, "fast")),
         .Outcome = O::Failed,
         .Failure = notANumber + "3"},
        {.Name = "NaN",
         .Contents = Lines(Replacing(kSevenLines, 4, "NaN")),
         .Outcome = O::Failed,
         .Failure = notANumber + "4"},
        {.Name = "blank line",
         .Contents = Lines(Replacing(kSevenLines, 2, "  ")),
         .Outcome = O::Failed,
         .Failure = notANumber + "2"},
        {.Name = "digits then text",
         .Contents = Lines(Replacing(kSevenLines, 5, "12abc")),
         .Outcome = O::Failed,
         .Failure = notANumber + "5"},
        {.Name = "a bare exponent",
         .Contents = Lines(Replacing(kSevenLines, 5, "1e")),
         .Outcome = O::Failed,
         .Failure = notANumber + "5"},
        {.Name = "flag beyond 16 bits",
         .Contents = Lines(Replacing(kSevenLines, 1, "40000")),
         .Outcome = O::Failed,
         .Failure = outOfRange + "1"},
        {.Name = "left beyond 32 bits",
         .Contents = Lines(Replacing(kSevenLines, 4, "3000000000")),
         .Outcome = O::Failed,
         .Failure = outOfRange + "4"},
        {.Name = "1e999",
         .Contents = Lines(Replacing(kSevenLines, 3, "1e999")),
         .Outcome = O::Failed,
         .Failure = outOfRange + "3"},
        {.Name = "negative scan interval",
         .Contents = Lines(Replacing(kSevenLines, 3, "-5")),
         .Outcome = O::Failed,
         .Failure = outOfRange + "3"},
        {.Name = "zero width",
         .Contents = Lines(Replacing(kSevenLines, 7, "0")),
         .Outcome = O::Failed,
         .Failure = outOfRange + "7"},
        {.Name = "negative width",
         .Contents = Lines(Replacing(kSevenLines, 7, "-7680")),
         .Outcome = O::Failed,
         .Failure = outOfRange + "7"},
        {.Name = "a vanishing number is zero",
         .Contents = Lines(Replacing(kSevenLines, 4, "1e-999")),
         .Outcome = O::Read,
         .Place = {.Left = 0, .Top = 3705, .Height = 1530, .Width = 7680}},
        {.Name = "binary junk",
         .Contents = std::string("\x7f\x45LF\0\0\x01\r\n\xff\xfe", 11),
         .Outcome = O::Failed,
         .Failure = notANumber + "1"},
        {.Name = "NUL bytes inside a number",
         .Contents = Lines(Replacing(kSevenLines, 4,
                                     std::string("10\0"
                                                 "35",
                                                 5))),
         .Outcome = O::Failed,
         .Failure = notANumber + "4"},
        {.Name = "damaged keyboard type keeps its value and reading goes on",
         .Contents = Lines(With(kSevenLines, {"abc", "0", "4500", "40000", "1.2"})),
         .Outcome = O::Read,
         .HoverInterval = 4500,
         .Timer1Interval = 4500,
         .FontMagnification = 1.2f},
        {.Name = "negative hover dwell keeps hover off",
         .Contents = Lines(With(kSevenLines, {"0", "0", "-100"})),
         .Outcome = O::Read,
         .Timer1Interval = 0},
        {.Name = "overflowing font factor keeps its value",
         .Contents = Lines(With(kSevenLines, {"0", "0", "0", "0", "1e39"})),
         .Outcome = O::Read,
         .Timer1Interval = 0},
        {.Name = "a number cut off by the read limit",
         .Contents = std::string(kSettingsReadLimit + 10, '0') + "1\r\n",
         .Outcome = O::Failed,
         .Failure = notANumber + "1"},
        {.Name = "a valid file followed by ten megabytes",
         .Contents = twelve + std::string(10'000'000, 'x'),
         .Outcome = O::Read,
         .KeyboardType = 2,
         .Timer1Interval = 0,
         .FontMagnification = 1.4f},
    };
}

TEST_F(SettingsTest, EveryContentEndsInReadOrFailedWithItsMessage) {
    for (const ReadCase& c : ReadCases()) {
        SCOPED_TRACE(c.Name);
        FakeProgram fresh;
        SetUpScreen(fresh);
        Program& p = fresh.program;
        fresh.fake.Files.Files[kSettingsPath] = c.Contents;

        const SettingsValues values = ReadSettings(p);

        EXPECT_EQ(values.Outcome, c.Outcome);
        if (c.Outcome == SettingsOutcome::Failed) {
            ASSERT_EQ(fresh.Messages().size(), 1u);
            const ShownMessage& box = fresh.Messages()[0];
            EXPECT_EQ(box.Text, FailedMessage(c.Failure));
            EXPECT_EQ(box.Title, "Sorry");
            EXPECT_EQ(box.Buttons, MsgButtons::Ok);
            EXPECT_EQ(box.Icon, MsgIcon::None);
            EXPECT_EQ(values.ScanFlag, 0);
            EXPECT_EQ(values.PopUpFlag, kTrue);
            EXPECT_EQ(values.Width, 13824);  // 0.9 of the screen width
        } else {
            EXPECT_TRUE(fresh.Messages().empty());
            EXPECT_EQ(values.Left, c.Place.Left);
            EXPECT_EQ(values.Top, c.Place.Top);
            EXPECT_EQ(values.Height, c.Place.Height);
            EXPECT_EQ(values.Width, c.Place.Width);
        }
        EXPECT_EQ(p.State.KeyboardType, c.KeyboardType);
        EXPECT_EQ(p.State.HoverInterval, c.HoverInterval);
        EXPECT_EQ(p.Main.Timer1.Interval(), c.Timer1Interval);
        EXPECT_EQ(p.Main.mnuHover.Checked(), c.HoverInterval != 0);
        EXPECT_EQ(p.State.HorizontalScans, c.HorizontalScans);
        EXPECT_EQ(p.State.FontMagnification, c.FontMagnification);
    }
}

TEST_F(SettingsTest, NoFileGivesTheDefaultsSilently) {
    const SettingsValues values = ReadSettings(program);
    EXPECT_EQ(values.Outcome, SettingsOutcome::NoFile);
    EXPECT_EQ(values.ScanFlag, 0);
    EXPECT_EQ(values.PopUpFlag, kTrue);
    EXPECT_EQ(values.Width, 13824);
    EXPECT_EQ(program.State.FontMagnification, 1);
    EXPECT_TRUE(fake.Forms.Messages.empty());
}

// Mutations of a good file, byte by byte: whatever comes out, the read ends in one of its
// outcomes, with a message exactly when it failed.
TEST_F(SettingsTest, RandomDamageNeverBreaksTheRead) {
    const std::string good =
        Lines(With(kSevenLines, {"3", "1", "4500", "2", "1.2", "0", "0", "0", "0"}));
    const char kAlphabet[] =
        "0123456789-+.eE ,\r\n\t\0\xff"
        "abcNI";
    const std::string alphabet(kAlphabet, sizeof kAlphabet - 1);
    std::mt19937 random(20261220);
    for (int round = 0; round < 3000; ++round) {
        std::string contents = good;
        const int edits = 1 + static_cast<int>(random() % 8);
        for (int e = 0; e < edits && !contents.empty(); ++e) {
            const std::size_t at = random() % contents.size();
            const char c = alphabet[random() % alphabet.size()];
            switch (random() % 3) {
                case 0:
                    contents[at] = c;
                    break;
                case 1:
                    contents.insert(contents.begin() + static_cast<long>(at), c);
                    break;
                default:
                    contents.erase(at, 1 + random() % 6);
                    break;
            }
        }
        FakeProgram fresh;
        Program& p = fresh.program;
        p.State.WinDir = kSettingsDir;
        fresh.fake.Files.Files[kSettingsPath] = contents;
        const SettingsValues values = ReadSettings(p);
        ASSERT_NE(values.Outcome, SettingsOutcome::NoFile);
        ASSERT_EQ(fresh.Messages().size(), values.Outcome == SettingsOutcome::Failed ? 1u : 0u)
            << "round " << round;
        ASSERT_NE(p.State.FontMagnification, 0);
        if (values.Outcome == SettingsOutcome::Read) {
            ASSERT_GE(values.Height, 1440);
            ASSERT_GT(values.Width, 0);
        }
    }
}

TEST_F(SettingsTest, AFailedWriteKeepsThePreviousFile) {
    const std::string previous = Lines(kSevenLines);
    fake.Files.Files[kSettingsPath] = previous;
    fake.Files.FailWrites = true;
    program.State.ScanOn = kTrue;

    SaveSettings(program);

    EXPECT_EQ(fake.Files.Writes, 1);
    EXPECT_EQ(fake.Files.Files.at(kSettingsPath), previous);
    EXPECT_TRUE(fake.Forms.Messages.empty());
}

TEST(FieldReader, TellsTheEndOfTheFileFromOtherFailuresAndConsumesFailedFields) {
    FieldReader reader("7,x\r\n\r\n  -2  ");
    std::int16_t value = 99;
    EXPECT_EQ(reader.Read(value), FieldError::None);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(reader.Read(value), FieldError::NotANumber);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(reader.Read(value), FieldError::NotANumber);  // the empty line
    EXPECT_EQ(reader.FieldLine(), 2);
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.Read(value), FieldError::None);
    EXPECT_EQ(value, -2);
    EXPECT_EQ(reader.FieldLine(), 3);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.Read(value), FieldError::EndOfFile);
    EXPECT_EQ(value, -2);
}

TEST(FieldReader, WholeNumbersRoundHalfToEvenAndMustFitTheirType) {
    struct Case {
        const char* Text = "";
        FieldError Error = FieldError::None;
        std::int16_t Value = 0;
    };
    using E = FieldError;
    const Case cases[] = {
        {.Text = "2.5", .Value = 2},
        {.Text = "3.5", .Value = 4},
        {.Text = "-2.5", .Value = -2},
        {.Text = "32767", .Value = 32767},
        {.Text = "-32768", .Value = -32768},
        {.Text = "32767.5", .Error = E::OutOfRange},
        {.Text = "-32769", .Error = E::OutOfRange},
        {.Text = "+12", .Value = 12},
        {.Text = ".5", .Value = 0},
        {.Text = "5.", .Value = 5},
        {.Text = "-", .Error = E::NotANumber},
        {.Text = ".", .Error = E::NotANumber},
        {.Text = "1 2", .Error = E::NotANumber},
        {.Text = "0x10", .Error = E::NotANumber},
        {.Text = "inf", .Error = E::NotANumber},
        {.Text = "1e4", .Value = 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        FieldReader reader(c.Text);
        std::int16_t value = 0;
        EXPECT_EQ(reader.Read(value), c.Error);
        EXPECT_EQ(value, c.Value);
    }
}

}  // namespace
}  // namespace quovel::testing
