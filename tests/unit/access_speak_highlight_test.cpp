// Options, Speak Highlight: each scanning step says the highlight by its spoken name, the
// choice is kept in quovel.conf, and missing speech is reported once, then left alone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/scanning.h"
#include "access_fixture.h"
#include "core/additions_file.h"
#include "layouts/spoken_names.h"
#include "platform/fake/fake_speech.h"

namespace quovel::testing {
namespace {

TEST(SpokenHighlight, SaysTheKeyByNameAndInTheRowPhaseItsRow) {
    struct Case {
        bool rowPhase;
        int row;
        std::string caption, said;
    };
    const Case cases[] = {
        {false, 0, "q", "q"},
        {false, 3, " ", "Space"},
        {false, 1, "BkSp", "Backspace"},
        {true, 0, "a", "row 1, a"},
        {true, 4, "PgUp", "row 5, Page Up"},
    };
    for (const Case& c : cases) {
        ProgramState state;
        state.RowScanOn = ToFlag(c.rowPhase);
        state.ScanRow = static_cast<std::int16_t>(c.row);
        EXPECT_EQ(SpokenHighlight(state, c.caption), c.said) << c.caption;
    }
}

class SpeakHighlightTest : public AccessTest {
  protected:
    SpeakHighlightTest() {
        Build(kLettersKeyboard);
        program.Speaker = &speech;
        program.State.ScanOn = kTrue;
        program.State.RowScanOn = kTrue;
        program.Main.Text1.SetVisible(true);
    }
    void Toggle() { Fire(program.Main.mnuSpeakHighlight.OnClick); }
    void Step() { Fire(program.Main.Timer2.OnTick); }
    std::string Spoken(int key) { return SpokenKeyName(Key(key).Caption()); }

    FakeSpeech speech;
};

TEST_F(SpeakHighlightTest, EachStepSaysTheHighlightOnlyWhileSwitchedOn) {
    Step();
    EXPECT_TRUE(speech.Said.empty()) << "off by default";

    Toggle();
    EXPECT_TRUE(program.Main.mnuSpeakHighlight.Checked());
    const std::string conf = program.State.WinDir + kAdditionsFileName;
    ASSERT_TRUE(fake.Files.Files.contains(conf));
    EXPECT_NE(fake.Files.Files.at(conf).find("speak-highlight=on\n"), std::string::npos);

    Step();                      // the third row
    Fire(program.Main.OnClick);  // chosen: its keys come next
    Step();
    Step();
    const int row = program.State.ScanRow;
    const int first = program.State.ScanKey - 2;
    EXPECT_EQ(speech.Said,
              (std::vector<std::string>{"row " + std::to_string(row + 1) + ", " + Spoken(first),
                                        Spoken(first + 1), Spoken(first + 2)}));

    Toggle();
    Step();
    EXPECT_EQ(speech.Said.size(), 3u);
    EXPECT_NE(fake.Files.Files.at(conf).find("speak-highlight=off\n"), std::string::npos);
}

TEST_F(SpeakHighlightTest, MissingSpeechIsReportedOnceAndScanningGoesOn) {
    speech.Available = false;
    Toggle();
    Step();
    Step();
    Step();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text,
              "Speech is not available (speech-dispatcher is not running). Quovel scans on "
              "without speaking the highlight.");
    EXPECT_EQ(speech.Attempts, 1) << "not tried again this run";
    EXPECT_EQ(program.State.ScanRow, 3) << "the steps went on";
}

}  // namespace
}  // namespace quovel::testing
