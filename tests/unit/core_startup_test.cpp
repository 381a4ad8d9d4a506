// Start-up from nothing to a working keyboard, CenterForm, and the two orderly ends.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/center_form.h"
#include "core/settings.h"
#include "file_lines.h"
#include "program_fixture.h"

namespace quovel::testing {
namespace {

const std::string kSettingsPath = std::string("/home/user/.config/quovel/") + kSettingsFileName;
constexpr const char* kAlreadyRunning =
    "A copy of Quovel is already running. There is no value to running two copies at once. "
    "This copy will now terminate.";

// A screen of 1024 x 768 pixels at 15 twips per pixel.
constexpr ScreenInfo kScreen{15360, 11520, 15};

class StartupTest : public ProgramTest {
  protected:
    StartupTest() { fake.Forms.ScreenSize = kScreen; }

    void SavedFile(const std::vector<std::string>& lines) {
        fake.Files.Files[kSettingsPath] = Lines(lines);
    }

    QuovelM& m = program.Main;
};

TEST_F(StartupTest, ASecondCopyIsRefusedWithoutTouchingAnything) {
    fake.Instance.OtherInstance = true;
    SavedFile({"-1", "0", "900", "0", "0", "1530", "7680"});
    const auto before = fake.Files.Files;

    Load(program);

    ASSERT_EQ(fake.Forms.Messages.size(), 1u);
    EXPECT_EQ(fake.Forms.Messages[0].Text, kAlreadyRunning);
    EXPECT_EQ(fake.Forms.Messages[0].Title, "Sorry");
    EXPECT_EQ(fake.Forms.Messages[0].Buttons, MsgButtons::Ok);
    EXPECT_EQ(fake.Forms.Messages[0].Icon, MsgIcon::Stop);
    EXPECT_TRUE(program.Ended);
    EXPECT_TRUE(fake.Forms.Ended);
    EXPECT_EQ(fake.Forms.ExitStatus, EXIT_SUCCESS) << "the first copy serves: no failure";
    EXPECT_EQ(fake.Files.Writes, 0);
    EXPECT_EQ(fake.Files.Files, before);
    EXPECT_FALSE(m.Timer3.Enabled());
    EXPECT_FALSE(m.KeyButton.Exists(1));
}

TEST_F(StartupTest, NoSettingsDirectoryEndsTheProgramWithTheAlert) {
    fake.Instance.SettingsDir = std::nullopt;

    Load(program);

    ASSERT_EQ(fake.Forms.Messages.size(), 1u);
    EXPECT_EQ(fake.Forms.Messages[0].Text,
              "Unable to find or make the settings folder (~/.config/quovel). Program aborting.");
    EXPECT_EQ(fake.Forms.Messages[0].Title, "Alert");
    EXPECT_EQ(fake.Forms.Messages[0].Icon, MsgIcon::Exclamation);
    EXPECT_TRUE(program.Ended);
    EXPECT_EQ(fake.Forms.ExitStatus, EXIT_FAILURE);
    EXPECT_EQ(fake.Files.Writes, 0);
    EXPECT_FALSE(m.Timer3.Enabled());
}

TEST_F(StartupTest, FirstStartTakesTheDefaultPlaceAndWritesTheFile) {
    Load(program);

    EXPECT_TRUE(fake.Forms.Messages.empty());
    EXPECT_FALSE(program.Ended);
    EXPECT_EQ(program.State.AppDir, "/home/user/.local/share/quovel/");
    EXPECT_EQ(program.State.WinDir, "/home/user/.config/quovel/");
    EXPECT_EQ(m.Width(), 13824);  // 0.9 of the screen width
    EXPECT_EQ(m.Height(), 1530);
    EXPECT_EQ(m.Left(), 768);
    EXPECT_EQ(m.Top(), 4995);
    EXPECT_EQ(program.State.PopUpOn, kTrue);
    EXPECT_TRUE(m.PopUpCom.Checked());
    EXPECT_TRUE(fake.Forms.Topmost.at(&m));
    EXPECT_EQ(program.State.ScanOn, kFalse);
    EXPECT_FALSE(m.ScanCom.Checked());
    EXPECT_FALSE(m.Text1.Visible());
    EXPECT_FALSE(m.mnuHover.Checked());
    EXPECT_EQ(program.State.KeyboardType, kFullKeyboard);
    EXPECT_TRUE(m.mnuFullKeyboard.Checked());
    EXPECT_EQ(program.State.FontMagnification, 1);
    EXPECT_TRUE(m.mnuFM1.Checked());
    EXPECT_FALSE(m.mnuCustom.Enabled());  // no custom keyboard yet
    EXPECT_EQ(program.State.RowScanOn, kTrue);
    EXPECT_EQ(m.Text1.Text(), m.KeyButton[0].Caption());
    EXPECT_EQ(m.Text1.Width(), 290);
    EXPECT_EQ(m.Text1.Height(), 300);
    EXPECT_FALSE(m.Timer2.Enabled());
    EXPECT_EQ(m.Timer2.Interval(), 0);
    EXPECT_TRUE(m.Timer3.Enabled());
    EXPECT_FALSE(m.Timer1.Enabled());
    EXPECT_EQ(program.State.Restoring, kFalse);
    ASSERT_EQ(fake.Files.Files.count(kSettingsPath), 1u);
    EXPECT_EQ(fake.Files.Files.at(kSettingsPath), SettingsText(program));
}

// A window's place and size in twips.
struct Place {
    float Left = 0, Top = 0, Height = 0, Width = 0;
};

// The saved place, after the limits and the off-screen tests (width / 2 = half the window).
struct PlaceCase {
    const char* Name = "";
    Place Saved{};
    Place Want{};
};

TEST_F(StartupTest, TheSavedPlaceComesBackWithinTheLimits) {
    // Where CenterForm puts a window of 7680 x 1530 on this screen.
    constexpr Place kCentred{.Left = 3840, .Top = 4995, .Height = 1530, .Width = 7680};
    const PlaceCase cases[] = {
        {.Name = "as saved",
         .Saved = {.Left = 1035, .Top = 3705, .Height = 1530, .Width = 7680},
         .Want = {.Left = 1035, .Top = 3705, .Height = 1530, .Width = 7680}},
        {.Name = "too low a height",
         .Saved = {.Left = 1035, .Top = 3705, .Height = 500, .Width = 7680},
         .Want = {.Left = 1035, .Top = 3705, .Height = 1440, .Width = 7680}},
        {.Name = "higher than 0.9 of the screen",
         .Saved = {.Left = 1035, .Top = 700, .Height = 11000, .Width = 7680},
         .Want = {.Left = 1035, .Top = 700, .Height = 5760, .Width = 7680}},
        {.Name = "wider than the screen",
         .Saved = {.Left = 0, .Top = 3705, .Height = 1530, .Width = 20000},
         .Want = {.Left = 0, .Top = 3705, .Height = 1530, .Width = 15160}},
        {.Name = "more than half left of the screen",
         .Saved = {.Left = -5000, .Top = 3705, .Height = 1530, .Width = 8000},
         .Want = {.Left = 3680, .Top = 4995, .Height = 1530, .Width = 8000}},
        {.Name = "less than half left of the screen",
         .Saved = {.Left = -3000, .Top = 3705, .Height = 1530, .Width = 8000},
         .Want = {.Left = -3000, .Top = 3705, .Height = 1530, .Width = 8000}},
        {.Name = "above the screen",
         .Saved = {.Left = 1035, .Top = -1, .Height = 1530, .Width = 7680},
         .Want = kCentred},
        {.Name = "more than half right of the screen",
         .Saved = {.Left = 11521, .Top = 3705, .Height = 1530, .Width = 7680},
         .Want = kCentred},
        {.Name = "half right of the screen",
         .Saved = {.Left = 11520, .Top = 3705, .Height = 1530, .Width = 7680},
         .Want = {.Left = 11520, .Top = 3705, .Height = 1530, .Width = 7680}},
        {.Name = "top below 0.9 of the screen",
         .Saved = {.Left = 1035, .Top = 10369, .Height = 1530, .Width = 7680},
         .Want = kCentred},
        {.Name = "top at 0.9 of the screen",
         .Saved = {.Left = 1035, .Top = 10368, .Height = 1530, .Width = 7680},
         .Want = {.Left = 1035, .Top = 10368, .Height = 1530, .Width = 7680}},
    };
    const auto text = [](float twips) { return std::to_string(static_cast<int>(twips)); };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FakeProgram fresh;
        fresh.fake.Forms.ScreenSize = kScreen;
        Program& p = fresh.program;
        fresh.fake.Files.Files[kSettingsPath] =
            Lines({"0", "-1", "2500.5", text(c.Saved.Left), text(c.Saved.Top), text(c.Saved.Height),
                   text(c.Saved.Width), "3"});

        Load(p);

        EXPECT_EQ(p.Main.Left(), c.Want.Left);
        EXPECT_EQ(p.Main.Top(), c.Want.Top);
        EXPECT_EQ(p.Main.Height(), c.Want.Height);
        EXPECT_EQ(p.Main.Width(), c.Want.Width);
        EXPECT_EQ(p.Main.Timer2.Interval(), 2500);
        EXPECT_EQ(p.State.KeyboardType, kQwertyKeyboard);
        EXPECT_TRUE(p.Main.mnuQWERTYKeyboard.Checked());
        EXPECT_EQ(p.State.Restoring, kFalse);
        EXPECT_GE(fresh.fake.Forms.Refreshes, 1);
        // Restoring kept every arrangement of the half-applied place from being written.
        EXPECT_EQ(fresh.SettingsWrites(), 0);
        EXPECT_TRUE(fresh.Messages().empty());
    }
}

TEST_F(StartupTest, TheSavedFlagsSwitchScanningAndPopUp) {
    struct Case {
        const char* Scan = "";
        const char* PopUp = "";
        bool ScanOn = false, PopUpOn = false;
    };
    const Case cases[] = {
        {.Scan = "-1", .PopUp = "0", .ScanOn = true, .PopUpOn = false},
        {.Scan = "0", .PopUp = "-1", .ScanOn = false, .PopUpOn = true},
        {.Scan = "1", .PopUp = "1", .ScanOn = true, .PopUpOn = true},
        {.Scan = "0", .PopUp = "0", .ScanOn = false, .PopUpOn = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Scan) + " " + c.PopUp);
        FakeProgram fresh;
        Program& p = fresh.program;
        p.State.DialogTarget = kScanDialogTakesKeys;
        fresh.fake.Files.Files[kSettingsPath] =
            Lines({c.Scan, c.PopUp, "1200", "1035", "3705", "1530", "7680"});

        Load(p);

        // Any non-zero flag comes back as -1, so that the toggling commands can turn it off.
        EXPECT_EQ(p.State.ScanOn, ToFlag(c.ScanOn));
        EXPECT_EQ(p.State.PopUpOn, ToFlag(c.PopUpOn));
        EXPECT_EQ(p.Main.ScanCom.Checked(), c.ScanOn);
        EXPECT_EQ(p.Main.Text1.Visible(), c.ScanOn);
        EXPECT_EQ(p.State.DialogTarget, c.ScanOn ? kNoDialogTakesKeys : kScanDialogTakesKeys);
        EXPECT_EQ(p.Main.Timer2.Enabled(), c.ScanOn);
        EXPECT_EQ(p.Main.Timer2.Interval(), 1200);
        EXPECT_EQ(p.Main.PopUpCom.Checked(), c.PopUpOn);
        EXPECT_EQ(fresh.fake.Forms.Topmost.at(&p.Main), c.PopUpOn);
        EXPECT_TRUE(p.Main.Timer3.Enabled());
    }
}

