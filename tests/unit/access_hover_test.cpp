// The hover trigger through the program, on a manual clock: the dwell state machine of
// Timer1, the test at its expiry, and ButtonHovered's own delivery.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/hover.h"
#include "access_fixture.h"
#include "delivery/activation.h"

namespace quovel::testing {
namespace {

constexpr int kDwell = 500;
constexpr int kKeyA = 26;  // Full keyboard
constexpr int kKeyB = 27;

class HoverTest : public AccessTest {
  protected:
    HoverTest() {
        Build(kFullKeyboard);
        SetDwell(kDwell);
    }
    void SetDwell(float milliseconds) {
        program.State.HoverInterval = milliseconds;
        program.Main.Timer1.SetInterval(static_cast<int>(milliseconds));
    }
    // Rests on key index as the user does: the pointer comes onto its interior and stays.
    void RestOn(int index) {
        PointerOnMiddleOf(index);
        MoveOverMiddleOf(index);
    }
    int DwellStarts() const { return fake.Forms.TimerStarts(program.Main.Timer1); }
};

TEST_F(HoverTest, RestingOnAKeyTypesItOnceAfterTheFullDwell) {
    RestOn(kKeyA);
    Wait(kDwell - 1);
    EXPECT_TRUE(Sent().empty()) << "never early";
    Wait(1);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"a"}));
    EXPECT_FALSE(program.Main.Timer1.Enabled()) << "one shot";

    // More moves inside the interior neither restart the dwell nor type again.
    MoveOver(kKeyA, 100, 100);
    MoveOver(kKeyA, 120, 110);
    Wait(kDwell * 4);
    EXPECT_EQ(Sent().size(), 1u);

    // Sliding into the margin and resting there types it again after a full dwell.
    MoveOver(kKeyA, 5, 100);
    Wait(kDwell - 1);
    EXPECT_EQ(Sent().size(), 1u);
    Wait(1);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"a", "a"}));
}

TEST_F(HoverTest, EveryMoveInAMarginStartsTheDwellAgain) {
    PointerOnMiddleOf(kKeyA);
    const float right = Key(kKeyA).Width() - 5;
    const float bottom = Key(kKeyA).Height() - 5;
    const struct {
        float X, Y;
    } marginMoves[] = {{5, 100}, {100, 5}, {right, 100}, {100, bottom}, {9.9f, 9.9f}};
    const int startsBefore = DwellStarts();
    for (const auto& at : marginMoves) {
        MoveOver(kKeyA, at.X, at.Y);
        Wait(kDwell - 100);
    }
    EXPECT_EQ(DwellStarts(), startsBefore + 5) << "a full interval from each move";
    EXPECT_TRUE(Sent().empty());
    Wait(100);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"a"}));
}

TEST_F(HoverTest, ANewKeyTakesOverTheDwell) {
    RestOn(kKeyA);
    Wait(kDwell - 100);
    RestOn(kKeyB);
    Wait(kDwell - 1);
    EXPECT_TRUE(Sent().empty());
    Wait(1);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"b"}));
    EXPECT_EQ(program.State.HoverKey, kKeyB);
    EXPECT_EQ(program.Main.LastHoverKey, kKeyB);
}

TEST_F(HoverTest, TheBackgroundStopsTheDwellAndForgetsNothing) {
    RestOn(kKeyA);
    Wait(kDwell - 100);
    MoveOverBackground();
    Wait(kDwell * 2);
    EXPECT_TRUE(Sent().empty());
    // The key is still the one last entered: coming back into its interior starts nothing.
    EXPECT_EQ(program.Main.LastHoverKey, kKeyA);
    MoveOverMiddleOf(kKeyA);
    Wait(kDwell * 2);
    EXPECT_TRUE(Sent().empty());
}

