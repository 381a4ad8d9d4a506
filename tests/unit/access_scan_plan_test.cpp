// The scanning steps worked out ahead: the plan shows what the ticks of Timer2 then show, the
// catch-up leaves the program as those ticks would have, and a step that acts on more than
// the scan state (speech, the scan over menus and dialogs) is never planned.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "access/scan_dialog.h"
#include "access/scan_plan.h"
#include "access_fixture.h"
#include "layouts/commands.h"
#include "platform/fake/fake_speech.h"

namespace quovel::testing {
namespace {

constexpr WindowHandle kBrowser = 0x2002;

struct Start {
    const char* Name;
    std::int16_t KeyboardType;
    bool SpecialKeys = false;
    int CustomRows = 3, CustomColumns = 4;
    // Ticks before the plan; a row chosen after them when chooseRow (the key phase).
    int TicksFirst = 0;
    bool ChooseRow = false;
    std::int16_t HorizontalScans = 2;
};

// Row phases and key phases, up to the pass limit that ends a key phase (a tick at which the
// highlight stands still), on every kind of keyboard.
const Start kStarts[] = {
    {"Full, rows", kFullKeyboard},
    {"Full, a row's keys to the pass limit", kFullKeyboard, false, 3, 4, 2, true},
    {"Full, special keys, a row's keys", kFullKeyboard, true, 3, 4, 3, true},
    {"Letters, a row's keys, no pass limit", kLettersKeyboard, false, 3, 4, 1, true, 0},
    {"Numbers, rows", kNumbersKeyboard},
    {"QWERTY, rows", kQwertyKeyboard},
    {"QWERTY, a row's keys", kQwertyKeyboard, false, 3, 4, 4, true},
    {"Custom 3 x 4, a row's keys", kCustomKeyboard, false, 3, 4, 1, true},
    {"Custom of one row", kCustomKeyboard, false, 1, 5},
};

class ScanPlanTest : public AccessTest {
  protected:
    QuovelM& Main() { return program.Main; }
    ProgramState& State() { return program.State; }
    void Step() { Fire(Main().Timer2.OnTick); }

    void Begin(const Start& start) {
        State().CustomRows = static_cast<std::int16_t>(start.CustomRows);
        State().CustomColumns = static_cast<std::int16_t>(start.CustomColumns);
        State().CustomKeys.clear();
        for (int k = 0; k < start.CustomRows * start.CustomColumns; ++k)
            State().CustomKeys.push_back("k" + std::to_string(k));
        Build(start.KeyboardType);
        if (start.SpecialKeys) SpecialCom_Click(program);
        Fire(Main().ScanCom.OnClick);
        program.ScanForm.Text1.SetText(".25");
        program.ScanForm.Text2.SetText(std::to_string(start.HorizontalScans));
        Fire(program.ScanForm.Command1.OnClick);
        ASSERT_EQ(State().ScanOn, kTrue);
        State().HorizontalScans = start.HorizontalScans;
        for (int t = 0; t < start.TicksFirst; ++t) Step();
        if (start.ChooseRow) Fire(Main().OnClick);
        fake.Windows.AddWindow(kBrowser, "Browser");
        fake.Windows.Foreground = kBrowser;
    }
    bool HighlightOver(int index) {
        const Control& h = Main().Text1;
        const Control* key = Main().KeyNumbered(index);
        return key && h.Visible() && h.Left() == key->Left() && h.Top() == key->Top() &&
               h.Width() == key->Width() && h.Height() == key->Height() &&
               h.Text() == key->Caption();
    }

