// The scanning state machine: the rows and keys of every keyboard and page, the steps over
// them, and what a selection means.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "access_fixture.h"
#include "layouts/commands.h"
#include "layouts/scan_state.h"

namespace quovel::testing {
namespace {

struct Page {
    const char* Name;
    std::int16_t KeyboardType;
    bool SpecialKeys = false;
};

const Page kPages[] = {
    {"Full", kFullKeyboard},
    {"Full, special keys", kFullKeyboard, true},
    {"Letters", kLettersKeyboard},
    {"Numbers", kNumbersKeyboard},
    {"QWERTY", kQwertyKeyboard},
    {"QWERTY, special keys", kQwertyKeyboard, true},
    {"Custom, 3 rows of 4", kCustomKeyboard},
};

class ScanStateTest : public AccessTest {
  protected:
    void Show(const Page& page) {
        program.State.CustomRows = 3;
        program.State.CustomColumns = 4;
        program.State.CustomKeys.assign(12, "k");
        Build(page.KeyboardType);
        if (page.SpecialKeys) SpecialCom_Click(program);
    }
    // The keys the highlight visits in a key phase of the row, from its first key on.
    std::vector<int> KeyPhaseOf(int row, int steps) {
        ProgramState& s = program.State;
        s.RowScanOn = kFalse;
        s.ScanRow = static_cast<std::int16_t>(row);
        s.ScanColumn = 0;
        std::vector<int> visited;
        for (int i = 0; i < steps; ++i) {
            (void)StepScan(s, program.Main.RowPassCount);
            visited.push_back(s.ScanKey);
        }
        return visited;
    }
};

std::vector<int> KeysFrom(int first, int last) {
    std::vector<int> keys;
    for (int k = first; k <= last; ++k) keys.push_back(k);
    return keys;
}

// The table against the keyboard as it is arranged: every row holds shown keys of one
// height band, left to right, the rows follow each other downwards, and every shown key
// lies on exactly one row.
TEST_F(ScanStateTest, EveryRowIsARowOfTheArrangementLeftToRight) {
    SizeWindow(7800, 2400);
    for (const Page& page : kPages) {
        SCOPED_TRACE(page.Name);
        Show(page);
        const ScanTable table = ScanTable::Of(program.State);
        ASSERT_GT(table.Rows(), 0);
        std::set<int> onRows;
        float rowTop = -1;
        for (int row = 0; row < table.Rows(); ++row) {
            const ScanRowKeys keys = table.Row(row);
            ASSERT_GT(keys.Count, 0);
            const Control& first = Key(keys.First);
            EXPECT_GT(first.Top(), rowTop) << "row " << row << " lies below the one before";
            rowTop = first.Top();
            for (int c = 0; c < keys.Count; ++c) {
                const int k = keys.First + c;
                ASSERT_TRUE(Keys().Exists(k)) << k;
                EXPECT_TRUE(Key(k).Visible()) << "key " << k << " of row " << row;
                EXPECT_FLOAT_EQ(Key(k).Top(), rowTop) << k;
                if (c > 0) {
                    EXPECT_GT(Key(k).Left(), Key(k - 1).Left()) << k;
                }
                EXPECT_TRUE(onRows.insert(k).second) << "key " << k << " on two rows";
            }
        }
        for (int k = 0; k < Keys().UpperBound(); ++k) {
            if (Keys().Exists(k) && Key(k).Visible()) {
                EXPECT_TRUE(onRows.count(k)) << "shown key " << k << " is on no row";
            }
        }
    }
}

TEST_F(ScanStateTest, TheKeyPhaseRunsAlongTheRowAndBackToItsFirstKey) {
    struct Case {
        const char* What;
        Page Shown;
        int Row;
        std::vector<int> First, Then;  // a pass from the second key, then the wrap
    };
    const Case cases[] = {
        {.What = "Full, row 3",
         .Shown = kPages[0],
         .Row = 3,
         .First = KeysFrom(79, 98),
         .Then = {78, 79}},
        {.What = "Full special, row 0",
         .Shown = kPages[1],
         .Row = 0,
         .First = KeysFrom(100, 110),
         .Then = {99}},
        {.What = "Full special, row 1",
         .Shown = kPages[1],
         .Row = 1,
         .First = KeysFrom(112, 120),
         .Then = {111}},
        {.What = "Full special, row 2",
         .Shown = kPages[1],
         .Row = 2,
         .First = KeysFrom(53, 77),
         .Then = {52}},
        {.What = "Letters, row 4",
         .Shown = kPages[2],
         .Row = 4,
         .First = KeysFrom(25, 28),
         .Then = {24}},
        {.What = "Numbers, row 4", .Shown = kPages[3], .Row = 4, .First = {13, 14}, .Then = {12}},
        {.What = "QWERTY, row 3 without its gaps",
         .Shown = kPages[4],
         .Row = 3,
         .First = KeysFrom(44, 54),
         .Then = {43}},
        {.What = "QWERTY, the space bar's row",
         .Shown = kPages[4],
         .Row = 5,
         .First = KeysFrom(71, 75),
         .Then = {70}},
        {.What = "QWERTY special, row 1",
         .Shown = kPages[5],
         .Row = 1,
         .First = KeysFrom(112, 121),
         .Then = {111}},
        {.What = "Custom, row 2", .Shown = kPages[6], .Row = 2, .First = {9, 10, 11}, .Then = {8}},
    };
    SizeWindow(7800, 2400);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Show(c.Shown);
        std::vector<int> expected = c.First;
        expected.insert(expected.end(), c.Then.begin(), c.Then.end());
        EXPECT_EQ(KeyPhaseOf(c.Row, static_cast<int>(expected.size())), expected);
    }
}

TEST_F(ScanStateTest, TheRowPhaseShowsTheFirstKeyOfEachRowInTurn) {
    const struct {
        Page Shown;
        std::vector<int> Firsts;  // from row 1 on, back round to row 0
    } cases[] = {
        {kPages[0], {26, 52, 78, 0}},         {kPages[1], {111, 52, 78, 99}},
        {kPages[2], {6, 12, 18, 24, 0}},      {kPages[3], {3, 6, 9, 12, 0}},
        {kPages[4], {14, 28, 43, 58, 70, 0}}, {kPages[5], {111, 28, 43, 58, 70, 99}},
    };
    SizeWindow(7800, 2400);
    ProgramState& s = program.State;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shown.Name);
        Show(c.Shown);
        s.RowScanOn = kTrue;
        s.ScanRow = 0;
        s.ScanColumn = 5;
        std::vector<int> shown;
        for (std::size_t i = 0; i < c.Firsts.size(); ++i) {
            EXPECT_TRUE(StepScan(s, program.Main.RowPassCount));
            EXPECT_EQ(s.ScanColumn, 0);
            shown.push_back(s.ScanKey);
        }
        EXPECT_EQ(shown, c.Firsts);
    }
}