// A dwell types only the key it started on, and only while the pointer rests there: leaving
// the key, or a menu dropping down over the keys, ends it.
TEST_F(HoverTest, LeavingTheKeyOrOpeningAMenuEndsTheDwell) {
    struct Case {
        const char* What;
        bool ByMenu;  // else by leaving the key
        bool ReentryStartsAgain;
    };
    const Case cases[] = {
        {"the pointer left the key", false, false},
        {"a menu opened", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        fake.Keys.Log.clear();
        MoveOver(kKeyA, 5, 5);  // a margin: always a fresh dwell
        RestOn(kKeyA);
        Wait(kDwell - 100);
        if (c.ByMenu)
            Fire(program.Main.OnMenuOpened);
        else
            Key(kKeyA).OnMouseLeave();
        EXPECT_FALSE(program.Main.Timer1.Enabled());
        EXPECT_EQ(Key(kKeyA).ProgressMilliseconds(), 0) << "no fill left on the key";
        Wait(kDwell * 3);
        EXPECT_TRUE(Sent().empty());
        // The dwell had not typed; after a menu the key under the pointer starts afresh.
        MoveOverMiddleOf(kKeyA);
        Wait(kDwell);
        EXPECT_EQ(Sent().size(), c.ReentryStartsAgain ? 1u : 0u);
    }
    // Another key's leaving does not end the dwell of this one.
    fake.Keys.Log.clear();
    MoveOver(kKeyA, 5, 5);
    RestOn(kKeyA);
    Key(kKeyB).OnMouseLeave();
    Wait(kDwell);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"a"}));
}

TEST_F(HoverTest, WithoutADwellMovesChangeNothing) {
    SetDwell(0);
    program.Main.LastHoverKey = 0;
    for (int k = 0; k < 30; ++k) MoveOver(k, 5, 5);
    Wait(10000);
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(program.Main.Timer1.Enabled());
    EXPECT_EQ(program.Main.LastHoverKey, 0);
}

// At the expiry only the pointer's place counts: inside the window's outer rectangle (its
// edges included), and at least 615 twips below its top, over any key or none.
TEST_F(HoverTest, TheDwellTypesOnlyWithThePointerInsideTheWindowBelowItsCaption) {
    const int left = static_cast<int>(kLeft / 15), top = static_cast<int>(kTop / 15);
    const int right = static_cast<int>((kLeft + kWidth) / 15);
    const int bottom = static_cast<int>((kTop + kInner + kFrame) / 15);
    const int band = static_cast<int>((kTop + 615) / 15);  // 615 twips = 41 pixels
    struct Case {
        const char* What;
        int X, Y;
        bool Types;
    };
    const Case cases[] = {
        {"the middle", (left + right) / 2, (band + bottom) / 2, true},
        {"the left edge", left, bottom - 5, true},
        {"the right edge", right, bottom - 5, true},
        {"the bottom edge", left + 10, bottom, true},
        {"the band's edge", left + 10, band, true},
        {"in the band", left + 10, band - 1, false},
        {"on the caption", left + 10, top + 5, false},
        {"left of the window", left - 1, bottom - 5, false},
        {"right of it", right + 1, bottom - 5, false},
        {"below it", left + 10, bottom + 1, false},
        {"elsewhere on the screen", 5, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        fake.Keys.Log.clear();
        MoveOver(kKeyA, 5, 5);  // a margin: always a fresh dwell
        PointerAt(c.X, c.Y);
        Wait(kDwell);
        EXPECT_EQ(!Sent().empty(), c.Types);
        EXPECT_EQ(program.State.CursorPos.X, c.X);
        EXPECT_EQ(program.State.CursorPos.Y, c.Y);
        EXPECT_FALSE(program.Main.Timer1.Enabled());
    }
}

TEST_F(HoverTest, AHoveredKeyIsDeliveredAfterAnActivationByHandleAlone) {
    fake.Windows.Log.clear();
    RestOn(kKeyA);
    Wait(kDwell);
    ASSERT_EQ(Sent(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(fake.Windows.Log, (std::vector<std::string>{"setactive:" + std::to_string(kEditor)}));
    ASSERT_EQ(sender.Moments.size(), 1u);
    EXPECT_FALSE(sender.Moments[0].TrackingTimerOn) << "tracking is off while it is sent";
    EXPECT_TRUE(program.Main.Timer3.Enabled());
    EXPECT_EQ(fake.Keys.Log[0].Mode, SendMode::WaitUntilProcessed);
}

TEST_F(HoverTest, ARefusedHoveredKeyGivesOneSorryMessage) {
    fake.Keys.RejectAll = true;
    ToggleShift(program);
    RestOn(kKeyA);
    Wait(kDwell);
    ASSERT_EQ(Messages().size(), 1u);
    // The message names what could not be typed, not a window that was there all along.
    EXPECT_EQ(Messages()[0].Text,
              "Quovel cannot type \"Shift+a\": the fake sender refuses every key.");
    EXPECT_EQ(Messages()[0].Title, "Sorry.");
    EXPECT_EQ(Messages()[0].Icon, MsgIcon::None);
    EXPECT_EQ(program.State.ShiftOn, kFalse) << "the key string was made";
    EXPECT_TRUE(program.Main.Timer3.Enabled());
}

TEST_F(HoverTest, ANoApplicationMessageStopsAHoveredKey) {
    program.State.TargetWnd = 0;
    fake.Windows.Foreground = 0;
    RestOn(kKeyA);
    Wait(kDwell);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, "No application is connected to Quovel.");
    EXPECT_TRUE(Sent().empty());
}

TEST_F(HoverTest, WhileScanningAHoverSelectsTheHighlightedKey) {
    ProgramState& s = program.State;
    s.ScanOn = kTrue;
    s.RowScanOn = kTrue;
    s.ScanRow = 2;
    s.ScanColumn = 3;
    s.ScanKey = 52;
    program.Main.Timer2.SetEnabled(false);
    RestOn(kKeyA);
    Wait(kDwell);
    EXPECT_TRUE(Sent().empty()) << "the row phase: the row is chosen";
    EXPECT_EQ(s.RowScanOn, kFalse);
    EXPECT_EQ(s.ScanColumn, 3) << "a hover leaves the column";
    EXPECT_TRUE(program.Main.Timer2.Enabled());

    MoveOver(kKeyA, 5, 5);
    Wait(kDwell);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"0"})) << "key 52, not the key under the pointer";
}

