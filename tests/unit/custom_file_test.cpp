// The custom keyboard file: what the readers make of its bytes, what the writer writes, and
// the start-up read with its failure path.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/settings.h"
#include "custom/custom_keyboard_file.h"
#include "file_lines.h"
#include "program_fixture.h"

namespace quovel::testing {
namespace {

const std::string kDataDir = "/home/user/.local/share/quovel/";
const std::string kCustomPath = kDataDir + "CUSTOMQV.DAT";
const std::string kDamagedPath = kDataDir + "CUSTOMQV.DAT.bad";
const std::string kSettingsPath = std::string("/home/user/.config/quovel/") + kSettingsFileName;
constexpr const char* kFailurePathText =
    " occurred while reading custom keyboard configuration. Resetting to default keyboard and "
    "deleting all custom keyboard settings.";
constexpr const char* kUnexpectedEnd = "An unexpected end of the custom keyboard file";
const std::string kKeptText = " The damaged file is kept as " + kDamagedPath + ".";

std::string Repeated(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}

// A settings file that reads well, with this keyboard type.
std::string SettingsWithType(int keyboardType) {
    return Lines({"0", "-1", "0", "1035", "3705", "1530", "7680", std::to_string(keyboardType), "0",
                  "0", "0", "1", "0", "0", "0", "0"});
}

TEST(CustomKeyboardText, ReadsCountsAndCaptionsAndReportsTheLastFailure) {
    struct Case {
        const char* What;
        std::string Bytes;
        int Rows = 0, Columns = 0;
        std::vector<std::string> Keys{};
        std::string Failure{};  // empty: the read goes well
    };
    const Case cases[] = {
        {.What = "one row: a, the space bar and Enter",
         .Bytes = Lines({"1", "3", "a", " ", "Enter"}),
         .Rows = 1,
         .Columns = 3,
         .Keys = {"a", " ", "Enter"}},
        {.What = "lines after the last caption are ignored",
         .Bytes = Lines({"2", "3", "a", "b", "c", "d", "e", "f", "g"}),
         .Rows = 2,
         .Columns = 3,
         .Keys = {"a", "b", "c", "d", "e", "f"}},
        {.What = "blanks around the counts",
         .Bytes = Lines({"  2 ", "\t3  ", "a", "b", "c", "d", "e", "f"}),
         .Rows = 2,
         .Columns = 3,
         .Keys = {"a", "b", "c", "d", "e", "f"}},
        {.What = "both counts on line 1, as fields",
         .Bytes = Lines({"1,2", "x", "y"}),
         .Rows = 1,
         .Columns = 2,
         .Keys = {"x", "y"}},
        {.What = "captions stay as they stand: blanks, the code page's upper half, key names",
         .Bytes = Lines({"1", "6", " ", "  a ", "\x80", "\xe9\xff", "Ctr+Break", "&&"}),
         .Rows = 1,
         .Columns = 6,
         .Keys = {" ", "  a ", "€", "éÿ", "Ctr+Break", "&&"}},
        {.What = "line feeds alone, and a last caption without a line end",
         .Bytes = "1\n2\nq\nw",
         .Rows = 1,
         .Columns = 2,
         .Keys = {"q", "w"}},
        {.What = "an empty caption line is an empty caption",
         .Bytes = Lines({"1", "2", "", "z"}),
         .Rows = 1,
         .Columns = 2,
         .Keys = {"", "z"}},
        {.What = "the largest keyboard",
         .Bytes = Lines({"181", "181"}) + Repeated("k\r\n", 181 * 181),
         .Rows = 181,
         .Columns = 181,
         .Keys = std::vector<std::string>(181 * 181, "k")},
        {.What = "rows 2, columns 3 and five captions",
         .Bytes = Lines({"2", "3", "a", "b", "c", "d", "e"}),
         .Failure = kUnexpectedEnd},
        {.What = "an empty file fails at the end, then at sizing: the latter is told",
         .Bytes = "",
         .Failure = "A keyboard size out of range (0 rows, 0 columns)"},
        {.What = "counts 0 and 5",
         .Bytes = Lines({"0", "5", "a"}),
         .Failure = "A keyboard size out of range (0 rows, 5 columns)"},
        {.What = "counts 200 and 200: more keys than a keyboard can have",
         .Bytes = Lines({"200", "200", "a"}),
         .Failure = "A keyboard size out of range (200 rows, 200 columns)"},
        {.What = "negative counts whose product is positive",
         .Bytes = Lines({"-2", "-3", "a", "b", "c", "d", "e", "f"}),
         .Failure = "A keyboard size out of range (-2 rows, -3 columns)"},
        {.What = "a count beyond 16 bits leaves its count at 0",
         .Bytes = Lines({"40000", "1", "a"}),
         .Failure = "A keyboard size out of range (0 rows, 1 columns)"},
        {.What = "a count that is not a number",
         .Bytes = Lines({"two", "3", "a"}),
         .Failure = "A keyboard size out of range (0 rows, 3 columns)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const Result<CustomKeyboardContents> read = ReadCustomKeyboardText(c.Bytes);
        EXPECT_EQ(read ? std::string() : read.Error().Reason, c.Failure);
        if (!c.Failure.empty() || !read) continue;
        EXPECT_EQ(read->Rows, c.Rows);
        EXPECT_EQ(read->Columns, c.Columns);
        EXPECT_EQ(read->Keys, c.Keys);
    }
}

TEST(CustomKeyboardText, EveryCaptionByteComesBackFromTheWriter) {
    // Every byte a caption line can hold, NUL and the codes the code page leaves undefined
    // included, one caption per byte, then captions with blanks around them.
    std::vector<std::string> captions;
    for (int byte = 0; byte < 256; ++byte)
        if (byte != '\r' && byte != '\n')
            captions.push_back(
                ReadCustomKeyboardText(Lines({"1", "1"}) + std::string(1, static_cast<char>(byte)))
                    ->Keys.at(0));
    captions.insert(captions.end(), {" ", "  ", " x", "x ", "Alt+&", "Sh+F12"});
    const int columns = static_cast<int>(captions.size());
    const std::string text = CustomKeyboardText(1, columns, captions);

    const Result<CustomKeyboardContents> read = ReadCustomKeyboardText(text);
    ASSERT_TRUE(read) << read.Error().Reason;
    EXPECT_EQ(read->Rows, 1);
    EXPECT_EQ(read->Columns, columns);
    EXPECT_EQ(read->Keys, captions);
    EXPECT_EQ(CustomKeyboardText(read->Rows, read->Columns, read->Keys), text);
    const std::string nulCaption(1, '\0');
    EXPECT_TRUE(text.starts_with("1\r\n" + std::to_string(columns) + "\r\n" + nulCaption + "\r\n"));
}

TEST(CustomKeyboardText, ACaptionThatRunsIntoTheCutIsAFailure) {
    const std::string start = Lines({"1", "2", "a"}) + "bbbb";
    EXPECT_TRUE(ReadCustomKeyboardText(start).Ok());
    EXPECT_EQ(ReadCustomKeyboardText(start, true).Error().Reason,
              "A custom keyboard file too large to read");
    // The captions all lie before the cut: what follows them does not matter.
    EXPECT_TRUE(ReadCustomKeyboardText(Lines({"1", "2", "a", "b"}) + "ccc", true).Ok());
}

// Start-up with a custom keyboard file, or without one.
class CustomStartupTest : public ProgramTest {
  protected:
    void Start(std::optional<std::string> customFile, int keyboardType = kFullKeyboard) {
        fake.Files.Files[kSettingsPath] = SettingsWithType(keyboardType);
        if (customFile) fake.Files.Files[kCustomPath] = *customFile;
        Load(program);
    }
    const ProgramState& state = program.State;
};

TEST_F(CustomStartupTest, AGoodFileIsTheCustomKeyboard) {
    struct Case {
        const char* What;
        std::optional<std::string> File;
        int SavedType;
        int Rows, Columns;
        int KeyboardType;
    };
    const Case cases[] = {
        {"no file: no custom keyboard", std::nullopt, kFullKeyboard, 0, 0, kFullKeyboard},
        {"a file, the Letters keyboard saved", Lines({"1", "2", "a", "b"}), kLettersKeyboard, 1, 2,
         kLettersKeyboard},
        {"a file, the custom keyboard saved", Lines({"1", "2", "a", "b"}), kCustomKeyboard, 1, 2,
         kCustomKeyboard},
        {"the custom keyboard saved, but no file: the Full keyboard", std::nullopt, kCustomKeyboard,
         0, 0, kFullKeyboard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        FakeProgram run;
        run.fake.Files.Files[kSettingsPath] = SettingsWithType(c.SavedType);
        if (c.File) run.fake.Files.Files[kCustomPath] = *c.File;
        Load(run.program);
        const ProgramState& s = run.program.State;
        EXPECT_TRUE(run.Messages().empty());
        EXPECT_EQ(s.CustomRows, c.Rows);
        EXPECT_EQ(s.CustomColumns, c.Columns);
        EXPECT_EQ(s.KeyboardType, c.KeyboardType);
        EXPECT_EQ(run.program.Main.mnuCustom.Enabled(), c.Rows != 0);
        EXPECT_EQ(run.fake.Files.Files.count(kCustomPath), c.File ? 1u : 0u);
        if (c.KeyboardType == kCustomKeyboard) {
            EXPECT_EQ(run.KeyCount(), 2);
            EXPECT_EQ(run.Key(1).Caption(), "b");
            EXPECT_TRUE(run.program.Main.mnuCustom.Checked());
        }
    }
}

TEST_F(CustomStartupTest, ADamagedFileIsReportedKeptAsideAndDeleted) {
    const std::string damaged = Lines({"2", "3", "a", "b", "c", "d", "e"});
    fake.Files.Files[kDamagedPath] = "an older damaged file";
    Start(damaged, kCustomKeyboard);

    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, std::string(kUnexpectedEnd) + kFailurePathText + kKeptText);
    EXPECT_EQ(Messages()[0].Title, "Error");
    EXPECT_EQ(Messages()[0].Buttons, MsgButtons::Ok);
    EXPECT_EQ(Messages()[0].Icon, MsgIcon::None);
    EXPECT_EQ(fake.Files.Files.count(kCustomPath), 0u);
    EXPECT_EQ(fake.Files.Files.at(kDamagedPath), damaged);
    EXPECT_EQ(state.KeyboardType, kFullKeyboard);
    EXPECT_EQ(state.CustomRows, 0);
    EXPECT_EQ(state.CustomColumns, 0);
    EXPECT_FALSE(program.Main.mnuCustom.Enabled());
    EXPECT_TRUE(program.Main.mnuFullKeyboard.Checked());
    EXPECT_EQ(KeyCount(), 121) << "the Full keyboard is shown";
    // The settings no longer name the custom keyboard, and hold the window's saved place.
    const std::vector<std::string> settings = FileLines(fake.Files.Files.at(kSettingsPath));
    EXPECT_EQ(settings.at(7), "0");
    EXPECT_EQ(settings.at(3), "1035");
    EXPECT_EQ(settings.at(6), "7680");
}

TEST_F(CustomStartupTest, AFileThatCannotBeReadTakesTheFailurePathAndIsKept) {
    fake.Files.Unreadable.insert(kCustomPath);
    fake.Files.FailureText = "Permission denied";
    Start(Lines({"1", "1", "a"}), kCustomKeyboard);

    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text,
              std::string("An error opening the custom keyboard file (Permission denied)") +
                  kFailurePathText + kKeptText);
    EXPECT_EQ(fake.Files.Files.count(kCustomPath), 0u);
    EXPECT_EQ(fake.Files.Files.at(kDamagedPath), Lines({"1", "1", "a"}));
    EXPECT_EQ(state.KeyboardType, kFullKeyboard);
}

// A copy that cannot be made is not promised: the message ends with the reset.
TEST_F(CustomStartupTest, ADamagedFileThatCannotBeKeptIsNotSaidToBeKept) {
    fake.Files.Unwritable.insert(kDamagedPath);
    Start(Lines({"2", "3", "a"}), kCustomKeyboard);

    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, std::string(kUnexpectedEnd) + kFailurePathText);
    EXPECT_EQ(fake.Files.Files.count(kDamagedPath), 0u);
    EXPECT_EQ(state.KeyboardType, kFullKeyboard);
}

TEST_F(CustomStartupTest, TheFileIsReadAfterADamagedSettingsFileToo) {
    fake.Files.Files[kSettingsPath] = Lines({"0", "-1", "x"});
    fake.Files.Files[kCustomPath] = Lines({"1", "2", "a", "b"});
    Load(program);

    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Title, "Sorry") << "the settings message only";
    EXPECT_EQ(state.CustomRows, 1);
    EXPECT_TRUE(program.Main.mnuCustom.Enabled());
    EXPECT_EQ(state.KeyboardType, kFullKeyboard);
}

}  // namespace
}  // namespace quovel::testing
