// The suggestion row by hover and by scanning: a suggestion key rests and fills as a key
// does and types its word, and the row is the first row the highlight steps over.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "access_fixture.h"
#include "layouts/scan_state.h"
#include "platform/fake/fake_predictor.h"

namespace quovel::testing {
namespace {

constexpr int kDwell = 500;

class RowAccessTest : public AccessTest {
  protected:
    RowAccessTest() {
        program.Prediction.MakeSource = [this](const PredictorSettings&, SuggestionAnswer answer) {
            auto made = std::make_unique<FakeSuggestionSource>(engine, std::move(answer));
            source = made.get();
            return made;
        };
        Build(kLettersKeyboard);
        program.Main.mnuWordPrediction.OnClick();
        source->AnswerAll();
    }
    Control& Suggestion(int index) { return program.Main.SuggestionKey[index]; }
    void RestOnSuggestion(int index) {
        const Control& key = Suggestion(index);
        const float perPixel = fake.Forms.ScreenSize.TwipsPerPixel;
        PointerAt(static_cast<int>((kLeft + key.Left() + key.Width() / 2) / perPixel),
                  static_cast<int>((kTop + kFrame + key.Top() + key.Height() / 2) / perPixel));
        key.OnMouseMove(key.Width() / 2, key.Height() / 2);
    }

    FakeWordPredictor engine{{"the", "that", "this", "then", "there", "house"}};
    FakeSuggestionSource* source = nullptr;
};

TEST_F(RowAccessTest, ASuggestionRestedOnFillsAndTypesItsWordOnce) {
    program.State.HoverInterval = kDwell;
    program.Main.Timer1.SetInterval(kDwell);
    RestOnSuggestion(1);
    EXPECT_EQ(Suggestion(1).ProgressMilliseconds(), kDwell);
    Wait(kDwell);
    EXPECT_EQ(Sent(), std::vector<std::string>{"That "});
    EXPECT_EQ(Suggestion(1).ProgressMilliseconds(), 0);
    Wait(kDwell * 3);
    EXPECT_EQ(Sent().size(), 1u) << "one rest, one word";
    EXPECT_EQ(program.Prediction.Past, "That ");
}

TEST_F(RowAccessTest, TheSuggestionRowIsTheFirstRowOfTheScan) {
    const ScanTable table = ScanTable::Of(program.State);
    ASSERT_EQ(table.Rows(), 6) << "the five rows of Letters and the suggestion row";
    EXPECT_EQ(table.Row(0), (ScanRowKeys{QuovelM::SuggestionNumber(0), QuovelM::kSuggestionKeys}));
    EXPECT_EQ(table.Row(1), (ScanRowKeys{0, 6}));

    program.State.ScanOn = kTrue;
    program.State.RowScanOn = kTrue;
    program.State.ScanRow = static_cast<std::int16_t>(table.Rows() - 1);
    program.Main.Text1.SetVisible(true);
    Fire(program.Main.Timer2.OnTick);  // the highlight wraps round to the row on top
    const Control& highlight = program.Main.Text1;
    EXPECT_EQ(highlight.Top(), Suggestion(0).Top());
    EXPECT_EQ(highlight.Left(), Suggestion(0).Left());
    EXPECT_EQ(highlight.Text(), "The");

    ClickIndex(5);  // any click selects: the row
    Fire(program.Main.Timer2.OnTick);
    EXPECT_EQ(highlight.Text(), "That");
    ClickIndex(5);  // and its key
    EXPECT_EQ(Sent(), std::vector<std::string>{"That "});

    program.Main.mnuWordPrediction.OnClick();
    EXPECT_EQ(ScanTable::Of(program.State).Rows(), 5) << "off: the keyboard's rows alone";
}

}  // namespace
}  // namespace quovel::testing
