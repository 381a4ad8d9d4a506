// quovel.conf: what its lines read as, what a save keeps, damage reported once, and the
// command line's one-run overrides that are never saved.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "core/additions_file.h"
#include "program_fixture.h"

namespace quovel::testing {
namespace {

const std::string kConfPath = std::string("/home/user/.config/quovel/") + kAdditionsFileName;

TEST(ParseAdditions, ReadsKnownLinesAndKeepsDefaultsForWhatItCannotRead) {
    struct Case {
        std::string text;
        Additions want;
        std::vector<int> damaged;
    };
    const Additions defaults;
    Additions predicting;
    predicting.WordPrediction = true;
    predicting.PredictionLanguage = "it";
    Additions quiet;
    quiet.DwellProgress = false;
    quiet.PassesSpinButton = false;
    const Case cases[] = {
        {"", defaults, {}},
        {"word-prediction=on\nprediction-language=it\n", predicting, {}},
        {"  Word-Prediction = ON \r\nprediction-language= IT\r\n", predicting, {}},
        {"dwell-progress=off\npasses-spin=off", quiet, {}},  // no line end at the end
        {"# a comment\n\nword-prediction=on\nprediction-language=it\n", predicting, {}},
        // Damaged: a value that is no switch, a line with no '=', no key, a language that
        // is no code, a second line of one setting.
        {"word-prediction=maybe\n", defaults, {1}},
        {"dwell-progress off\n=on\n", defaults, {1, 2}},
        {"prediction-language=../../etc\nword-prediction=on\nprediction-language=it\n"
         "word-prediction=off\n",
         predicting,
         {1, 4}},
        {std::string("learn-from-typing=o\0n\n", 22), defaults, {1}},
    };
    for (const Case& c : cases) {
        const AdditionsText parsed = ParseAdditions(c.text);
        EXPECT_EQ(parsed.Values, c.want) << c.text;
        EXPECT_EQ(parsed.DamagedLines, c.damaged) << c.text;
    }
}

TEST(FormatAdditions, KeepsUnknownLinesInPlaceAndRewritesKnownOnes) {
    const AdditionsText parsed =
        ParseAdditions("# mine\nfuture-switch=on\nword-prediction=on\nbroken\nfuture-thing = 3 \n");
    Additions values = parsed.Values;
    values.WordPrediction = false;
    values.LearnFromTyping = true;

    EXPECT_EQ(FormatAdditions(values, parsed.Lines),
              "# mine\nfuture-switch=on\nword-prediction=off\nfuture-thing = 3\n"
              "dwell-progress=on\npasses-spin=on\nprediction-language=\nlearn-from-typing=on\n"
              "hover-everywhere=off\nspeak-highlight=off\nscan-everywhere=off\n");
    // What is written reads back to the same values, with nothing damaged.
    const AdditionsText again = ParseAdditions(FormatAdditions(values, parsed.Lines));
    EXPECT_EQ(again.Values, values);
    EXPECT_TRUE(again.DamagedLines.empty());
}

TEST(AdditionsDamageMessage, NamesTheLinesOnce) {
    EXPECT_EQ(AdditionsDamageMessage({}, ""), "");
    EXPECT_EQ(AdditionsDamageMessage({3}, ""),
              "Line 3 of quovel.conf could not be read; its setting keeps its default.");
    EXPECT_EQ(AdditionsDamageMessage({1, 4, 7}, ""),
              "Lines 1, 4 and 7 of quovel.conf could not be read; their settings keep their "
              "defaults.");
}

class AdditionsStartupTest : public ProgramTest {
  protected:
    AdditionsStartupTest() { fake.Forms.ScreenSize = {15360, 11520, 15}; }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const ShownMessage& message : Messages()) texts.push_back(message.Text);
        return texts;
    }
};

TEST_F(AdditionsStartupTest, StartUpReadsTheFileAndReportsDamageOnce) {
    fake.Files.Files[kConfPath] = "passes-spin=off\ndwell-progress=sometimes\nx\n";
    Load(program);

    EXPECT_FALSE(program.Extras.PassesSpinButton);
    EXPECT_TRUE(program.Extras.DwellProgress) << "damaged: the default";
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Lines 2 and 3 of quovel.conf could not be "
                                                "read; their settings keep their defaults."});
    EXPECT_EQ(fake.Files.Files.at(kConfPath), "passes-spin=off\ndwell-progress=sometimes\nx\n")
        << "reading never writes";
}

TEST_F(AdditionsStartupTest, AMissingFileGivesTheDefaultsAndIsNotWrittenAtStartUp) {
    Load(program);
    EXPECT_EQ(program.Extras, Additions{});
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(fake.Files.Files.contains(kConfPath));
}

TEST_F(AdditionsStartupTest, AnUnreadableFileIsReportedAndNeverWrittenOver) {
    fake.Files.Files[kConfPath] = "word-prediction=on\nfrom-a-newer-version=1\n";
    fake.Files.Unreadable.insert(kConfPath);
    Load(program);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0],
              "The file quovel.conf could not be read (Permission denied). Quovel's additions "
              "keep their defaults for this run, and the file is left as it is.");
    EXPECT_FALSE(program.Extras.WordPrediction);

    ChangeAdditions(program, [](Additions& a) { a.LearnFromTyping = true; });
    EXPECT_TRUE(program.Extras.LearnFromTyping) << "this run still has the change";
    EXPECT_EQ(fake.Files.Files.at(kConfPath), "word-prediction=on\nfrom-a-newer-version=1\n");
}

TEST_F(AdditionsStartupTest, AOneRunOverrideIsUsedButNeverSaved) {
    fake.Files.Files[kConfPath] = "dwell-progress=on\nword-prediction=off\nfuture=7\n";
    program.ExtrasOverrides.DwellProgress = false;
    Load(program);
    EXPECT_FALSE(program.Extras.DwellProgress);

    const int writesBefore = fake.Files.Writes;
    ChangeAdditions(program, [](Additions& a) { a.WordPrediction = true; });

    EXPECT_EQ(fake.Files.Writes, writesBefore + 1);
    EXPECT_EQ(fake.Files.WriteLog.back(), kConfPath) << "written atomically, by the file store";
    EXPECT_EQ(
        fake.Files.Files.at(kConfPath),
        "dwell-progress=on\nword-prediction=on\nfuture=7\npasses-spin=on\n"
        "prediction-language=\nlearn-from-typing=off\nhover-everywhere=off\nspeak-highlight=off\n"
        "scan-everywhere=off\n");
    EXPECT_FALSE(program.Extras.DwellProgress) << "the override holds for the rest of the run";
    EXPECT_TRUE(program.Extras.WordPrediction);
}

}  // namespace
}  // namespace quovel::testing