TEST_F(HoverTest, TheOpenDesignerTakesAHoveredKey) {
    int selected = -1;
    program.SelectDesignKey = [&selected](int index) { selected = index; };
    program.State.DesignOn = kTrue;
    RestOn(kKeyB);
    Wait(kDwell);
    EXPECT_EQ(selected, kKeyB);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(HoverTest, WhileTheScanDialogTakesTheKeysItsDelayBoxHasTheFocus) {
    program.State.DialogTarget = kScanDialogTakesKeys;
    RestOn(kKeyA);
    Wait(kDwell);
    ASSERT_FALSE(fake.Forms.FocusLog.empty());
    EXPECT_EQ(fake.Forms.FocusLog.back(), "Text1");
    EXPECT_EQ(Sent().size(), 1u);
}

// The key fills up while its dwell runs, and only then.
TEST_F(HoverTest, TheKeyUnderAnArmedDwellShowsItsProgress) {
    RestOn(kKeyA);
    EXPECT_EQ(Key(kKeyA).ProgressMilliseconds(), kDwell);
    RestOn(kKeyB);
    EXPECT_EQ(Key(kKeyA).ProgressMilliseconds(), 0);
    EXPECT_EQ(Key(kKeyB).ProgressMilliseconds(), kDwell);
    MoveOverBackground();
    EXPECT_EQ(Key(kKeyB).ProgressMilliseconds(), 0);
    MoveOver(kKeyA, 5, 5);
    Wait(kDwell);
    EXPECT_EQ(Key(kKeyA).ProgressMilliseconds(), 0) << "gone once the key fired";
    PointerAt(0, 0);
    MoveOver(kKeyA, 5, 5);
    Wait(kDwell);
    EXPECT_EQ(Key(kKeyA).ProgressMilliseconds(), 0) << "and when it did not";

    program.Extras.DwellProgress = false;
    MoveOver(kKeyA, 5, 5);
    EXPECT_TRUE(program.Main.Timer1.Enabled());
    EXPECT_EQ(Key(kKeyA).ProgressMilliseconds(), 0) << "switched off";
}

}  // namespace
}  // namespace quovel::testing
