// The suggestion row through a fake engine: the words it shows and their case, what
// choosing one types, the context the keys build and break, and the row's place above
// the keys.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layouts/catalogue.h"
#include "platform/fake/fake_predictor.h"
#include "predict/suggestion_rules.h"
#include "predict/suggestions.h"
#include "program_fixture.h"

namespace quovel::testing {
namespace {

TEST(SuggestionRules, ShowTheEngineWordWithTheCaseTheUserBegan) {
    struct Case {
        std::string engineWord, typed;
        bool sentenceStart;
        std::optional<std::string> want;
    };
    const Case cases[] = {
        {"the", "Th", false, "The"},     {"the", "th", false, "the"},
        {"the", "TH", false, "THE"},     {"the", "", true, "The"},
        {"the", "", false, "the"},       {"the", "t", true, "the"},  // the user's own case holds
        {"there", "thy", false, {}},     {"the", "the", false, {}},  // adds nothing
        {"don't", "Do", false, "Don't"}, {"ciudad", "ci", false, "ciudad"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShownSuggestion(c.engineWord, c.typed, c.sentenceStart), c.want)
            << c.engineWord << " after '" << c.typed << "'";
}

TEST(SuggestionRules, ChoosingTypesTheRestAndASpaceAndShiftCapitalises) {
    struct Case {
        std::string typed, chosen;
        bool shift;
        std::string want;
    };
    const Case cases[] = {
        {"Th", "The", false, "e "},
        {"", "house", false, "house "},
        {"", "house", true, "House "},
        {"ho", "house", true, "{BACKSPACE 2}House "},  // the typed "h" comes back a capital
        {"Ho", "House", true, "use "},
        {"", "a+b(c)", false, "a{+}b{(}c{)} "},  // the key syntax's own characters
        {"x", "house", false, ""},               // a stale key types nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompletionKeys(c.typed, c.chosen, c.shift), c.want) << c.chosen;
}

TEST(SuggestionRules, SentencesBeginAtTheStartAndAfterASentenceEnd) {
    struct Case {
        std::string past;
        bool began;
        bool want;
    };
    const Case cases[] = {
        {"", true, true},          {"", false, false},       {"Hello. ", false, true},
        {"Hello. W", false, true}, {"Why? ", false, true},   {"Hello, ", true, false},
        {"   ", true, true},       {"one two", true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BeginsSentence(c.past, c.began), c.want) << "'" << c.past << "'";
}

TEST(SuggestionRules, KeysBuildTheContextAndCursorKeysBreakIt) {
    struct Case {
        std::string keys;
        std::string wantPast;
        bool wantBegan;
    };
    const Case cases[] = {
        {"Hel+lo", "HelLo", true},
        {"abc{BACKSPACE}d", "abd", true},
        {"{BACKSPACE}x", "x", false},  // back past the start: the place is not known
        {"one~two", "two", true},      // Enter begins a sentence
        {"one{TAB}two", "two", true},
        {"one{LEFT}two", "two", false},
        {"one{ESC}two", "two", false},
        {"one^atwo", "two", false},  // Ctrl+A: the text may be anything now
        {"one{DEL}two", "onetwo", true},
        {"caf\xC3\xA9{BS}e", "cafe", true},  // one character back, not one byte
    };
    for (const Case& c : cases) {
        PredictionState prediction;
        std::vector<std::string> finished;
        const auto strokes = ParseKeyString(c.keys);
        ASSERT_TRUE(strokes) << c.keys;
        ApplyStrokes(prediction, *strokes, finished);
        EXPECT_EQ(prediction.Past, c.wantPast) << c.keys;
        EXPECT_EQ(prediction.BeganSentence, c.wantBegan) << c.keys;
    }
}

class SuggestionRowTest : public ProgramTest {
  protected:
    SuggestionRowTest() {
        fake.Forms.ScreenSize = {15360, 11520, 15};
        ConnectEditor();
        ReadNoSettings();
        program.Prediction.MakeSource = [this](const PredictorSettings& settings,
                                               SuggestionAnswer answer) {
            settingsUsed = settings;
            auto made = std::make_unique<FakeSuggestionSource>(engine, std::move(answer));
            source = made.get();
            return made;
        };
        Build(kLettersKeyboard);
        SizeWindow(9000, 3000);
    }
    void TurnOn() {
        program.Main.mnuWordPrediction.OnClick();
        source->AnswerAll();
    }
    std::vector<std::string> Row() {
        std::vector<std::string> row;
        for (int k = 0; k < QuovelM::kSuggestionKeys; ++k)
            row.push_back(program.Main.SuggestionKey[k].Caption());
        return row;
    }
    void Type(const std::string& caption) {
        Click(caption);
        source->AnswerAll();
    }
    void Choose(int index) {
        program.Main.SuggestionKey[index].OnClick();
        source->AnswerAll();
    }

    FakeWordPredictor engine{{"the", "that", "this", "then", "there", "they", "house", "home"}};
    FakeSuggestionSource* source = nullptr;
    PredictorSettings settingsUsed;
};

TEST_F(SuggestionRowTest, OffByDefaultAndNothingLoaded) {
    EXPECT_FALSE(program.Main.SuggestionKey[0].Visible());
    EXPECT_EQ(source, nullptr);
    Click("t");
    EXPECT_EQ(Sent(), std::vector<std::string>{"t"});
}

TEST_F(SuggestionRowTest, TurnedOnItShowsAboveTheKeysAndIsSaved) {
    const float keyTopBefore = Key(0).Top();
    TurnOn();
    EXPECT_TRUE(program.Main.mnuWordPrediction.Checked());
    EXPECT_TRUE(program.Extras.WordPrediction);
    EXPECT_NE(fake.Files.Files.at("/windows/quovel.conf").find("word-prediction=on"),
              std::string::npos);
    const Control& first = program.Main.SuggestionKey[0];
    EXPECT_TRUE(first.Visible());
    EXPECT_EQ(first.Top(), 0);
    EXPECT_EQ(keyTopBefore, 0);
    EXPECT_FLOAT_EQ(Key(0).Top(), first.Height()) << "the keys start below the row";
    EXPECT_EQ(Row(), (std::vector<std::string>{"The", "That", "This", "Then", "There"}))
        << "at the start, capitals";

    program.Main.mnuWordPrediction.OnClick();
    EXPECT_FALSE(first.Visible());
    EXPECT_EQ(Key(0).Top(), 0) << "off: the keys as before";
    EXPECT_EQ(program.Prediction.Source, nullptr);
}

TEST_F(SuggestionRowTest, ChoosingCompletesTheWordInTheUsersCase) {
    TurnOn();
    Type("T");
    EXPECT_EQ(Row()[0], "The");
    Type("h");
    EXPECT_EQ(Row()[0], "They") << "the words passed over at \"T\" are not offered again";
    Choose(0);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"T", "h", "ey "}));
    EXPECT_EQ(program.Prediction.Past, "They ");
    // After a space: the next word, no capital, and the words passed over come again.
    EXPECT_EQ(Row(), (std::vector<std::string>{"the", "that", "this", "then", "there"}));
}

TEST_F(SuggestionRowTest, APunctuationMarkAfterASuggestionGoesBeforeItsSpace) {
    TurnOn();
    Choose(0);
    Type(",");
    Type(",");  // only right after the suggestion
    Type(" ");
    Choose(0);
    Type("a");
    Type(".");
    EXPECT_EQ(Sent(),
              (std::vector<std::string>{"The ", "{BACKSPACE}, ", ",", " ", "the ", "a", "."}));
    EXPECT_EQ(program.Prediction.Past, "The, , the a.");
}

TEST_F(SuggestionRowTest, WordsPassedOverAreNotOfferedAgainForTheSameWord) {
    TurnOn();
    Type("h");
    EXPECT_EQ(Row(), (std::vector<std::string>{"house", "home", "", "", ""}));
    Type("o");
    EXPECT_EQ(Row(), (std::vector<std::string>{"", "", "", "", ""}));
    Type("BkSp");
    EXPECT_EQ(Row()[0], "house") << "taken back: offered again";
}

TEST_F(SuggestionRowTest, ShiftCapitalisesTheChosenWordAndIsDisarmedCtrlStays) {
    TurnOn();
    Type(" ");
    program.Main.ShiftCom.OnClick();
    program.Main.CtrlCom.OnClick();
    Choose(1);
    EXPECT_EQ(Sent().back(), "That ");
    EXPECT_EQ(program.State.ShiftOn, kFalse);
    EXPECT_EQ(program.State.CtrlOn, kTrue) << "Ctrl does not apply to a suggestion";
}

TEST_F(SuggestionRowTest, AnAnswerToAnOlderQuestionIsDropped) {
    TurnOn();
    Click("h");
    Click("o");
    ASSERT_EQ(source->Asked.size(), 2u);
    std::vector<FakeSuggestionSource::Question> asked = source->Asked;
    source->Asked = {asked[1]};
    source->AnswerAll();
    EXPECT_EQ(Row()[0], "house");
    source->Asked = {asked[0]};
    program.Main.SuggestionKey[0].SetCaption("stale");
    source->AnswerAll();
    EXPECT_EQ(Row()[0], "stale") << "the older answer changed nothing";
}

TEST_F(SuggestionRowTest, ANewTargetStartsANewContext) {
    TurnOn();
    Type("h");
    fake.Windows.AddWindow(0x2002, "Other");
    program.State.TargetWnd = 0x2002;
    Type("t");
    EXPECT_EQ(program.Prediction.Past, "t");
    EXPECT_EQ(Row()[0], "the");
}

TEST_F(SuggestionRowTest, TheEngineGetsTheLanguageAndNoLearningUnlessAsked) {
    program.Prediction.LocaleLanguage = "it";
    TurnOn();
    EXPECT_EQ(settingsUsed.Language, "it");
    EXPECT_FALSE(settingsUsed.Learn);
    program.Main.mnuLanguageSpanish.OnClick();
    EXPECT_EQ(settingsUsed.Language, "es");
    EXPECT_TRUE(program.Main.mnuLanguageSpanish.Checked());
    program.Main.mnuLearnFromTyping.OnClick();
    EXPECT_TRUE(settingsUsed.Learn);
    EXPECT_EQ(settingsUsed.LearnedFile, program.State.AppDir + kLearnedWordsFileName);
}

TEST_F(SuggestionRowTest, OnlyLearningHandsTheEngineWhatWasTyped) {
    TurnOn();
    for (const char* caption : {"H", "i", ".", " ", "o", "k", "Enter"}) Type(caption);
    EXPECT_TRUE(engine.Learned.empty()) << "learning is off";

    program.Main.mnuLearnFromTyping.OnClick();
    EXPECT_NE(fake.Files.Files.at("/windows/quovel.conf").find("learn-from-typing=on"),
              std::string::npos);
    for (const char* caption : {"H", "i", ".", " ", "o", "k", "BkSp", "BkSp", "n", "o", "Enter"})
        Type(caption);
    // A sentence once it ends, the rest when its context ends, each piece once.
    EXPECT_EQ(engine.Learned, (std::vector<std::string>{"Hi.", " no"}));
}

TEST_F(SuggestionRowTest, ForgettingAsksFirstAndDeletesTheLearnedWords) {
    const std::string learned = program.State.AppDir + kLearnedWordsFileName;
    fake.Files.Files[learned] = "n-grams";
    fake.Forms.Answers.push_back(MsgAnswer::No);
    program.Main.mnuForgetLearned.OnClick();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Buttons, MsgButtons::YesNo);
    EXPECT_TRUE(fake.Files.Files.contains(learned)) << "No keeps them";
    fake.Forms.Answers.push_back(MsgAnswer::Yes);
    program.Main.mnuForgetLearned.OnClick();
    EXPECT_FALSE(fake.Files.Files.contains(learned));
}

TEST_F(SuggestionRowTest, WhatTheFieldHoldsBeforeItsCaretBecomesTheContext) {
    TurnOn();
    Click("x");
    // The user clicked elsewhere in the text: the field holds "I saw th" before its caret.
    source->AnswerFromField({"I saw th", false});
    EXPECT_EQ(program.Prediction.Past, "I saw th");
    EXPECT_EQ(Row()[0], "the");
    Type("e");
    EXPECT_EQ(program.Prediction.Past, "I saw the");
}

TEST_F(SuggestionRowTest, APasswordFieldShowsNothingAndLearnsNothing) {
    TurnOn();
    program.Main.mnuLearnFromTyping.OnClick();
    source->AnswerAll();
    Click("s");
    source->AnswerFromField({"", true});
    EXPECT_EQ(Row(), (std::vector<std::string>{"", "", "", "", ""}));
    // The next answer comes before the field is read again: it shows nothing either.
    Type("e");
    EXPECT_EQ(Row(), (std::vector<std::string>{"", "", "", "", ""}));
    for (const char* caption : {"c", "r", "e", "t", ".", "Enter"}) Click(caption);
    EXPECT_TRUE(engine.Learned.empty());

    // Another application, whose text is not read (a terminal): learning goes on there.
    fake.Windows.AddWindow(0x2002, "Terminal");
    program.State.TargetWnd = 0x2002;
    for (const char* caption : {"h", "e", "."}) Type(caption);
    EXPECT_EQ(engine.Learned, std::vector<std::string>{"he."});
}

TEST_F(SuggestionRowTest, WithoutAnEngineTheOptionSaysSoAndStaysOff) {
    program.Prediction.MakeSource = nullptr;
    program.Main.mnuWordPrediction.OnClick();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, kPredictionUnavailable);
    EXPECT_FALSE(program.Main.mnuWordPrediction.Checked());
    EXPECT_FALSE(program.Main.SuggestionKey[0].Visible());
}

