#pragma once
// The platform services the program needs, each a small interface with the meaning the
// program relies on. Back ends: x11/ (the real one on Linux), fake/ (in memory, for tests),
// and the Qt front end for the forms toolkit.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms.h"
#include "platform/keystring.h"
#include "platform/result.h"
#include "platform/windowing.h"

namespace quovel {

enum class MsgButtons { Ok, YesNo };
enum class MsgIcon { None, Stop, Exclamation, Question };
enum class MsgAnswer { Ok, Yes, No };

struct TwipsRect {
    float Left = 0, Top = 0, Width = 0, Height = 0;
    bool Empty() const { return Width <= 0 || Height <= 0; }
};

struct ScreenInfo {
    float WidthTwips = 0;
    float HeightTwips = 0;
    // Per pixel of the screen itself, the unit of WindowSystem::CursorPos.
    float TwipsPerPixel = 15;
};

// Where the scanning highlight lies when it is not on the keyboard's keys: on a control
// of a dialog (on one arrow of a scroll bar, or on the entry before or after the selected
// one of a list), on a whole window, on the menu bar, on a menu-bar item or a menu item,
// or on a button of the message box that is open.
struct ScanMark {
    enum class On { Nothing, Window, MenuBar, MenuItem, Control, BoxButton };
    On What = On::Nothing;
    const FormModel* Form = nullptr;  // the window, the menu bar's form, the control's form
    const MenuItem* Item = nullptr;
    const Control* Target = nullptr;
    // A scroll bar: -1 the arrow that lowers the value, +1 the one that raises it; a list:
    // -1 the entry before the selected one, +1 the one after it.
    int Part = 0;
    int Button = 0;      // the box's buttons from the left: OK, or Yes and No
    std::string Said{};  // what it is called, as Speak Highlight says it
    bool operator==(const ScanMark&) const = default;
};

// The forms toolkit beyond the model's plain data: what must happen at once. Its
// FormHost part carries out the forms model's own requests.
// The places a scanning highlight takes at the next ticks of its timer, handed to a front end
// that can show them at their moments by itself while the program sleeps.
struct HighlightPlace {
    float Left = 0, Top = 0, Width = 0, Height = 0;  // as the highlight control's geometry
    std::string Caption;
};
struct PlannedHighlight {
    Control* Highlight = nullptr;
    TimerModel* Timer = nullptr;         // the timer whose ticks the places stand for
    std::vector<HighlightPlace> Places;  // after each of the next ticks, in order
    int IntervalMs = 0;
    // Brings the program up to the places shown: called with how many of them the screen has
    // shown, at the first wake of the program after the hand-over, before anything else it
    // woke for runs; the timer then ticks on in phase with them.
    std::function<void(int shown)> CatchUp;
};

class Toolkit : public FormHost {
  public:
    virtual ~Toolkit() = default;
    virtual MsgAnswer MessageBox(std::string_view text, std::string_view title, MsgButtons buttons,
                                 MsgIcon icon) = 0;
    // Lets pending window events (timer ticks, clicks, resizes) run inside a handler.
    virtual void ProcessEvents() = 0;
    // Ends the program at once: no further event handler of any window runs. The process
    // exits with exitStatus (EXIT_SUCCESS, or EXIT_FAILURE when the program gives up).
    virtual void EndProgram(int exitStatus) = 0;
    virtual ScreenInfo Screen() = 0;
    // The part of the screen that windows may cover, without the desktop's panels and
    // docks, in twips from the screen's top left corner; the whole screen when the
    // platform cannot tell.
    virtual TwipsRect WorkArea() = 0;

    // Puts the window into the topmost band or takes it out, without moving, resizing or
    // activating it; shows it when hidden. Cheap when the band is already right.
    virtual void SetTopmost(FormModel& form, bool topmost) = 0;
    // The window system's handle of the form's window, read afresh (it changes when the
    // window is re-created); 0 when the form has no window yet.
    virtual WindowHandle Handle(const FormModel& form) = 0;
    virtual void Refresh(FormModel& form) = 0;
    virtual void SetFocus(Control& control) = 0;
    // A rest of the pointer this long on a menu title, a menu item, a control of a dialog
    // or a button of a message box chooses it as a click does; 0: only the keys take a
    // rest. With showProgress, what the rest will choose fills up until it does.
    virtual void SetDwellEverywhere(int milliseconds, bool showProgress) = 0;

