#pragma once
// In-memory platform for tests: records what the program showed, sent and activated, and
// lets a test script answers and inject failures. No display, no files on disk.

#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/services.h"

namespace quovel {

class FakeClock;

struct ShownMessage {
    std::string Text, Title;
    MsgButtons Buttons;
    MsgIcon Icon;
};

class FakeToolkit final : public Toolkit {
  public:
    FakeToolkit();
    ~FakeToolkit() override;
    FakeToolkit(const FakeToolkit&) = delete;
    FakeToolkit& operator=(const FakeToolkit&) = delete;

    MsgAnswer MessageBox(std::string_view text, std::string_view title, MsgButtons buttons,
                         MsgIcon icon) override;
    void ProcessEvents() override;
    void EndProgram(int exitStatus) override {
        Ended = true;
        ExitStatus = exitStatus;
    }
    ScreenInfo Screen() override { return ScreenSize; }
    TwipsRect WorkArea() override {
        if (!WorkAreaRect.Empty()) return WorkAreaRect;
        return {0, 0, ScreenSize.WidthTwips, ScreenSize.HeightTwips};
    }
    void LoadForm(FormModel& form) override;
    void UnloadForm(FormModel& form) override;
    void ApplyGeometry(FormModel& form, float left, float top, float width, float height) override;
    void ApplyState(FormModel& form, WindowState state) override;
    void ApplyVisible(FormModel& form, bool visible) override;
    void SetTopmost(FormModel& form, bool topmost) override;
    WindowHandle Handle(const FormModel& form) override;
    void Refresh(FormModel&) override { ++Refreshes; }
    void SetFocus(Control& control) override;
    void SetDwellEverywhere(int milliseconds, bool showProgress) override {
        DwellEverywhere = milliseconds;
        DwellEverywhereProgress = showProgress;
    }

    void ShowScanMark(const ScanMark& mark) override {
        ScanMarkShown = mark;
        ++ScanMarks;
    }
    void OpenScanMenu(FormModel&, const MenuItem* item) override;
    int OpenBoxButtons() override { return m_openBoxButtons; }
    void PressBoxButton(int button) override { PressedBoxButton = button; }
    void ReadSwitch(std::function<void(bool pressed)> receiver) override {
        Switch = std::move(receiver);
    }
    bool ShowPlannedHighlight(FormModel&, PlannedHighlight plan) override {
        ++PlannedOffers;
        if (!TakesPlannedHighlight) return false;
        Planned = std::move(plan);
        return true;
    }

    // How many times the timer started a full interval while its form was loaded, as a
    // front end that takes each change at once sees it.
    int TimerStarts(const TimerModel& timer) const;
    // Lets this many milliseconds pass: every running timer of a loaded form ticks each
    // time a full interval since its last start or tick has passed, earliest first, as a
    // front end runs them. The clock, when given, moves on with it.
    void Elapse(int milliseconds);
    long long ElapsedMilliseconds() const { return m_now; }
    FakeClock* LinkedClock = nullptr;