TEST_F(SuggestionRowTest, AMissingEngineLibraryIsNamedAndPredictionStaysOff) {
    int loads = 0;
    program.Prediction.LoadEngine = [&loads]() -> Result<> {
        ++loads;
        return Failure{"the word prediction library (libpresage.so.1) is not installed"};
    };
    const std::string said =
        "Word prediction is not available: the word prediction library (libpresage.so.1) is "
        "not installed.";
    // From the menu, and at start-up with quovel.conf asking for it.
    program.Main.mnuWordPrediction.OnClick();
    program.Extras.WordPrediction = true;
    StartPredictionAtStartUp(program);
    ASSERT_EQ(Messages().size(), 2u);
    for (const auto& message : Messages()) EXPECT_EQ(message.Text, said);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(source, nullptr) << "no engine is made without its library";
    EXPECT_FALSE(program.Extras.WordPrediction);
    EXPECT_FALSE(program.Main.mnuWordPrediction.Checked());
    EXPECT_FALSE(program.Main.SuggestionKey[0].Visible());
    Click("t");
    EXPECT_EQ(Sent(), std::vector<std::string>{"t"}) << "the keys type as before";
}

TEST_F(SuggestionRowTest, ALoadedEngineLibraryStartsPredictionAsBefore) {
    program.Prediction.LoadEngine = []() -> Result<> { return {}; };
    TurnOn();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Row(), (std::vector<std::string>{"The", "That", "This", "Then", "There"}));
}

}  // namespace
}  // namespace quovel::testing