    // Scanning everywhere. Draws the highlight over what the mark names, without giving
    // it the focus; a mark of nothing takes it away.
    virtual void ShowScanMark(const ScanMark& mark) = 0;
    // Opens the menu of item, a menu-bar title of form or an item of the menu open last
    // that has a submenu; null closes every open menu.
    virtual void OpenScanMenu(FormModel& form, const MenuItem* item) = 0;
    // The buttons of the message box open now: 0 when none is, else 1 (OK) or 2 (Yes, No).
    virtual int OpenBoxButtons() = 0;
    // Presses a button of the open message box, as a click does (0: the leftmost).
    virtual void PressBoxButton(int button) = 0;
    // While a receiver is set, a press and a release of a mouse button anywhere, on a
    // window of the program, over a menu or a message box, or outside them all, is the
    // switch: it reaches nothing else and is handed to the receiver (true: pressed). An
    // empty receiver gives the buttons back.
    virtual void ReadSwitch(std::function<void(bool pressed)> receiver) = 0;

    // Shows the planned places of form's highlight at their moments without waking the
    // program, holding the timer meanwhile. False, the default, when the front end cannot (or
    // should not, as while the highlight must be stepped for a screen reader): the timer then
    // ticks on and nothing of the plan is used.
    virtual bool ShowPlannedHighlight(FormModel& form, PlannedHighlight plan) {
        (void)form;
        (void)plan;
        return false;
    }
};

enum class ActivationWait { None, UntilOwnWindowHandled };

// Windows of other programs: which is in front, their titles, activation.
class WindowSystem {
  public:
    virtual ~WindowSystem() = default;
    virtual WindowHandle ForegroundWindow() = 0;
    // UTF-8 title, at most 253 characters; empty for no title or a bad handle.
    virtual std::string WindowTitle(WindowHandle window) = 0;
    // The desktop's own shell window, which counts as "no application".
    virtual bool IsDesktopWindow(WindowHandle window) = 0;
    // Makes the top-level window with exactly this title the active one. Fails for the
    // empty title and when no window has it.
    virtual bool ActivateByTitle(std::string_view title, ActivationWait wait) = 0;
    virtual void SetActiveWindow(WindowHandle window) = 0;
    virtual bool MouseButtonDown(MouseButton button) = 0;
    // Whether either button is down, read at once where the window system tells all
    // buttons in one answer; by default each is asked in turn.
    virtual bool EitherMouseButtonDown(MouseButton first, MouseButton second) {
        const bool one = MouseButtonDown(first);
        const bool other = MouseButtonDown(second);
        return one || other;
    }
    // A window of this program (a dialog, a message box), which is never another
    // application brought to the front.
    virtual bool IsOwnWindow(WindowHandle window) = 0;
    struct Point {
        std::int32_t X = 0, Y = 0;
    };
    virtual Point CursorPos() = 0;  // pixels of the screen itself (ScreenInfo::TwipsPerPixel)
};

// The front end's event loop, as a back end that waits on something of its own sees it.
class EventLoop {
  public:
    class Watch {
      public:
        virtual ~Watch() = default;
    };
    virtual ~EventLoop() = default;
    // Calls ready on the user-interface thread whenever the native handle (a descriptor
    // where the platform has them) has something to read, for as long as the watch lives.
    virtual std::unique_ptr<Watch> WhenReadable(std::intptr_t handle,
                                                std::function<void()> ready) = 0;
};

// Change notifications of the window system, so that the tracking tick can run when
// something it watches changed instead of polling. Optional: a back end without it
// leaves the tick on its plain interval.
class WindowEvents {
  public:
    virtual ~WindowEvents() = default;
    // From now on calls news on the user-interface thread when the window system may have
    // something new; TakeChanges then reads it. How the back end waits for its news is its
    // own affair; loop is the front end's event loop, for a back end that waits on a handle.
    // One receiver: a later call replaces it, an empty news ends the calls. False when this
    // back end cannot tell news.
    virtual bool Notify(EventLoop& loop, std::function<void()> news) = 0;
    // Reads what arrived; true when the foreground window, or the state or stacking of
    // the watched window, may have changed.
    virtual bool TakeChanges() = 0;
    // Also report changes of this window (the keyboard's own); 0 stops watching it.
    virtual void WatchWindow(WindowHandle window) = 0;
    // Whether the window manager holds this window in the topmost band; nullopt when
    // it cannot tell.
    virtual std::optional<bool> IsTopmost(WindowHandle window) = 0;
};

enum class SendMode { WaitUntilProcessed, NoWait };

// Types strokes, parsed once by ParseKeyString, into the active window: a back end only
// transports them. It resolves every stroke before it types any, so that strokes it cannot
// type make it type nothing; the failure's reason then says why in words for the user
// ("no free key code is left for it") and its position is the index of the stroke.
class KeystrokeSender {
  public:
    virtual ~KeystrokeSender() = default;
    [[nodiscard]] virtual Result<> Send(const std::vector<KeyStroke>& strokes, SendMode mode) = 0;