    // 1920 x 1080 pixels at 96 DPI.
    ScreenInfo ScreenSize{28800, 16200, 15};
    // The work area WorkArea reports; empty: the whole screen.
    TwipsRect WorkAreaRect;
    // Outer height minus inner height of every form (caption, menu bar, borders).
    float FrameAllowance = 690;
    std::vector<ShownMessage> Messages;
    std::deque<MsgAnswer> Answers;  // scripted answers; Ok/Yes when empty
    // Run by the next ProcessEvents calls, one each (a tick or a click arriving there).
    std::deque<std::function<void()>> PendingEvents;
    int ProcessEventsCalls = 0;
    bool Ended = false;
    int ExitStatus = EXIT_SUCCESS;
    int Refreshes = 0;
    // The last dwell everywhere asked for: 0 off.
    int DwellEverywhere = 0;
    bool DwellEverywhereProgress = false;
    // Scanning everywhere: the mark shown last and how many were shown; the menus opened
    // by their captions, "close" for closing them all; the switch's receiver, if any.
    ScanMark ScanMarkShown;
    int ScanMarks = 0;
    std::vector<std::string> MenuLog;
    std::vector<std::string> OpenMenus;
    std::function<void(bool pressed)> Switch;
    // Whether the planned places of a highlight are taken, how often they were offered, and the
    // plan taken last.
    bool TakesPlannedHighlight = false;
    int PlannedOffers = 0;
    PlannedHighlight Planned;
    // Runs while a message box is open, as the events of a real box's own loop do; a
    // button it presses answers the box (otherwise the scripted answer does).
    std::function<void()> WhileBoxOpen;
    int PressedBoxButton = -1;
    // The window of every loaded form: the first form loaded gets 0x1000, the next 0x1001
    // and so on. A test may change one, as when a window is re-created; a form that is not
    // loaded has none (0).
    std::map<const FormModel*, WindowHandle> Handles;
    // The names of the forms loaded and unloaded, in order.
    std::vector<std::string> LoadLog, UnloadLog;
    std::map<const FormModel*, bool> Topmost;
    int TopmostCalls = 0;
    std::vector<std::string> FocusLog;  // "Text1" or "KeyButton(0)"
    // Emulates a window manager that refuses some sizes; identity by default.
    std::function<void(float& width, float& height)> Constrain;
    // Emulates a window system that shows a minimised window as a small icon far off the
    // screen, and gives back the normal place when the window is restored.
    bool MinimisedAsIcon = false;

  private:
    class TimerWatch;
    struct NormalPlace {
        float Left = 0, Top = 0, Width = 0, Height = 0, ScaleHeight = 0;
    };
    std::map<const TimerModel*, std::unique_ptr<TimerWatch>> m_timers;
    std::map<const FormModel*, NormalPlace> m_normalPlaces;
    WindowHandle m_nextHandle = 0x1000;
    int m_openBoxButtons = 0;
    long long m_now = 0;
    int m_nextTimerOrder = 0;
};

struct FakeWindow {
    WindowHandle Handle = 0;
    std::string Title;
    bool Desktop = false;
};

class FakeWindowSystem final : public WindowSystem {
  public:
    WindowHandle ForegroundWindow() override { return Foreground; }
    std::string WindowTitle(WindowHandle window) override;
    bool IsDesktopWindow(WindowHandle window) override;
    bool ActivateByTitle(std::string_view title, ActivationWait wait) override;
    void SetActiveWindow(WindowHandle window) override;
    bool MouseButtonDown(MouseButton button) override;
    // The windows of the forms the toolkit has loaded, and those in OwnWindows.
    bool IsOwnWindow(WindowHandle window) override;
    Point CursorPos() override { return Cursor; }

    void AddWindow(WindowHandle handle, std::string title, bool desktop = false);
    void CloseWindow(WindowHandle handle);

    std::vector<FakeWindow> Windows;
    // The program's own windows that are no form, such as message boxes.
    std::set<WindowHandle> OwnWindows;
    const FakeToolkit* Toolkit = nullptr;
    WindowHandle Foreground = 0;
    Point Cursor;
    // Calls, in order: "activate:<title>", "setactive:<handle>".
    std::vector<std::string> Log;
    // The wait of each activation by title, in order.
    std::vector<ActivationWait> ActivationWaits;
    // Fails the n-th (1-based) activation by title; 0 never.
    int FailActivationNumber = 0;
    int Activations = 0;
    bool LeftDown = false, RightDown = false;
    // Polls of a button left before it reads as released (for WaitForButtonsUp).
    int ButtonPollsUntilUp = 0;
    int ButtonPolls = 0;
};

class FakeKeystrokeSender final : public KeystrokeSender {
  public:
    Result<> Send(const std::vector<KeyStroke>& strokes, SendMode mode) override;
    struct Sent {
        std::string Keys;  // the strokes written back as a key string
        SendMode Mode;
    };
    std::vector<Sent> Log;
    bool RejectAll = false;
    // Strokes of this character are refused, as a back end refuses what it has no key for.
    std::optional<char32_t> Untypable;
    // Called with "type:<keys>" as each send begins, for tests of the order of calls.
    std::function<void(const std::string&)> OnSend;
    // Log of the key strings alone.
    std::vector<std::string> Strings() const;
};

class FakeFileStore final : public FileStore {
  public:
    bool Exists(const std::string& path) override { return Files.count(path) != 0; }
    Result<std::string> Read(const std::string& path, std::size_t maxBytes) override;
    Result<> WriteAtomically(const std::string& path, std::string_view bytes) override;
    Result<> Delete(const std::string& path) override;
    Result<> Rename(const std::string& from, const std::string& to) override;

