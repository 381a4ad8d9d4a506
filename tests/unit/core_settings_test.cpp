// The settings file: the exact text written, the read's three outcomes, the limits, and
// what damaged or hostile contents lead to.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/program.h"
#include "core/settings.h"
#include "platform/fake/fake_platform.h"

namespace quovel {
namespace {

constexpr const char* kSettingsDir = "/home/user/.config/quovel/";
const std::string kSettingsPath = std::string(kSettingsDir) + kSettingsFileName;

std::string Lines(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

std::string FailedMessage(const std::string& description) {
    return description +
           " occurred while reading program initialization information. Resetting to defaults.";
}

class SettingsTest : public ::testing::Test {
  protected:
    SettingsTest() {
        fake.Forms.ScreenSize = {15360, 11520, 15};
        program.State.WinDir = kSettingsDir;
    }

    SettingsValues ReadFile(const std::string& contents) {
        fake.Files.Files[kSettingsPath] = contents;
        return ReadSettings(program);
    }

    FakePlatform fake;
    Program program{fake.Bundle};
};

TEST_F(SettingsTest, WritesTheSixteenLinesOfTheCurrentState) {
    ProgramState& state = program.State;
    QuovelM& m = program.Main;
    state.ScanOn = kTrue;
    state.PopUpOn = kFalse;
    m.Timer2.Interval = 1500;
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
    program.Main.Timer2.Interval = 2200;
    program.Main.SetDesignGeometry(-3000, 250, 8000, 2000, 1310);
    state.ScanOn = kTrue;
    state.PopUpOn = kTrue;
    state.KeyboardType = kCustomKeyboard;
    state.HoldScanOn = 1;
    state.HoverInterval = 1234.5f;
    state.HorizontalScans = 7;
    state.FontMagnification = 1.6f;
    SaveSettings(program);

    Program reborn{fake.Bundle};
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
    EXPECT_EQ(reborn.Main.Timer1.Interval, 1234);  // half to the even neighbour
    EXPECT_TRUE(reborn.Main.mnuHover.Checked);
    EXPECT_EQ(reborn.State.HorizontalScans, 7);
    EXPECT_EQ(reborn.State.FontMagnification, 1.6f);
    EXPECT_TRUE(fake.Forms.Messages.empty());
}

// What one settings file gives, on a screen of 15360 x 11520 twips.
struct ReadCase {
    const char* Name;
    std::string Contents;
    SettingsOutcome Outcome;
    std::string Failure = "";  // the description opening the "Sorry" message
    std::int32_t Left = 0, Top = 0, Height = 0, Width = 0;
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
    return {
        {"seven lines", Lines(kSevenLines), O::Read, "", 1035, 3705, 1530, 7680},
        {"eight lines", Lines(With(kSevenLines, {"3"})), O::Read, "", 1035, 3705, 1530, 7680, 3},
        {"ten lines with a hover dwell", Lines(With(kSevenLines, {"1", "0", "4500"})), O::Read, "",
         1035, 3705, 1530, 7680, 1, 4500, 4500},
        {"twelve lines", twelve, O::Read, "", 1035, 3705, 1530, 7680, 2, 0, 0, 0, 1.4f},
        {"font factor 0", Lines(With(kSevenLines, {"0", "0", "0", "0", "0", "0", "0", "0", "0"})),
         O::Read, "", 1035, 3705, 1530, 7680, 0, 0, 0},
        {"six lines", Lines({"0", "-1", "0", "1035", "3705", "1530"}), O::Failed, eof},
        {"empty file", "", O::Failed, eof},
        {"last line without its line end", "0\r\n-1\r\n0\r\n1035\r\n3705\r\n1530\r\n7680", O::Read,
         "", 1035, 3705, 1530, 7680},
        {"line feeds only", Lines(kSevenLines, "\n"), O::Read, "", 1035, 3705, 1530, 7680},
        {"lone carriage returns", Lines(kSevenLines, "\r"), O::Read, "", 1035, 3705, 1530, 7680},
        {"blanks and commas", " 0 ,\t-1\r\n 0\r\n1035 ,3705,1530\r\n 7680 \r\n", O::Read, "", 1035,
         3705, 1530, 7680},
        {"reals and exponents", Lines({"0", "-1", "2.5e3", "2.5", "3.5", "1.5e3", "7.68E+3"}),
         O::Read, "", 2, 4, 1500, 7680},
        {"height below the least", Lines(Replacing(kSevenLines, 6, "500")), O::Read, "", 1035, 3705,
         1440, 7680},
        {"height above 0.9 of the screen", Lines(Replacing(kSevenLines, 6, "100000")), O::Read, "",
         1035, 3705, 5760, 7680},
        {"negative height", Lines(Replacing(kSevenLines, 6, "-3000")), O::Read, "", 1035, 3705,
         1440, 7680},
        {"width above the screen", Lines(Replacing(kSevenLines, 7, "20000")), O::Read, "", 1035,
         3705, 1530, 15160},
        {"reserved lines are never read", twelve + "junk\r\n\x01\x02\r\n", O::Read, "", 1035, 3705,
         1530, 7680, 2, 0, 0, 0, 1.4f},
        {"text in line 3", Lines(Replacing(kSevenLines, 3, "fast")), O::Failed,
         "A value that is not a number on line 3"},
        {"NaN", Lines(Replacing(kSevenLines, 4, "NaN")), O::Failed,
         "A value that is not a number on line 4"},
        {"blank line", Lines(Replacing(kSevenLines, 2, "  ")), O::Failed,
         "A value that is not a number on line 2"},
        {"digits then text", Lines(Replacing(kSevenLines, 5, "12abc")), O::Failed,
         "A value that is not a number on line 5"},
        {"a bare exponent", Lines(Replacing(kSevenLines, 5, "1e")), O::Failed,
         "A value that is not a number on line 5"},
        {"flag beyond 16 bits", Lines(Replacing(kSevenLines, 1, "40000")), O::Failed,
         "A value out of range on line 1"},
        {"left beyond 32 bits", Lines(Replacing(kSevenLines, 4, "3000000000")), O::Failed,
         "A value out of range on line 4"},
        {"1e999", Lines(Replacing(kSevenLines, 3, "1e999")), O::Failed,
         "A value out of range on line 3"},
        {"negative scan interval", Lines(Replacing(kSevenLines, 3, "-5")), O::Failed,
         "A value out of range on line 3"},
        {"zero width", Lines(Replacing(kSevenLines, 7, "0")), O::Failed,
         "A value out of range on line 7"},
        {"negative width", Lines(Replacing(kSevenLines, 7, "-7680")), O::Failed,
         "A value out of range on line 7"},
        {"a vanishing number is zero", Lines(Replacing(kSevenLines, 4, "1e-999")), O::Read, "", 0,
         3705, 1530, 7680},
        {"binary junk", std::string("\x7f\x45LF\0\0\x01\r\n\xff\xfe", 11), O::Failed,
         "A value that is not a number on line 1"},
        {"NUL bytes inside a number",
         Lines(Replacing(kSevenLines, 4,
                         std::string("10\0"
                                     "35",
                                     5))),
         O::Failed, "A value that is not a number on line 4"},
        {"damaged keyboard type keeps its value and reading goes on",
         Lines(With(kSevenLines, {"abc", "0", "4500", "40000", "1.2"})), O::Read, "", 1035, 3705,
         1530, 7680, 0, 4500, 4500, 0, 1.2f},
        {"negative hover dwell keeps hover off", Lines(With(kSevenLines, {"0", "0", "-100"})),
         O::Read, "", 1035, 3705, 1530, 7680, 0, 0, 0},
        {"overflowing font factor keeps its value",
         Lines(With(kSevenLines, {"0", "0", "0", "0", "1e39"})), O::Read, "", 1035, 3705, 1530,
         7680, 0, 0, 0},
        {"a number cut off by the read limit", std::string(kSettingsReadLimit + 10, '0') + "1\r\n",
         O::Failed, "A value that is not a number on line 1"},
        {"a valid file followed by ten megabytes", twelve + std::string(10'000'000, 'x'), O::Read,
         "", 1035, 3705, 1530, 7680, 2, 0, 0, 0, 1.4f},
    };
}

TEST_F(SettingsTest, EveryContentEndsInReadOrFailedWithItsMessage) {
    for (const ReadCase& c : ReadCases()) {
        SCOPED_TRACE(c.Name);
        FakePlatform fresh;
        fresh.Forms.ScreenSize = fake.Forms.ScreenSize;
        Program p{fresh.Bundle};
        p.State.WinDir = kSettingsDir;
        fresh.Files.Files[kSettingsPath] = c.Contents;

        const SettingsValues values = ReadSettings(p);

        EXPECT_EQ(values.Outcome, c.Outcome);
        if (c.Outcome == SettingsOutcome::Failed) {
            ASSERT_EQ(fresh.Forms.Messages.size(), 1u);
            const ShownMessage& box = fresh.Forms.Messages[0];
            EXPECT_EQ(box.Text, FailedMessage(c.Failure));
            EXPECT_EQ(box.Title, "Sorry");
            EXPECT_EQ(box.Buttons, MsgButtons::Ok);
            EXPECT_EQ(box.Icon, MsgIcon::None);
            EXPECT_EQ(values.ScanFlag, 0);
            EXPECT_EQ(values.PopUpFlag, kTrue);
            EXPECT_EQ(values.Width, 13824);  // 0.9 of the screen width
        } else {
            EXPECT_TRUE(fresh.Forms.Messages.empty());
            EXPECT_EQ(values.Left, c.Left);
            EXPECT_EQ(values.Top, c.Top);
            EXPECT_EQ(values.Height, c.Height);
            EXPECT_EQ(values.Width, c.Width);
        }
        EXPECT_EQ(p.State.KeyboardType, c.KeyboardType);
        EXPECT_EQ(p.State.HoverInterval, c.HoverInterval);
        EXPECT_EQ(p.Main.Timer1.Interval, c.Timer1Interval);
        EXPECT_EQ(p.Main.mnuHover.Checked, c.HoverInterval != 0);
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
        FakePlatform fresh;
        Program p{fresh.Bundle};
        p.State.WinDir = kSettingsDir;
        fresh.Files.Files[kSettingsPath] = contents;
        const SettingsValues values = ReadSettings(p);
        ASSERT_NE(values.Outcome, SettingsOutcome::NoFile);
        ASSERT_EQ(fresh.Forms.Messages.size(), values.Outcome == SettingsOutcome::Failed ? 1u : 0u)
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
        const char* Text;
        FieldError Error;
        std::int16_t Value;
    };
    const Case cases[] = {
        {"2.5", FieldError::None, 2},          {"3.5", FieldError::None, 4},
        {"-2.5", FieldError::None, -2},        {"32767", FieldError::None, 32767},
        {"-32768", FieldError::None, -32768},  {"32767.5", FieldError::OutOfRange, 0},
        {"-32769", FieldError::OutOfRange, 0}, {"+12", FieldError::None, 12},
        {".5", FieldError::None, 0},           {"5.", FieldError::None, 5},
        {"-", FieldError::NotANumber, 0},      {".", FieldError::NotANumber, 0},
        {"1 2", FieldError::NotANumber, 0},    {"0x10", FieldError::NotANumber, 0},
        {"inf", FieldError::NotANumber, 0},    {"1e4", FieldError::None, 10000},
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
}  // namespace quovel
