// Start-up from nothing to a working keyboard, CenterForm, and the two orderly ends.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/program.h"
#include "core/settings.h"
#include "core/startup.h"
#include "platform/fake/fake_platform.h"
#include "platform/numeric.h"

namespace quovel {
namespace {

const std::string kSettingsPath = std::string("/home/user/.config/quovel/") + kSettingsFileName;
constexpr const char* kAlreadyRunning =
    "A copy of Quovel is already running. There is no value to running two copies at once. "
    "This copy will now terminate.";

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::vector<std::string> FileLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// A screen of 1024 x 768 pixels at 15 twips per pixel.
class StartupTest : public ::testing::Test {
  protected:
    StartupTest() {
        fake.Forms.ScreenSize = {15360, 11520, 15};
        WireQuovelM(program);
    }

    void SavedFile(const std::vector<std::string>& lines) {
        fake.Files.Files[kSettingsPath] = Lines(lines);
    }

    FakePlatform fake;
    Program program{fake.Bundle};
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
    EXPECT_FALSE(m.Timer3.Enabled);
    EXPECT_FALSE(m.KeyButton.Exists(1));
}

TEST_F(StartupTest, NoSettingsDirectoryEndsTheProgramWithTheAlert) {
    fake.Instance.SettingsDir = std::nullopt;

    Load(program);

    ASSERT_EQ(fake.Forms.Messages.size(), 1u);
    EXPECT_EQ(fake.Forms.Messages[0].Text, "Unable to find Windows directory. Program aborting.");
    EXPECT_EQ(fake.Forms.Messages[0].Title, "Alert");
    EXPECT_EQ(fake.Forms.Messages[0].Icon, MsgIcon::Exclamation);
    EXPECT_TRUE(program.Ended);
    EXPECT_EQ(fake.Forms.ExitStatus, EXIT_FAILURE);
    EXPECT_EQ(fake.Files.Writes, 0);
    EXPECT_FALSE(m.Timer3.Enabled);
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
    EXPECT_TRUE(m.PopUpCom.Checked);
    EXPECT_TRUE(fake.Forms.Topmost.at(&m));
    EXPECT_EQ(program.State.ScanOn, kFalse);
    EXPECT_FALSE(m.ScanCom.Checked);
    EXPECT_FALSE(m.Text1.Visible);
    EXPECT_FALSE(m.mnuHover.Checked);
    EXPECT_EQ(program.State.KeyboardType, kFullKeyboard);
    EXPECT_TRUE(m.mnuFullKeyboard.Checked);
    EXPECT_EQ(program.State.FontMagnification, 1);
    EXPECT_TRUE(m.mnuFM1.Checked);
    EXPECT_FALSE(m.mnuCustom.Enabled);  // no custom keyboard yet
    EXPECT_EQ(program.State.RowScanOn, kTrue);
    EXPECT_EQ(m.Text1.Text, m.KeyButton[0].Caption);
    EXPECT_EQ(m.Text1.Width, 290);
    EXPECT_EQ(m.Text1.Height, 300);
    EXPECT_FALSE(m.Timer2.Enabled);
    EXPECT_EQ(m.Timer2.Interval, 0);
    EXPECT_TRUE(m.Timer3.Enabled);
    EXPECT_FALSE(m.Timer1.Enabled);
    EXPECT_EQ(program.State.Restoring, kFalse);
    ASSERT_EQ(fake.Files.Files.count(kSettingsPath), 1u);
    EXPECT_EQ(fake.Files.Files.at(kSettingsPath), SettingsText(program));
}

// The saved place, after the limits and the off-screen tests (width / 2 = half the window).
struct PlaceCase {
    const char* Name;
    std::int32_t Left, Top, Height, Width;
    float WantLeft, WantTop, WantHeight, WantWidth;
};

TEST_F(StartupTest, TheSavedPlaceComesBackWithinTheLimits) {
    const PlaceCase cases[] = {
        {"as saved", 1035, 3705, 1530, 7680, 1035, 3705, 1530, 7680},
        {"too low a height", 1035, 3705, 500, 7680, 1035, 3705, 1440, 7680},
        {"higher than 0.9 of the screen", 1035, 700, 11000, 7680, 1035, 700, 5760, 7680},
        {"wider than the screen", 0, 3705, 1530, 20000, 0, 3705, 1530, 15160},
        {"more than half left of the screen", -5000, 3705, 1530, 8000, 3680, 4995, 1530, 8000},
        {"less than half left of the screen", -3000, 3705, 1530, 8000, -3000, 3705, 1530, 8000},
        {"above the screen", 1035, -1, 1530, 7680, 3840, 4995, 1530, 7680},
        {"more than half right of the screen", 11521, 3705, 1530, 7680, 3840, 4995, 1530, 7680},
        {"half right of the screen", 11520, 3705, 1530, 7680, 11520, 3705, 1530, 7680},
        {"top below 0.9 of the screen", 1035, 10369, 1530, 7680, 3840, 4995, 1530, 7680},
        {"top at 0.9 of the screen", 1035, 10368, 1530, 7680, 1035, 10368, 1530, 7680},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FakePlatform fresh;
        fresh.Forms.ScreenSize = fake.Forms.ScreenSize;
        Program p{fresh.Bundle};
        WireQuovelM(p);
        fresh.Files.Files[kSettingsPath] =
            Lines({"0", "-1", "2500.5", std::to_string(c.Left), std::to_string(c.Top),
                   std::to_string(c.Height), std::to_string(c.Width), "3"});

        Load(p);

        EXPECT_EQ(p.Main.Left(), c.WantLeft);
        EXPECT_EQ(p.Main.Top(), c.WantTop);
        EXPECT_EQ(p.Main.Height(), c.WantHeight);
        EXPECT_EQ(p.Main.Width(), c.WantWidth);
        EXPECT_EQ(p.Main.Timer2.Interval, 2500);
        EXPECT_EQ(p.State.KeyboardType, kQwertyKeyboard);
        EXPECT_TRUE(p.Main.mnuQWERTYKeyboard.Checked);
        EXPECT_EQ(p.State.Restoring, kFalse);
        EXPECT_GE(fresh.Forms.Refreshes, 1);
        // Restoring kept every arrangement of the half-applied place from being written.
        EXPECT_EQ(fresh.Files.Writes, 0);
        EXPECT_TRUE(fresh.Forms.Messages.empty());
    }
}

TEST_F(StartupTest, TheSavedFlagsSwitchScanningAndPopUp) {
    struct Case {
        const char* Scan;
        const char* PopUp;
        bool ScanOn, PopUpOn;
    };
    const Case cases[] = {{"-1", "0", true, false},
                          {"0", "-1", false, true},
                          {"1", "1", true, true},
                          {"0", "0", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Scan) + " " + c.PopUp);
        FakePlatform fresh;
        Program p{fresh.Bundle};
        WireQuovelM(p);
        p.State.DialogTarget = 2;
        fresh.Files.Files[kSettingsPath] =
            Lines({c.Scan, c.PopUp, "1200", "1035", "3705", "1530", "7680"});

        Load(p);

        // Any non-zero flag comes back as -1, so that the toggling commands can turn it off.
        EXPECT_EQ(p.State.ScanOn, ToFlag(c.ScanOn));
        EXPECT_EQ(p.State.PopUpOn, ToFlag(c.PopUpOn));
        EXPECT_EQ(p.Main.ScanCom.Checked, c.ScanOn);
        EXPECT_EQ(p.Main.Text1.Visible, c.ScanOn);
        EXPECT_EQ(p.State.DialogTarget, c.ScanOn ? 0 : 2);
        EXPECT_EQ(p.Main.Timer2.Enabled, c.ScanOn);
        EXPECT_EQ(p.Main.Timer2.Interval, 1200);
        EXPECT_EQ(p.Main.PopUpCom.Checked, c.PopUpOn);
        EXPECT_EQ(fresh.Forms.Topmost.at(&p.Main), c.PopUpOn);
        EXPECT_TRUE(p.Main.Timer3.Enabled);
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
    EXPECT_FALSE(m.mnuCustom.Enabled);
    const std::vector<std::string> written = FileLines(fake.Files.Files.at(kSettingsPath));
    ASSERT_EQ(written.size(), 16u);
    EXPECT_EQ(fake.Files.Files.at(kSettingsPath), SettingsText(program));
}

// A window system that fails every move and resize must not stop the keyboard from starting.
TEST_F(StartupTest, AFailingStepIsSkippedAndStartUpGoesOn) {
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved place" : "default place");
        FakePlatform fresh;
        Program p{fresh.Bundle};
        WireQuovelM(p);
        if (saved)
            fresh.Files.Files[kSettingsPath] =
                Lines({"-1", "-1", "900", "1035", "3705", "1530", "7680"});
        fresh.Forms.Constrain = [](float&, float&) {
            throw std::out_of_range("the window system refused the size");
        };

        Load(p);

        EXPECT_FALSE(p.Ended);
        EXPECT_EQ(p.State.Restoring, kFalse);
        EXPECT_TRUE(p.Main.Timer3.Enabled);
        EXPECT_EQ(p.Main.Timer2.Enabled, saved);
        EXPECT_EQ(p.Main.Timer2.Interval, saved ? 900 : 0);
        EXPECT_TRUE(p.Main.PopUpCom.Checked);
        EXPECT_EQ(fresh.Files.Files.count(kSettingsPath), 1u);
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
    EXPECT_TRUE(m.Timer3.Enabled);
    EXPECT_EQ(m.Width(), 9000);
}

TEST_F(StartupTest, CenterFormRoundsHalfToEvenAndKeepsTheFormOnScreen) {
    struct Case {
        float ScreenWidth, ScreenHeight, Width, Height, WantLeft, WantTop;
    };
    const Case cases[] = {
        {15360, 11520, 7681, 1530, 3840, 4995},      // 3839.5 goes to the even neighbour
        {15360, 11520, 7679, 1531, 3840, 4994},      // 3840.5 and 4994.5 likewise
        {15360, 11520, 20000, 1530, 0, 4995},        // wider than the screen
        {15360, 11520, 7680, 30000, 3840, 0},        // higher than the screen
        {200000, 120000, 1000, 1000, 99500, 59500},  // beyond 16-bit twips
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Width);
        fake.Forms.ScreenSize = {c.ScreenWidth, c.ScreenHeight, 15};
        FormModel form("Probe");
        form.SetDesignGeometry(123, 456, c.Width, c.Height, c.Height);
        CenterForm(program, form);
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

// A window system that shows a minimised window as a small icon far off the screen, as
// some do, and gives back the normal place when the window is restored.
class IconifyingToolkit final : public Toolkit {
  public:
    explicit IconifyingToolkit(FakeToolkit& inner) : m_inner(inner) {}
    MsgAnswer MessageBox(std::string_view text, std::string_view title, MsgButtons buttons,
                         MsgIcon icon) override {
        return m_inner.MessageBox(text, title, buttons, icon);
    }
    void ProcessEvents() override { m_inner.ProcessEvents(); }
    void EndProgram(int exitStatus) override { m_inner.EndProgram(exitStatus); }
    ScreenInfo Screen() override { return m_inner.Screen(); }
    void ApplyGeometry(FormModel& form, float left, float top, float width, float height) override {
        m_inner.ApplyGeometry(form, left, top, width, height);
    }
    void ApplyState(FormModel& form, WindowState state) override {
        const WindowState was = form.State();
        form.ReportState(state);
        if (state == WindowState::Minimised && was != WindowState::Minimised) {
            m_normal = {form.Left(), form.Top(), form.Width(), form.Height(), form.ScaleHeight()};
            form.ReportGeometry(-32000, -32000, 2400, 450, 0);
        } else if (state == WindowState::Normal && was == WindowState::Minimised) {
            form.ReportGeometry(m_normal[0], m_normal[1], m_normal[2], m_normal[3], m_normal[4]);
        }
    }
    void ApplyVisible(FormModel& form, bool visible) override {
        m_inner.ApplyVisible(form, visible);
    }
    void SetTopmost(FormModel& form, bool topmost) override { m_inner.SetTopmost(form, topmost); }
    WindowHandle Handle(const FormModel& form) override { return m_inner.Handle(form); }
    void Refresh(FormModel& form) override { m_inner.Refresh(form); }
    void SetFocus(TextBoxModel& box) override { m_inner.SetFocus(box); }
    void SetFocus(ButtonArray& buttons, int index) override { m_inner.SetFocus(buttons, index); }

  private:
    FakeToolkit& m_inner;
    std::array<float, 5> m_normal{};
};

TEST(Unload, ClosingAMinimisedKeyboardSavesTheNormalWindow) {
    FakePlatform fake;
    IconifyingToolkit toolkit(fake.Forms);
    Services services{toolkit, fake.Windows, fake.Keys, fake.Files, fake.Time, fake.Instance};
    Program program{services};
    WireQuovelM(program);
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
}  // namespace quovel