// How many steps a key phase on a row of n keys lasts before the rows come back, with
// RowPassCount as it stands at its start.
TEST_F(ScanStateTest, HorizontalScansLimitThePassesOverARow) {
    Build(kFullKeyboard);
    ProgramState& s = program.State;
    std::int16_t& passes = program.Main.RowPassCount;
    const auto stepsUntilRows = [&](int limit, int passesBefore, int maxSteps) {
        s.HorizontalScans = static_cast<std::int16_t>(limit);
        passes = static_cast<std::int16_t>(passesBefore);
        s.RowScanOn = kFalse;
        s.ScanRow = 0;
        s.ScanColumn = 0;
        s.ScanKey = 0;
        for (int step = 1; step <= maxSteps; ++step) {
            const int keyBefore = s.ScanKey;
            const bool moved = StepScan(s, passes);
            if (s.RowScanOn != kFalse) {
                EXPECT_FALSE(moved) << "the highlight stays on the row's last key";
                EXPECT_EQ(s.ScanKey, keyBefore);
                EXPECT_EQ(passes, 0);
                return step;
            }
        }
        return -1;
    };
    // Two passes over 26 keys: 26 steps back to the first key, 26 more, then the step
    // that returns to the rows.
    EXPECT_EQ(stepsUntilRows(2, 0, 200), 52);
    EXPECT_EQ(stepsUntilRows(1, 0, 200), 26);
    EXPECT_EQ(stepsUntilRows(0, 0, 2000), -1) << "no limit: until a selection";
    EXPECT_EQ(stepsUntilRows(3, 1, 200), 52) << "a pass left standing from before counts";
    EXPECT_EQ(stepsUntilRows(-1, 0, 200), 26) << "a negative limit returns at the first wrap";

    // The step after the one that returned to the rows shows the next row.
    EXPECT_TRUE(StepScan(s, passes));
    EXPECT_EQ(s.ScanRow, 1);
    EXPECT_EQ(s.ScanKey, 26);
}

