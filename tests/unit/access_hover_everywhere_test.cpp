// Options, Hover Everywhere: kept in quovel.conf, and the front end's dwell on menus and
// dialogs runs with the hover interval exactly while hover and the option are both on.

#include <gtest/gtest.h>

#include <string>

#include "access/hover.h"
#include "access_fixture.h"
#include "app/startup.h"
#include "core/additions_file.h"

namespace quovel::testing {
namespace {

const std::string kConfPath = std::string("/home/user/.config/quovel/") + kAdditionsFileName;

class HoverEverywhereTest : public AccessTest {
  protected:
    HoverEverywhereTest() { Build(kFullKeyboard); }
    void Toggle() { Fire(program.Main.mnuHoverEverywhere.OnClick); }
    void OpenSetHover() { Fire(program.Main.mnuHover.OnClick); }
    int FrontEndDwell() const { return fake.Forms.DwellEverywhere; }
};

TEST_F(HoverEverywhereTest, TheMenuSwitchesItAndTheFileKeepsIt) {
    EXPECT_FALSE(program.Main.mnuHoverEverywhere.Checked()) << "off by default";
    program.State.HoverInterval = 1500;
    const std::string conf = program.State.WinDir + kAdditionsFileName;

    Toggle();
    EXPECT_TRUE(program.Main.mnuHoverEverywhere.Checked());
    EXPECT_EQ(FrontEndDwell(), 1500);
    EXPECT_TRUE(fake.Forms.DwellEverywhereProgress);
    ASSERT_TRUE(fake.Files.Files.contains(conf));
    EXPECT_NE(fake.Files.Files.at(conf).find("hover-everywhere=on\n"), std::string::npos);

    Toggle();
    EXPECT_FALSE(program.Main.mnuHoverEverywhere.Checked());
    EXPECT_EQ(FrontEndDwell(), 0);
    EXPECT_NE(fake.Files.Files.at(conf).find("hover-everywhere=off\n"), std::string::npos);
}

TEST_F(HoverEverywhereTest, ItRunsOnlyWhileHoverIsOnWithTheHoverInterval) {
    program.State.HoverInterval = 0;
    Toggle();
    EXPECT_TRUE(program.Main.mnuHoverEverywhere.Checked()) << "the choice stays";
    EXPECT_EQ(FrontEndDwell(), 0) << "hover off: no dwell anywhere";

    // Set Hover's OK switches hover on, and the dwell everywhere follows its interval.
    OpenSetHover();
    (void)program.HoverForm->Option2.SetValue(1);
    program.HoverForm->Text1.SetText("2.5");
    Fire(program.HoverForm->Command1.OnClick);
    EXPECT_EQ(FrontEndDwell(), 2500);

    OpenSetHover();
    (void)program.HoverForm->Option1.SetValue(1);
    Fire(program.HoverForm->Command1.OnClick);
    EXPECT_EQ(FrontEndDwell(), 0);
}

TEST_F(HoverEverywhereTest, StartUpTakesTheSavedChoiceAndTheProgressSwitch) {
    FakeProgram again;
    again.fake.Files.Files[kConfPath] = "hover-everywhere=on\ndwell-progress=off\n";
    Load(again.program);
    EXPECT_TRUE(again.program.Main.mnuHoverEverywhere.Checked());
    EXPECT_EQ(again.fake.Forms.DwellEverywhere, 0) << "hover is off in a fresh start";
    again.program.State.HoverInterval = 900;
    FollowHoverEverywhere(again.program);
    EXPECT_EQ(again.fake.Forms.DwellEverywhere, 900);
    EXPECT_FALSE(again.fake.Forms.DwellEverywhereProgress);
}

}  // namespace
}  // namespace quovel::testing
