#pragma once
// A fresh program on the fake platform, wired as main wires the running one: its main
// window loaded into the fake toolkit, its events and the dialogs' hooks connected. The
// keystroke sender and the window system are wrapped so that a test can see the state at
// the moment of sending and give a window a title longer than the fake keeps.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/wiring.h"
#include "layouts/commands.h"
#include "platform/fake/fake_platform.h"

namespace quovel::testing {

inline constexpr WindowHandle kOwnWindow = 0x1000;  // the fake's handle of the first form loaded
inline constexpr WindowHandle kEditor = 0x2001;
inline constexpr const char* kEditorTitle = "Notes - Editor";
// Caption, menu bar and borders of every fake window, in twips.
inline constexpr float kFrame = 690;

// What held at the moment a key string reached the sender.
struct SendMoment {
    std::string Keys;
    bool TrackingTimerOn;
    int ButtonPollsLeft;
    std::size_t WindowCallsBefore;
};

class WatchingSender final : public KeystrokeSender {
  public:
    WatchingSender(FakeKeystrokeSender& inner, FakeWindowSystem& windows)
        : m_inner(inner), m_windows(windows) {}
    Result<> Send(const std::vector<KeyStroke>& strokes, SendMode mode) override {
        Moments.push_back({KeyStringOf(strokes), Timer3 != nullptr && Timer3->Enabled(),
                           m_windows.ButtonPollsUntilUp, m_windows.Log.size()});
        return m_inner.Send(strokes, mode);
    }
    const TimerModel* Timer3 = nullptr;
    std::vector<SendMoment> Moments;

  private:
    FakeKeystrokeSender& m_inner;
    FakeWindowSystem& m_windows;
};

// The fake window system, except that a window may have a raw title (any length, any bytes)
// as a real window system would report it.
class RawTitleWindows final : public WindowSystem {
  public:
    explicit RawTitleWindows(FakeWindowSystem& inner) : m_inner(inner) {}
    WindowHandle ForegroundWindow() override { return m_inner.ForegroundWindow(); }
    std::string WindowTitle(WindowHandle window) override {
        const auto raw = RawTitles.find(window);
        return raw != RawTitles.end() ? raw->second : m_inner.WindowTitle(window);
    }
    bool IsDesktopWindow(WindowHandle window) override { return m_inner.IsDesktopWindow(window); }
    bool ActivateByTitle(std::string_view title, ActivationWait wait) override {
        return m_inner.ActivateByTitle(title, wait);
    }
    void SetActiveWindow(WindowHandle window) override { m_inner.SetActiveWindow(window); }
    bool MouseButtonDown(MouseButton button) override { return m_inner.MouseButtonDown(button); }
    bool IsOwnWindow(WindowHandle window) override { return m_inner.IsOwnWindow(window); }
    Point CursorPos() override { return m_inner.CursorPos(); }
    std::map<WindowHandle, std::string> RawTitles;

  private:
    FakeWindowSystem& m_inner;
};

// One program and its platform. Several may live side by side: a reference run, or a
// program started again on the files another one left.
class FakeProgram {
  public:
    FakeProgram() {
        sender.Timer3 = &program.Main.Timer3;
        WireQuovelM(program);
    }
    FakeProgram(const FakeProgram&) = delete;
    FakeProgram& operator=(const FakeProgram&) = delete;

    // The editor is open and recorded as the target, and tracking runs: the keyboard as
    // the user finds it after start-up and a first tick.
    void ConnectEditor() {
        fake.Windows.AddWindow(kEditor, kEditorTitle);
        program.State.TargetWnd = kEditor;
        program.Main.Timer3.SetEnabled(true);
    }

    // The state start-up leaves when it found no settings file: factor 1, and the settings
    // directory known, so that every arrangement writes the file.
    void ReadNoSettings() {
        program.State.FontMagnification = 1;
        program.State.WinDir = "/windows/";
    }

    // The window as the toolkit reports it after a resize: outer width and inner height.
    void SizeWindow(float width, float innerHeight) {
        program.Main.ReportGeometry(0, 0, width, innerHeight + kFrame, innerHeight);
    }

    // The keyboard of this type, built and arranged as a keyboard command does it.
    void Build(std::int16_t keyboardType) { KeyboardCommand(program, keyboardType); }
    int Arrangements() const { return static_cast<int>(program.Main.ArrangementGeneration); }

    ControlArray& Keys() { return program.Main.KeyButton; }
    Control& Key(int index) { return program.Main.KeyButton[index]; }
    int KeyCount() {
        int count = 0;
        for (int k = 0; k < Keys().UpperBound(); ++k) count += Keys().Exists(k) ? 1 : 0;
        return count;
    }
    // Gives key i the caption, creating the element when needed.
    void Caption(int index, const std::string& caption) {
        if (!Keys().Exists(index)) Keys().Load(index);
        Key(index).SetCaption(caption);
    }
    // Clicks key i as the user does: through the key buttons' click event.
    void ClickIndex(int index) { Key(index).OnClick(); }
    // Clicks a key with this caption.
    void Click(const std::string& caption) {
        Caption(1, caption);
        ClickIndex(1);
    }

    std::vector<std::string> Sent() const { return fake.Keys.Strings(); }
    const std::vector<ShownMessage>& Messages() const { return fake.Forms.Messages; }
    int SettingsWrites() const { return fake.Files.Writes; }

    FakePlatform fake;
    WatchingSender sender{fake.Keys, fake.Windows};
    RawTitleWindows windows{fake.Windows};
    Services services{fake.Forms,    windows,   sender,        fake.Files,       fake.Time,
                      fake.Instance, fake.Clip, fake.Programs, fake.Directories, fake.Web};
    Program program{services};
};

class ProgramTest : public ::testing::Test, public FakeProgram {};

// The program as a start-up without a settings file leaves it, before a keyboard is built.
class LayoutsTest : public ProgramTest {
  protected:
    LayoutsTest() { ReadNoSettings(); }
};

}  // namespace quovel::testing