TEST_F(ScanStateTest, ACustomKeyboardOfOneRowNeverEntersTheRowPhase) {
    program.State.CustomRows = 1;
    program.State.CustomColumns = 3;
    program.State.CustomKeys = {"x", "y", "z"};
    Build(kCustomKeyboard);
    ProgramState& s = program.State;
    s.RowScanOn = kTrue;
    s.ScanColumn = 0;
    (void)StepScan(s, program.Main.RowPassCount);
    EXPECT_EQ(s.RowScanOn, kFalse);
    EXPECT_EQ(s.ScanKey, 1);
    for (int i = 0; i < 3; ++i) {
        const std::optional<int> typed = SelectScannedKey(s, 100, SelectionBy::Click);
        ASSERT_TRUE(typed.has_value());
        EXPECT_EQ(*typed, s.ScanKey);
        (void)StepScan(s, program.Main.RowPassCount);
    }
    EXPECT_EQ(s.ScanKey, 1) << "on along the row, round again";
}

TEST_F(ScanStateTest, ASelectionChoosesTheRowOrTypesAndReturnsToTheRows) {
    struct Case {
        const char* What;
        Flag RowScanOn;
        std::int16_t HoldScanOn;
        float PressedAt;
        double Now;
        SelectionBy By = SelectionBy::Click;
        bool Types;
        Flag RowScanOnAfter;
        std::int16_t ScanColumnAfter;
    };
    const Case cases[] = {
        {"row phase, click", kTrue, 1, 100, 100.2, SelectionBy::Click, false, kFalse, 0},
        {"row phase, hover keeps the column", kTrue, 1, 100, 100.2, SelectionBy::Hover, false,
         kFalse, 4},
        {"key, short press", kFalse, 1, 100, 101.9, SelectionBy::Click, true, kTrue, 4},
        {"key, held 2 s with hold on", kFalse, 1, 100, 102, SelectionBy::Click, true, kFalse, 4},
        {"key, held 2.5 s with hold off", kFalse, 0, 100, 102.5, SelectionBy::Click, true, kTrue,
         4},
        {"key, hover long after the last press", kFalse, 1, 100, 500, SelectionBy::Hover, true,
         kFalse, 4},
        {"key, pressed before midnight, 2.5 s later after it", kFalse, 1, 86399, 1.5,
         SelectionBy::Click, true, kTrue, 4},
        {"key, pressed after midnight", kFalse, 1, 0.5, 3, SelectionBy::Click, true, kFalse, 4},
    };
    Build(kFullKeyboard);
    ProgramState& s = program.State;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        s.RowScanOn = c.RowScanOn;
        s.HoldScanOn = c.HoldScanOn;
        s.MouseDownTime = c.PressedAt;
        s.ScanRow = 1;
        s.ScanColumn = 4;
        s.ScanKey = 30;
        const std::optional<int> typed = SelectScannedKey(s, c.Now, c.By);
        EXPECT_EQ(typed.has_value(), c.Types);
        if (typed) {
            EXPECT_EQ(*typed, 30);
        }
        EXPECT_EQ(s.RowScanOn, c.RowScanOnAfter);
        EXPECT_EQ(s.ScanColumn, c.ScanColumnAfter);
        EXPECT_EQ(s.ScanKey, 30) << "a selection never moves the highlight";
    }
}

// After a keyboard change the highlight may name a key of the old keyboard until the next
// step: a selection then types nothing rather than a key that is not there, or a gap.
TEST_F(ScanStateTest, ASelectionTypesOnlyAKeyOfTheKeyboardOnShow) {
    struct Case {
        const char* What;
        Page From, To;
        std::int16_t ScanKey;
        bool Types;
    };
    const Case cases[] = {
        {"Full's Esc on Letters", kPages[0], kPages[2], 98, false},
        {"Full's q on a QWERTY gap", kPages[0], kPages[4], 42, false},
        {"Full's F on QWERTY", kPages[0], kPages[4], 5, true},
        {"a character key under the special page", kPages[0], kPages[1], 5, true},
        {"Letters' d on Numbers", kPages[2], kPages[3], 3, true},
        {"Letters' BkSp on a custom keyboard of 12", kPages[2], kPages[6], 28, false},
    };
    ProgramState& s = program.State;
    s.ScanOn = kTrue;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        fake.Keys.Log.clear();
        Show(c.From);
        s.ScanKey = c.ScanKey;
        Show(c.To);
        s.RowScanOn = kFalse;
        ClickIndex(0);
        EXPECT_EQ(!Sent().empty(), c.Types);
        EXPECT_EQ(s.RowScanOn, kTrue) << "the selection still returns to the rows";
        EXPECT_TRUE(Messages().empty());
    }
}

}  // namespace
}  // namespace quovel::testing
