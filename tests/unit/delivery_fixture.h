#pragma once
// The program on the fake platform, with one connected application, for the delivery tests.
// The keystroke sender and the window system are wrapped so that a test can see the state
// at the moment of sending and give a window a title longer than the fake keeps.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/program.h"
#include "delivery/activation.h"
#include "platform/fake/fake_platform.h"

namespace quovel::testing {

inline constexpr WindowHandle kOwnWindow = 0x1000;  // the fake's handle of every form
inline constexpr WindowHandle kEditor = 0x2001;
inline constexpr const char* kEditorTitle = "Notes - Editor";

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
    bool SendKeys(std::string_view keyString, SendMode mode) override {
        Moments.push_back({std::string(keyString), Timer3 != nullptr && Timer3->Enabled,
                           m_windows.ButtonPollsUntilUp, m_windows.Log.size()});
        return m_inner.SendKeys(keyString, mode);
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
    Point CursorPos() override { return m_inner.CursorPos(); }
    std::map<WindowHandle, std::string> RawTitles;

  private:
    FakeWindowSystem& m_inner;
};

class DeliveryTest : public ::testing::Test {
  protected:
    DeliveryTest() {
        sender.Timer3 = &program.Main.Timer3;
        fake.Windows.AddWindow(kEditor, kEditorTitle);
        program.State.TargetWnd = kEditor;
        program.Main.Timer3.Enabled = true;
    }

    // Gives key i the caption, creating the element when needed.
    void Caption(int index, const std::string& caption) {
        if (!program.Main.KeyButton.Exists(index)) program.Main.KeyButton.Load(index);
        program.Main.KeyButton[index].Caption = caption;
    }

    // Clicks a key with this caption.
    void Click(const std::string& caption) {
        Caption(1, caption);
        ClickIndex(1);
    }
    void ClickIndex(int index) { ButtonClicked(program, index); }

    std::vector<std::string> Sent() const { return fake.Keys.Strings(); }
    const std::vector<ShownMessage>& Messages() const { return fake.Forms.Messages; }

    FakePlatform fake;
    WatchingSender sender{fake.Keys, fake.Windows};
    RawTitleWindows windows{fake.Windows};
    Services services{fake.Forms, windows, sender, fake.Files, fake.Time, fake.Instance};
    Program program{services};
};

inline std::string UnableToAddress(const std::string& title) {
    return "Quovel is unable to address " + title +
           " window. Suggest you send to this window through an intermediary program, such as "
           "Notepad.";
}

}  // namespace quovel::testing
