#include <string>
#include <vector>

#include "core/settings.h"
#include "file_lines.h"
#include "layouts/catalogue.h"
#include "layouts/window_place.h"
#include "program_fixture.h"

namespace quovel::testing {
namespace {

// A screen of 1920 x 1080 pixels with a panel of 40 pixels along its top and one of 60
// along its bottom.
constexpr TwipsRect kWorkArea{0, 600, 28800, 16200 - 600 - 900};
constexpr float kWorkBottom = kWorkArea.Top + kWorkArea.Height;

class WindowPlaceTest : public LayoutsTest {
  protected:
    WindowPlaceTest() { fake.Forms.WorkAreaRect = kWorkArea; }

    // The keyboard window at this place and outer height, its Full keys arranged.
    void Place(float top, float height) {
        program.Main.ReportGeometry(1000, top, 7800, height, height - kFrame);
        Build(kFullKeyboard);
    }
    // The window's top and height as the settings file holds them.
    std::vector<std::string> SavedTopAndHeight() {
        const std::vector<std::string> lines =
            FileLines(fake.Files.Files["/windows/" + std::string(kSettingsFileName)]);
        if (lines.size() < 6) return {};
        return {lines[4], lines[5]};
    }
    static std::string Whole(float twips) { return std::to_string(static_cast<int>(twips)); }
};

TEST_F(WindowPlaceTest, BiggerAndSmallerKeysChangeTheHeightByOneRowAndSaveIt) {
    // The four rows of the Full keyboard share an inner height of 3600 twips.
    struct Case {
        const char* What;
        void (*Command)(Keyboard&);
        float WantInner;
    };
    const Case cases[] = {
        {"Bigger Keys: a fifth row of keys as they are", BiggerKeysCommand, 3600 + 3600 / 4},
        {"Smaller Keys: five rows of the new keys become four", SmallerKeysCommand, 3600 * 4 / 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Place(3000, 3600 + kFrame);
        const int arrangements = Arrangements();
        c.Command(program);
        const float height = c.WantInner + kFrame;
        EXPECT_FLOAT_EQ(program.Main.Height(), height);
        EXPECT_EQ(program.Main.Top(), 3000) << "room below: the top stays";
        EXPECT_EQ(program.Main.Left(), 1000);
        EXPECT_EQ(program.Main.Width(), 7800);
        EXPECT_GT(Arrangements(), arrangements) << "the keys follow the new size";
        EXPECT_FLOAT_EQ(Key(0).Height(), c.WantInner / 4);
        EXPECT_EQ(SavedTopAndHeight(), (std::vector<std::string>{"3000", Whole(height)}));
    }
}

TEST_F(WindowPlaceTest, ResizingStaysWithinTheWorkAreaAndTheHeightsTheSettingsKeep) {
    const float highest = static_cast<float>(kHighestHeightShare * 16200);  // below the work area
    const float lowest = static_cast<float>(kMinimumHeight);
    struct Case {
        const char* What;
        void (*Command)(Keyboard&);
        float Top, Height;
        // The new height; the new top, or the one that puts the bottom on the work area's.
        float WantHeight;  // < 0: the height plus or minus one row
        bool OnBottom;
    };
    const Case cases[] = {
        {"bigger against the bottom grows upwards", BiggerKeysCommand, kWorkBottom - 4290, 4290, -1,
         true},
        {"bigger stops at the highest height", BiggerKeysCommand, 600, highest - 200, highest,
         false},
        {"bigger at the highest height stays", BiggerKeysCommand, 600, highest, highest, false},
        {"smaller stops at the lowest height", SmallerKeysCommand, 3000, lowest + 100, lowest,
         false},
        {"smaller at the lowest height stays", SmallerKeysCommand, 3000, lowest, lowest, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Place(c.Top, c.Height);
        const float want = c.WantHeight >= 0 ? c.WantHeight : c.Height + Key(0).Height();
        const int writes = SettingsWrites();
        c.Command(program);
        EXPECT_EQ(program.Main.Height(), want);
        EXPECT_EQ(program.Main.Top(), c.OnBottom ? kWorkBottom - want : c.Top);
        EXPECT_LE(program.Main.Top() + program.Main.Height(), kWorkBottom);
        if (want == c.Height) {
            EXPECT_EQ(SettingsWrites(), writes) << "nothing changed";
        }
    }
}

TEST_F(WindowPlaceTest, MoveToTopAndBottomUseTheWorkAreaAndSaveThePlace) {
    struct Case {
        const char* What;
        TwipsRect WorkArea;
        void (*Command)(Keyboard&);
        float Height, WantTop;
    };
    const Case cases[] = {
        {"top, below the panel", kWorkArea, MoveToTopCommand, 3090, 600},
        {"bottom, above the panel", kWorkArea, MoveToBottomCommand, 3090, kWorkBottom - 3090},
        {"top without a work area: the screen's", {}, MoveToTopCommand, 3090, 0},
        {"bottom without a work area: the screen's", {}, MoveToBottomCommand, 3090, 16200 - 3090},
        {"bottom, taller than the work area: its top",
         {0, 600, 28800, 2000},
         MoveToBottomCommand,
         3090,
         600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        fake.Forms.WorkAreaRect = c.WorkArea;
        Place(5000, c.Height);
        const int arrangements = Arrangements();
        c.Command(program);
        EXPECT_EQ(program.Main.Top(), c.WantTop);
        EXPECT_EQ(program.Main.Left(), 1000) << "the place across stays";
        EXPECT_EQ(program.Main.Height(), c.Height);
        EXPECT_EQ(Arrangements(), arrangements) << "the same size: the keys stay";
        EXPECT_EQ(SavedTopAndHeight(),
                  (std::vector<std::string>{Whole(c.WantTop), Whole(c.Height)}));
    }
}

TEST_F(WindowPlaceTest, TheMenuItemsRunTheCommands) {
    Place(5000, 3090);
    QuovelM& m = program.Main;
    for (MenuItem* item :
         {&m.mnuBiggerKeys, &m.mnuSmallerKeys, &m.mnuMoveToTop, &m.mnuMoveToBottom}) {
        ASSERT_TRUE(item->OnClick) << item->Caption();
        EXPECT_TRUE(item->Enabled()) << item->Caption();
    }
    m.mnuBiggerKeys.OnClick();
    EXPECT_GT(m.Height(), 3090);
    m.mnuSmallerKeys.OnClick();
    EXPECT_FLOAT_EQ(m.Height(), 3090) << "Smaller Keys undoes Bigger Keys";
    m.mnuMoveToBottom.OnClick();
    EXPECT_EQ(m.Top(), kWorkBottom - 3090);
    m.mnuMoveToTop.OnClick();
    EXPECT_EQ(m.Top(), kWorkArea.Top);
}

}  // namespace
}  // namespace quovel::testing
