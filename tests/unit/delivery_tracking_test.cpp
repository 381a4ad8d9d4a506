#include <gtest/gtest.h>

#include "core/settings.h"
#include "delivery/tracking.h"
#include "program_fixture.h"

namespace quovel::testing {
namespace {

constexpr WindowHandle kBrowser = 0x2002;
constexpr WindowHandle kDesktop = 0x2003;

class TrackingTest : public ProgramTest {
  protected:
    TrackingTest() {
        ConnectEditor();
        fake.Windows.AddWindow(kBrowser, "Browser");
        fake.Windows.AddWindow(kDesktop, "Desktop", true);
        program.Main.CloseCom.SetEnabled(false);
    }
    void Tick() { Timer3_Tick(program); }
};

TEST_F(TrackingTest, TheTickRecordsTheLastWindowInFrontOtherThanTheKeyboard) {
    fake.Windows.Foreground = kBrowser;
    Tick();
    EXPECT_EQ(program.State.TargetWnd, kBrowser);
    EXPECT_TRUE(program.Main.CloseCom.Enabled());

    program.Main.CloseCom.SetEnabled(false);
    fake.Windows.Foreground = kOwnWindow;
    Tick();
    fake.Windows.Foreground = 0;
    Tick();
    EXPECT_EQ(program.State.TargetWnd, kBrowser) << "the keyboard itself or nothing in front";
    EXPECT_FALSE(program.Main.CloseCom.Enabled()) << "no new target was recorded";
}

TEST_F(TrackingTest, UnloadStaysDisabledForTheTargetItAlreadyHolds) {
    fake.Windows.Foreground = kBrowser;
    Tick();
    ASSERT_TRUE(program.Main.CloseCom.Enabled());

    program.Main.CloseCom.SetEnabled(false);  // as the Unload command leaves it
    Tick();
    Tick();
    EXPECT_EQ(program.State.TargetWnd, kBrowser);
    EXPECT_FALSE(program.Main.CloseCom.Enabled()) << "the browser in front is no new target";

    fake.Windows.Foreground = kEditor;
    Tick();
    EXPECT_TRUE(program.Main.CloseCom.Enabled()) << "another window in front is";
}

TEST_F(TrackingTest, TheKeyboardsOwnHandleIsReadAfreshOnEveryTick) {
    fake.Forms.Handles[&program.Main] = 0x4000;  // the window was re-created
    fake.Windows.Foreground = 0x4000;
    Tick();
    EXPECT_EQ(program.State.TargetWnd, kEditor);
    fake.Windows.Foreground = kOwnWindow;
    Tick();
    EXPECT_EQ(program.State.TargetWnd, kOwnWindow) << "the old handle is another window now";
}

TEST_F(TrackingTest, TheDesktopIsRecordedButIsNoConnectedApplication) {
    fake.Windows.Foreground = kDesktop;
    Tick();
    EXPECT_EQ(program.State.TargetWnd, kDesktop);
    Click("a");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, "No application is connected to Quovel.");
    EXPECT_TRUE(Sent().empty());
}

TEST_F(TrackingTest, AMaximisedKeyboardReturnsToNormalWithinOneTick) {
    program.Main.SetState(WindowState::Maximised);
    ASSERT_EQ(program.Main.State(), WindowState::Maximised);
    Tick();
    EXPECT_EQ(program.Main.State(), WindowState::Normal);
}

TEST_F(TrackingTest, EveryTickReassertsTheStackingBandOfPopUp) {
    program.State.PopUpOn = kTrue;
    Tick();
    Tick();
    EXPECT_EQ(fake.Forms.TopmostCalls, 2);
    EXPECT_TRUE(fake.Forms.Topmost[&program.Main]);
    program.State.PopUpOn = kFalse;
    Tick();
    EXPECT_EQ(fake.Forms.TopmostCalls, 3);
    EXPECT_FALSE(fake.Forms.Topmost[&program.Main]);
}

TEST_F(TrackingTest, TheFirstTickActivatesTheKeyboardOnce) {
    Tick();
    Tick();
    EXPECT_EQ(program.Main.Activated, kTrue);
    EXPECT_EQ(fake.Windows.Log, std::vector<std::string>{"activate:Quovel"});
}

TEST_F(TrackingTest, PopUpToggledTwiceLeavesEverythingAsBefore) {
    SaveSettings(program);
    const auto filesBefore = fake.Files.Files;
    PopUpCom_Click(program);
    EXPECT_EQ(program.State.PopUpOn, kTrue);
    EXPECT_TRUE(program.Main.PopUpCom.Checked());
    EXPECT_TRUE(fake.Forms.Topmost[&program.Main]);
    PopUpCom_Click(program);
    EXPECT_EQ(program.State.PopUpOn, kFalse);
    EXPECT_FALSE(program.Main.PopUpCom.Checked());
    EXPECT_FALSE(fake.Forms.Topmost[&program.Main]);
    EXPECT_EQ(fake.Forms.TopmostCalls, 2);
    EXPECT_EQ(fake.Files.Files, filesBefore);
}

TEST_F(TrackingTest, TheTargetTitleIsAtMost253Characters) {
    windows.RawTitles[kEditor] = std::string(300, 'x');
    EXPECT_EQ(GetTargetTitle(program), std::string(253, 'x'));

    std::string accented;
    for (int i = 0; i < 300; ++i) accented += "é";
    windows.RawTitles[kEditor] = accented;
    EXPECT_EQ(GetTargetTitle(program), accented.substr(0, 253 * 2)) << "cut between characters";

    program.State.TargetWnd = 0;
    EXPECT_EQ(GetTargetTitle(program), "");
    program.State.TargetWnd = 0x7777;  // no such window
    EXPECT_EQ(GetTargetTitle(program), "");
}

TEST_F(TrackingTest, TheHighlightBoxHandsTheFocusBack) {
    Text1_GotFocus(program);
    EXPECT_EQ(fake.Windows.Log, std::vector<std::string>{std::string("activate:") + kEditorTitle});
    EXPECT_EQ(fake.Windows.Foreground, kEditor);
    EXPECT_EQ(fake.Forms.FocusLog, std::vector<std::string>{"KeyButton(0)"});

    fake.Windows.CloseWindow(kEditor);  // the activation fails; that is ignored
    Text1_GotFocus(program);
    EXPECT_EQ(fake.Forms.FocusLog.size(), 2u);
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace quovel::testing