TEST_F(StartupTest, ADamagedFileIsReportedAndReplacedByAWholeOne) {
    SavedFile({"-1", "0", "900", "1035", "3705", "1530"});

    Load(program);

    ASSERT_EQ(fake.Forms.Messages.size(), 1u);
    EXPECT_EQ(fake.Forms.Messages[0].Title, "Sorry");
    EXPECT_EQ(program.State.ScanOn, kFalse);
    EXPECT_EQ(program.State.PopUpOn, kTrue);
    EXPECT_EQ(m.Width(), 13824);
    EXPECT_EQ(m.Height(), 1530);
    EXPECT_EQ(m.Left(), 768);
    EXPECT_FALSE(m.mnuCustom.Enabled());
    const std::vector<std::string> written = FileLines(fake.Files.Files.at(kSettingsPath));
    ASSERT_EQ(written.size(), 16u);
    EXPECT_EQ(fake.Files.Files.at(kSettingsPath), SettingsText(program));
}

// A window system that fails every move and resize must not stop the keyboard from starting.
TEST_F(StartupTest, AFailingStepIsSkippedAndStartUpGoesOn) {
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved place" : "default place");
        FakeProgram fresh;
        Program& p = fresh.program;
        if (saved)
            fresh.fake.Files.Files[kSettingsPath] =
                Lines({"-1", "-1", "900", "1035", "3705", "1530", "7680"});
        fresh.fake.Forms.Constrain = [](float&, float&) {
            throw std::out_of_range("the window system refused the size");
        };

        Load(p);

        EXPECT_FALSE(p.Ended);
        EXPECT_EQ(p.State.Restoring, kFalse);
        EXPECT_TRUE(p.Main.Timer3.Enabled());
        EXPECT_EQ(p.Main.Timer2.Enabled(), saved);
        EXPECT_EQ(p.Main.Timer2.Interval(), saved ? 900 : 0);
        EXPECT_TRUE(p.Main.PopUpCom.Checked());
        EXPECT_EQ(fresh.fake.Files.Files.count(kSettingsPath), 1u);
    }
}