    std::map<std::string, std::string> Files;
    bool FailWrites = false;
    // Files that exist but cannot be read, and paths a write to fails (a read-only
    // directory, a full disk); each failure is described by FailureText.
    std::set<std::string> Unreadable, Unwritable;
    std::string FailureText = "Permission denied";
    int Writes = 0;
    // The paths written, in order.
    std::vector<std::string> WriteLog;

  private:
    Failure Fail() const { return Failure{FailureText}; }
};

class FakeClock final : public Clock {
  public:
    double SecondsSinceMidnight() override { return Now; }
    // Takes no real time: the clock moves on by the pause.
    void Pause(int milliseconds) override;

    double Now = 36000;
    int Pauses = 0;
    // Runs at the end of each pause: what changed in the world meanwhile (a button let go).
    std::function<void()> OnPause;
};

class FakeSession final : public Session {
  public:
    bool AnotherInstanceRunning() override { return OtherInstance; }
    std::optional<std::string> SettingsDirectory() override { return SettingsDir; }
    std::string DataDirectory() override { return DataDir; }
    std::optional<std::string> FindDataFile(std::string_view name) override;

    bool OtherInstance = false;
    // The shipped files found, by name: their paths.
    std::map<std::string, std::string, std::less<>> DataFiles;
    std::optional<std::string> SettingsDir = std::string("/home/user/.config/quovel/");
    std::string DataDir = "/home/user/.local/share/quovel/";
};

class FakeClipboard final : public Clipboard {
  public:
    bool SetText(std::string_view text) override;
    std::optional<std::string> Text;  // nothing put there yet
    int Sets = 0;
    bool Fail = false;
};

class FakeProgramStarter final : public ProgramStarter {
  public:
    Result<> StartProgram(const std::string& path) override;
    std::vector<std::string> Started;
    // Paths that fail to start, with the reason given.
    std::map<std::string, std::string> Failures;
};

// A file system of folders and programs, each folder known by its path.
class FakeDirectoryLister final : public DirectoryLister {
  public:
    std::string CurrentDirectory() override { return Current; }
    std::string ProgramPattern() override { return Pattern; }
    std::vector<std::string> Folders(const std::string& path) override;
    std::vector<std::string> Programs(const std::string& path, const std::string& pattern) override;

    // Adds a folder and every folder above it; programs are file names in it.
    void AddFolder(const std::string& path, std::vector<std::string> programs = {});

    std::string Current = "/home/user";
    std::string Pattern = "*";
    std::map<std::string, std::vector<std::string>> FoldersOf, ProgramsOf;
    std::vector<std::string> Listed;  // paths whose programs were asked for, in order
};

class FakeWebPageOpener final : public WebPageOpener {
  public:
    Result<> OpenWebPage(const std::string& address, const std::string& document) override;
    struct Opened {
        std::string Address, Document;
    };
    std::vector<Opened> Log;
    std::string Failure;  // non-empty: every opening fails with this reason
};

// All fakes together, as the Services bundle a Program takes.
struct FakePlatform {
    FakePlatform() {
        Windows.Toolkit = &Forms;
        Forms.LinkedClock = &Time;
    }
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    FakeToolkit Forms;
    FakeWindowSystem Windows;
    FakeKeystrokeSender Keys;
    FakeFileStore Files;
    FakeClock Time;
    FakeSession Instance;
    FakeClipboard Clip;
    FakeProgramStarter Programs;
    FakeDirectoryLister Directories;
    FakeWebPageOpener Web;
    Services Bundle{Forms, Windows, Keys, Files, Time, Instance, Clip, Programs, Directories, Web};
};

}  // namespace quovel