    // What the scan leaves behind that the next tick and a selection read.
    struct Scan {
        std::int16_t Key, Row, Column, RowPassCount;
        Flag RowScanOn;
        WindowHandle Target;
        float Left, Top, Width, Height;
        std::string Caption;
        bool operator==(const Scan&) const = default;
    };
    Scan Now() {
        const Control& h = Main().Text1;
        return {State().ScanKey,
                State().ScanRow,
                State().ScanColumn,
                Main().RowPassCount,
                State().RowScanOn,
                State().TargetWnd,
                h.Left(),
                h.Top(),
                h.Width(),
                h.Height(),
                h.Text()};
    }
};

TEST_F(ScanPlanTest, ThePlanShowsWhatEachTickShows) {
    for (const Start& start : kStarts) {
        SCOPED_TRACE(start.Name);
        Begin(start);
        const Scan before = Now();
        const std::vector<int> plan = PlanScanSteps(program, 60);
        ASSERT_EQ(plan.size(), 60u);
        EXPECT_EQ(Now(), before) << "planning moves nothing";
        for (std::size_t tick = 0; tick < plan.size(); ++tick) {
            Step();
            ASSERT_TRUE(HighlightOver(plan[tick])) << "tick " << tick << ": " << plan[tick];
        }
        Fire(Main().ScanCom.OnClick);  // off again for the next case
    }
}

TEST_F(ScanPlanTest, CatchingUpLeavesTheScanAsTheTicksWould) {
    for (const Start& start : kStarts) {
        for (const int ticks : {1, 2, 7, 23, 61}) {
            SCOPED_TRACE(std::string(start.Name) + ", " + std::to_string(ticks) + " ticks");
            Begin(start);
            const ProgramState state = State();
            const std::int16_t passes = Main().RowPassCount;
            for (int t = 0; t < ticks; ++t) Step();
            const Scan ticked = Now();

            State() = state;
            Main().RowPassCount = passes;
            State().TargetWnd = 0;
            Main().Text1.Move(0, 0, 15, 15);
            Main().Text1.SetText("");
            CatchUpScan(program, ticks);
            EXPECT_EQ(Now(), ticked);
            // And the ticks after it go on from there.
            Step();
            const Scan afterCatchUp = Now();
            State() = state;
            Main().RowPassCount = passes;
            for (int t = 0; t <= ticks; ++t) Step();
            EXPECT_EQ(afterCatchUp, Now());
            Fire(Main().ScanCom.OnClick);
        }
    }
}

TEST_F(ScanPlanTest, NoTicksToCatchUpChangeNothing) {
    Begin(kStarts[1]);
    const Scan before = Now();
    CatchUpScan(program, 0);
    EXPECT_EQ(Now(), before);
}

TEST_F(ScanPlanTest, StepsThatActBeyondTheScanStateAreNotPlanned) {
    FakeSpeech speech;
    struct Case {
        const char* Name;
        std::function<void()> Make;
        bool Planned;
    };
    const Case cases[] = {
        {"plain", [] {}, true},
        {"each step said",
         [&] {
             program.Speaker = &speech;
             program.Extras.SpeakHighlight = true;
         },
         false},
        {"speech given up after a failure",
         [&] {
             program.Speaker = &speech;
             program.Extras.SpeakHighlight = true;
             program.SpeechGaveUp = true;
         },
         true},
        {"Speak Highlight on, no speech", [&] { program.Extras.SpeakHighlight = true; }, true},
        {"minimised", [&] { Main().SetState(WindowState::Minimised); }, false},
        {"scanning everywhere", [&] { program.Extras.ScanEverywhere = true; }, false},
        {"scanning off", [&] { State().ScanOn = kFalse; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Begin(kStarts[0]);
        c.Make();
        EXPECT_EQ(ScanStepsPlannable(program), c.Planned);
        EXPECT_EQ(PlanScanSteps(program, 8).size(), c.Planned ? 8u : 0u);
        program.Speaker = nullptr;
        program.Extras.SpeakHighlight = false;
        program.Extras.ScanEverywhere = false;
        program.SpeechGaveUp = false;
        Main().SetState(WindowState::Normal);
        State().ScanOn = kTrue;
        Fire(Main().ScanCom.OnClick);
    }
}

TEST_F(ScanPlanTest, ATickHandsOverThePlacesTheNextTicksShow) {
    fake.Forms.TakesPlannedHighlight = true;
    for (const Start& start : {kStarts[0], kStarts[2], kStarts[5], kStarts[7]}) {
        SCOPED_TRACE(start.Name);
        Begin(start);
        fake.Forms.Planned = {};
        Step();
        const PlannedHighlight plan = fake.Forms.Planned;
        ASSERT_EQ(plan.Places.size(), static_cast<std::size_t>(kPlannedTicks));
        EXPECT_EQ(plan.Highlight, &Main().Text1);
        EXPECT_EQ(plan.Timer, &Main().Timer2);
        EXPECT_EQ(plan.IntervalMs, 250);
        ASSERT_TRUE(plan.CatchUp);
        const ProgramState state = State();
        const std::int16_t passes = Main().RowPassCount;
        for (std::size_t tick = 0; tick < plan.Places.size(); ++tick) {
            Step();
            const HighlightPlace& place = plan.Places[tick];
            const Control& h = Main().Text1;
            ASSERT_EQ(std::tie(place.Left, place.Top, place.Width, place.Height, place.Caption),
                      std::make_tuple(h.Left(), h.Top(), h.Width(), h.Height(), h.Text()))
                << "tick " << tick;
        }
        // The catch-up the front end runs at the wake leaves what those ticks left.
        const Scan ticked = Now();
        State() = state;
        Main().RowPassCount = passes;
        plan.CatchUp(kPlannedTicks);
        EXPECT_EQ(Now(), ticked);
        Fire(Main().ScanCom.OnClick);
    }
}

TEST_F(ScanPlanTest, NothingIsHandedOverWhereTheStepsActBeyondTheScanState) {
    FakeSpeech speech;
    struct Case {
        const char* Name;
        std::function<void()> Make;
        int Offers;
    };
    const Case cases[] = {
        {"plain", [] {}, 1},
        {"each step said",
         [&] {
             program.Speaker = &speech;
             program.Extras.SpeakHighlight = true;
         },
         0},
        {"minimised", [&] { Main().SetState(WindowState::Minimised); }, 0},
        {"scanning everywhere", [&] { program.Extras.ScanEverywhere = true; }, 0},
        {"highlight hidden", [&] { Main().Text1.SetVisible(false); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Begin(kStarts[0]);
        c.Make();
        fake.Forms.PlannedOffers = 0;
        Step();
        EXPECT_EQ(fake.Forms.PlannedOffers, c.Offers);
        program.Speaker = nullptr;
        program.Extras.SpeakHighlight = false;
        program.Extras.ScanEverywhere = false;
        Main().SetState(WindowState::Normal);
        Main().Text1.SetVisible(true);
        Fire(Main().ScanCom.OnClick);
    }
}

TEST_F(ScanPlanTest, AHandOverRefusedLeavesTheScanAsItWas) {
    Begin(kStarts[1]);
    Step();
    const Scan before = Now();
    fake.Forms.PlannedOffers = 0;
    EXPECT_FALSE(HandOverScanSteps(program));
    EXPECT_EQ(fake.Forms.PlannedOffers, 1);
    EXPECT_EQ(Now(), before);
}

TEST(TicksShown, CountsWholeIntervalsUpToThePlan) {
    struct Case {
        double Elapsed;
        int Interval, Planned, Shown;
    };
    const Case cases[] = {
        {-5, 250, 40, 0},           {0, 250, 40, 0},    {249.9, 250, 40, 0},
        {250, 250, 40, 1},          {1000, 250, 40, 4}, {10000, 250, 40, 40},
        {1e12, 250, 40, 40},        {500, 0, 40, 0},    {500, 250, 0, 0},
        {std::nan(""), 250, 40, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TicksShown(c.Elapsed, c.Interval, c.Planned), c.Shown)
            << c.Elapsed << " ms, every " << c.Interval << " ms, " << c.Planned << " planned";
}

}  // namespace
}  // namespace quovel::testing