    // The key string parsed and its strokes sent, each letter with the combining accents
    // after it typed as the one character it reads as. A failure's reason names the part that
    // cannot be typed and why, as the user is told it: "\"%\": a modifier with no key
    // after it at the end. Nothing was typed."
    [[nodiscard]] Result<> SendKeys(std::string_view keyString, SendMode mode) {
        const auto strokes = ParseTypedText(keyString);
        if (!strokes) return strokes.Error();
        Result<> sent = Send(*strokes, mode);
        if (sent) return sent;
        return DescribeSendFailure(*strokes, sent.Error());
    }
};

// Whole-file access. Writes replace the file atomically: a crash or a full disk in the
// middle leaves the previous copy. A failure's reason is the platform's short description
// of why ("Permission denied", "No space left on device").
class FileStore {
  public:
    virtual ~FileStore() = default;
    virtual bool Exists(const std::string& path) = 0;
    // At most maxBytes of the file's start.
    virtual Result<std::string> Read(const std::string& path, std::size_t maxBytes) = 0;
    virtual Result<> WriteAtomically(const std::string& path, std::string_view bytes) = 0;
    virtual Result<> Delete(const std::string& path) = 0;
    // Gives the file another name in the same directory, replacing a file of that name.
    virtual Result<> Rename(const std::string& from, const std::string& to) = 0;
};

class Clock {
  public:
    virtual ~Clock() = default;
    virtual double SecondsSinceMidnight() = 0;
    // Waits this long on the user-interface thread without handling window events.
    virtual void Pause(int milliseconds) = 0;
};

// Where the program keeps its files, and whether it already runs.
class Session {
  public:
    virtual ~Session() = default;
    // True when another instance holds the lock; the first caller that wins keeps it.
    virtual bool AnotherInstanceRunning() = 0;
    // The directory of the settings file with a trailing separator; nullopt when it
    // cannot be determined or created.
    virtual std::optional<std::string> SettingsDirectory() = 0;
    // The data directory (custom keyboard, manual) with a trailing separator.
    virtual std::string DataDirectory() = 0;
    // A file shipped with the program (the manual, the web-link page): its path in the
    // first data directory that has it, the user's own first; nullopt when none has it.
    virtual std::optional<std::string> FindDataFile(std::string_view name) = 0;
};

// Puts text on the system clipboard, where other programs find it as plain text, also
// after the window that put it there has closed.
class Clipboard {
  public:
    virtual ~Clipboard() = default;
    // Replaces what the clipboard held; false when the clipboard could not be taken.
    virtual bool SetText(std::string_view text) = 0;
};

// Starts programs as the user's own, with no shell in between: the path names the program
// file itself, blanks and shell characters in it are only characters, and it gets no
// argument. Its window comes up as the window system shows a new program's window.
class ProgramStarter {
  public:
    virtual ~ProgramStarter() = default;
    // A failure's reason is in words for the user ("Permission denied").
    virtual Result<> StartProgram(const std::string& path) = 0;
};

// The directory and file lists' view of the file system.
class DirectoryLister {
  public:
    virtual ~DirectoryLister() = default;
    // The working directory the process was started in, absolute.
    virtual std::string CurrentDirectory() = 0;
    // The pattern of program file names on this platform ("*.exe" where programs are
    // known by their name; "*" where they are known by being executable).
    virtual std::string ProgramPattern() = 0;
    // The names of the folders in a folder, sorted; empty when it cannot be read.
    virtual std::vector<std::string> Folders(const std::string& path) = 0;
    // The names of the programs in a folder that match the pattern, sorted: the files
    // this user may start.
    virtual std::vector<std::string> Programs(const std::string& path,
                                              const std::string& pattern) = 0;
};

// Opens a web address in the program the desktop uses for web pages, with the address as
// its only argument.
class WebPageOpener {
  public:
    virtual ~WebPageOpener() = default;
    // document: a local web page shipped with the program, for platforms that find the
    // browser as the program that opens such a file; empty when it is missing.
    virtual Result<> OpenWebPage(const std::string& address, const std::string& document) = 0;
};

struct Services {
    Toolkit& Forms;
    WindowSystem& Windows;
    KeystrokeSender& Keys;
    FileStore& Files;
    Clock& Time;
    Session& Instance;
    Clipboard& Clip;
    ProgramStarter& Programs;
    DirectoryLister& Directories;
    WebPageOpener& Web;
};

}  // namespace quovel