TEST_F(StartupTest, AFileThatCannotBeWrittenLeavesAWorkingKeyboard) {
    fake.Files.FailWrites = true;

    Load(program);
    m.SetWidth(9000);

    EXPECT_GT(fake.Files.Writes, 0);
    EXPECT_TRUE(fake.Files.Files.empty());
    EXPECT_TRUE(fake.Forms.Messages.empty());
    EXPECT_FALSE(program.Ended);
    EXPECT_TRUE(m.Timer3.Enabled());
    EXPECT_EQ(m.Width(), 9000);
}

TEST_F(StartupTest, CenterFormRoundsHalfToEvenAndKeepsTheFormOnScreen) {
    struct Case {
        const char* What = "";
        float ScreenWidth = 15360, ScreenHeight = 11520;
        float Width = 0, Height = 0, WantLeft = 0, WantTop = 0;
    };
    const Case cases[] = {
        {.What = "3839.5 goes to the even neighbour",
         .Width = 7681,
         .Height = 1530,
         .WantLeft = 3840,
         .WantTop = 4995},
        {.What = "3840.5 and 4994.5 likewise",
         .Width = 7679,
         .Height = 1531,
         .WantLeft = 3840,
         .WantTop = 4994},
        {.What = "wider than the screen",
         .Width = 20000,
         .Height = 1530,
         .WantLeft = 0,
         .WantTop = 4995},
        {.What = "higher than the screen",
         .Width = 7680,
         .Height = 30000,
         .WantLeft = 3840,
         .WantTop = 0},
        {.What = "beyond 16-bit twips",
         .ScreenWidth = 200000,
         .ScreenHeight = 120000,
         .Width = 1000,
         .Height = 1000,
         .WantLeft = 99500,
         .WantTop = 59500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        fake.Forms.ScreenSize = {c.ScreenWidth, c.ScreenHeight, 15};
        FormModel form("Probe");
        form.SetDesignGeometry(123, 456, c.Width, c.Height, c.Height);
        CenterForm(fake.Forms, form);
        EXPECT_EQ(form.Left(), c.WantLeft);
        EXPECT_EQ(form.Top(), c.WantTop);
        EXPECT_EQ(form.Width(), c.Width);
        EXPECT_EQ(form.Height(), c.Height);
    }
}

TEST_F(StartupTest, ExitWritesTheFileOnceAndNothingRunsAfterIt) {
    Load(program);
    m.SetLeft(-120);
    fake.Files.Writes = 0;

    m.ExitCom.OnClick();
    m.OnUnload();  // a close arriving after the end
    m.OnResize();

    EXPECT_EQ(fake.Files.Writes, 1);
    EXPECT_TRUE(program.Ended);
    EXPECT_TRUE(fake.Forms.Ended);
    EXPECT_EQ(FileLines(fake.Files.Files.at(kSettingsPath)).at(3), "-120");
}

using Unload = ProgramTest;

TEST_F(Unload, ClosingAMinimisedKeyboardSavesTheNormalWindow) {
    fake.Forms.MinimisedAsIcon = true;
    Load(program);
    QuovelM& m = program.Main;
    m.SetLeft(2000);
    m.SetTop(3000);
    m.SetHeight(2500);
    m.SetWidth(9000);
    m.SetState(WindowState::Minimised);
    ASSERT_EQ(FileLines(fake.Files.Files.at(kSettingsPath)).at(3), "-32000");

    m.OnUnload();

    const std::vector<std::string> lines = FileLines(fake.Files.Files.at(kSettingsPath));
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[3], "2000");
    EXPECT_EQ(lines[4], "3000");
    EXPECT_EQ(lines[5], "2500");
    EXPECT_EQ(lines[6], "9000");
    EXPECT_EQ(m.State(), WindowState::Normal);
    EXPECT_TRUE(program.Ended);
}

}  // namespace
}  // namespace quovel::testing
