#include "platform/fake/fake_platform.h"

#include <algorithm>

#include "platform/keystring.h"
#include "platform/text.h"

namespace quovel {

// Watches one timer as a front end does: takes each change at once and counts the full
// intervals started.
class FakeToolkit::TimerWatch final : public ModelObserver {
  public:
    TimerWatch(TimerModel& timer, const long long& now, int order)
        : Order(order), StartedAt(now), m_timer(&timer), m_now(now) {
        timer.SetObserver(this);
    }
    ~TimerWatch() override { Release(); }
    void ModelChanged() override {
        if (m_timer && (m_timer->TakeChanges() & changed::Restart)) {
            ++Starts;
            StartedAt = m_now;
        }
    }
    void ModelGone() override { m_timer = nullptr; }
    void Release() {
        if (m_timer) m_timer->SetObserver(nullptr);
        m_timer = nullptr;
    }
    TimerModel* Timer() const { return m_timer; }
    int Starts = 0;
    const int Order;
    long long StartedAt;

  private:
    TimerModel* m_timer;
    const long long& m_now;
};

FakeToolkit::FakeToolkit() = default;

FakeToolkit::~FakeToolkit() {
    // Forms still loaded outlive the toolkit: their timers must not tell it anything more.
    for (auto& [timer, watch] : m_timers) watch->Release();
}

void FakeToolkit::LoadForm(FormModel& form) {
    LoadLog.push_back(form.Name);
    if (!Handles.contains(&form)) Handles[&form] = m_nextHandle++;
    for (TimerModel* timer : form.Timers())
        m_timers[timer] = std::make_unique<TimerWatch>(*timer, m_now, m_nextTimerOrder++);
}

void FakeToolkit::UnloadForm(FormModel& form) {
    // Called while the form is destroyed: its controls and timers are gone already, so
    // they are only forgotten here, never touched.
    UnloadLog.push_back(form.Name);
    Handles.erase(&form);
    Topmost.erase(&form);
    m_normalPlaces.erase(&form);
    for (const TimerModel* timer : form.Timers()) m_timers.erase(timer);
}

int FakeToolkit::TimerStarts(const TimerModel& timer) const {
    const auto found = m_timers.find(&timer);
    return found == m_timers.end() ? 0 : found->second->Starts;
}

void FakeToolkit::Elapse(int milliseconds) {
    const long long end = m_now + std::max(milliseconds, 0);
    for (;;) {
        TimerWatch* next = nullptr;
        long long due = 0;
        for (const auto& [model, watch] : m_timers) {
            const TimerModel* timer = watch->Timer();
            if (!timer || !timer->Running()) continue;
            const long long at = watch->StartedAt + timer->Interval();
            if (at > end) continue;
            if (!next || at < due || (at == due && watch->Order < next->Order)) {
                next = watch.get();
                due = at;
            }
        }
        if (!next) break;
        if (LinkedClock) LinkedClock->Now += static_cast<double>(due - m_now) / 1000.0;
        m_now = due;
        next->StartedAt = due;
        // A copy runs: the tick may unload the timer's form.
        const std::function<void()> tick = next->Timer()->OnTick;
        if (tick) tick();
    }
    if (LinkedClock) LinkedClock->Now += static_cast<double>(end - m_now) / 1000.0;
    m_now = end;
}

MsgAnswer FakeToolkit::MessageBox(std::string_view text, std::string_view title, MsgButtons buttons,
                                  MsgIcon icon) {
    Messages.push_back({std::string(text), std::string(title), buttons, icon});
    if (WhileBoxOpen && m_openBoxButtons == 0) {
        const std::function<void()> during = WhileBoxOpen;
        PressedBoxButton = -1;
        m_openBoxButtons = buttons == MsgButtons::Ok ? 1 : 2;
        during();
        m_openBoxButtons = 0;
        const int pressed = PressedBoxButton;
        PressedBoxButton = -1;
        if (pressed >= 0) {
            if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
            return pressed == 0 ? MsgAnswer::Yes : MsgAnswer::No;
        }
    }
    if (!Answers.empty()) {
        const MsgAnswer answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Yes;
}

void FakeToolkit::OpenScanMenu(FormModel&, const MenuItem* item) {
    if (!item) {
        MenuLog.push_back("close");
        OpenMenus.clear();
        return;
    }
    MenuLog.push_back(item->Caption());
    OpenMenus.push_back(item->Caption());
}

void FakeToolkit::ProcessEvents() {
    ++ProcessEventsCalls;
    if (PendingEvents.empty()) return;
    auto event = std::move(PendingEvents.front());
    PendingEvents.pop_front();
    event();
}

void FakeToolkit::ApplyGeometry(FormModel& form, float left, float top, float width, float height) {
    if (Constrain) Constrain(width, height);
    const float inner = height - FrameAllowance;
    form.ReportGeometry(left, top, width, height, inner > 0 ? inner : 0);
}

void FakeToolkit::ApplyState(FormModel& form, WindowState state) {
    const WindowState was = form.State();
    form.ReportState(state);
    if (!MinimisedAsIcon) return;
    if (state == WindowState::Minimised && was != WindowState::Minimised) {
        m_normalPlaces[&form] = {form.Left(), form.Top(), form.Width(), form.Height(),
                                 form.ScaleHeight()};
        form.ReportGeometry(-32000, -32000, 2400, 450, 0);
    } else if (state == WindowState::Normal && was == WindowState::Minimised) {
        const NormalPlace normal = m_normalPlaces[&form];
        form.ReportGeometry(normal.Left, normal.Top, normal.Width, normal.Height,
                            normal.ScaleHeight);
    }
}

void FakeToolkit::ApplyVisible(FormModel& form, bool visible) {
    form.ReportVisible(visible);
}

void FakeToolkit::SetTopmost(FormModel& form, bool topmost) {
    ++TopmostCalls;
    Topmost[&form] = topmost;
    form.ReportVisible(true);
}

WindowHandle FakeToolkit::Handle(const FormModel& form) {
    const auto found = Handles.find(&form);
    return found == Handles.end() ? 0 : found->second;
}

void FakeToolkit::SetFocus(Control& control) {
    FocusLog.push_back(control.Index() < 0
                           ? control.Name()
                           : control.Name() + "(" + std::to_string(control.Index()) + ")");
}

std::string FakeWindowSystem::WindowTitle(WindowHandle window) {
    for (const FakeWindow& w : Windows)
        if (w.Handle == window && window != 0) return TitleCut(w.Title);
    return "";
}

bool FakeWindowSystem::IsDesktopWindow(WindowHandle window) {
    for (const FakeWindow& w : Windows)
        if (w.Handle == window) return w.Desktop;
    return false;
}

bool FakeWindowSystem::ActivateByTitle(std::string_view title, ActivationWait wait) {
    ++Activations;
    ActivationWaits.push_back(wait);
    Log.push_back("activate:" + std::string(title));
    if (Activations == FailActivationNumber || title.empty()) return false;
    for (const FakeWindow& w : Windows) {
        if (w.Title == title) {
            Foreground = w.Handle;
            return true;
        }
    }
    return false;
}

void FakeWindowSystem::SetActiveWindow(WindowHandle window) {
    Log.push_back("setactive:" + std::to_string(window));
}

bool FakeWindowSystem::MouseButtonDown(MouseButton button) {
    ++ButtonPolls;
    if (ButtonPollsUntilUp > 0) {
        --ButtonPollsUntilUp;
        return true;
    }
    return button == MouseButton::Left    ? LeftDown
           : button == MouseButton::Right ? RightDown
                                          : false;
}

bool FakeWindowSystem::IsOwnWindow(WindowHandle window) {
    if (window == 0) return false;
    if (OwnWindows.contains(window)) return true;
    if (!Toolkit) return false;
    return std::any_of(Toolkit->Handles.begin(), Toolkit->Handles.end(),
                       [window](const auto& form) { return form.second == window; });
}

void FakeWindowSystem::AddWindow(WindowHandle handle, std::string title, bool desktop) {
    Windows.push_back({handle, std::move(title), desktop});
}

void FakeWindowSystem::CloseWindow(WindowHandle handle) {
    std::erase_if(Windows, [&](const FakeWindow& w) { return w.Handle == handle; });
    if (Foreground == handle) Foreground = 0;
}

Result<> FakeKeystrokeSender::Send(const std::vector<KeyStroke>& strokes, SendMode mode) {
    if (RejectAll) return Failure{"the fake sender refuses every key", 0};
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        const auto* c = std::get_if<char32_t>(&strokes[i].Key);
        if (Untypable && c && *c == *Untypable) return Failure{"no key types it", i};
    }
    const std::string keys = KeyStringOf(strokes);
    if (OnSend) OnSend("type:" + keys);
    Log.push_back({keys, mode});
    return {};
}

std::vector<std::string> FakeKeystrokeSender::Strings() const {
    std::vector<std::string> strings;
    for (const Sent& s : Log) strings.push_back(s.Keys);
    return strings;
}

void FakeClock::Pause(int milliseconds) {
    ++Pauses;
    if (milliseconds > 0) Now += milliseconds / 1000.0;
    if (OnPause) OnPause();
}

Result<std::string> FakeFileStore::Read(const std::string& path, std::size_t maxBytes) {
    const auto found = Files.find(path);
    if (found == Files.end() || Unreadable.contains(path)) return Fail();
    return found->second.substr(0, maxBytes);
}

Result<> FakeFileStore::WriteAtomically(const std::string& path, std::string_view bytes) {
    ++Writes;
    WriteLog.push_back(path);
    if (FailWrites || Unwritable.contains(path)) return Fail();
    Files[path] = std::string(bytes);
    return {};
}

Result<> FakeFileStore::Delete(const std::string& path) {
    if (Files.erase(path) == 0) return Fail();
    return {};
}

Result<> FakeFileStore::Rename(const std::string& from, const std::string& to) {
    const auto found = Files.find(from);
    if (found == Files.end() || Unwritable.contains(to)) return Fail();
    std::string bytes = std::move(found->second);
    Files.erase(found);
    Files[to] = std::move(bytes);
    Unreadable.erase(from);
    return {};
}

std::optional<std::string> FakeSession::FindDataFile(std::string_view name) {
    const auto found = DataFiles.find(name);
    if (found == DataFiles.end()) return std::nullopt;
    return found->second;
}

bool FakeClipboard::SetText(std::string_view text) {
    ++Sets;
    if (Fail) return false;
    Text = std::string(text);
    return true;
}

Result<> FakeProgramStarter::StartProgram(const std::string& path) {
    const auto failure = Failures.find(path);
    if (failure != Failures.end()) return Failure{failure->second};
    Started.push_back(path);
    return {};
}

namespace {

// Shell-style name matching with "*" and "?", as far as the file lists use it.
bool Matches(std::string_view name, std::string_view pattern) {
    if (pattern.empty()) return name.empty();
    if (pattern.front() == '*')
        for (std::size_t skip = 0; skip <= name.size(); ++skip)
            if (Matches(name.substr(skip), pattern.substr(1))) return true;
    if (name.empty()) return false;
    if (pattern.front() != '?' && pattern.front() != name.front()) return false;
    return Matches(name.substr(1), pattern.substr(1));
}

}  // namespace

std::vector<std::string> FakeDirectoryLister::Folders(const std::string& path) {
    const auto found = FoldersOf.find(path);
    return found == FoldersOf.end() ? std::vector<std::string>{} : found->second;
}

std::vector<std::string> FakeDirectoryLister::Programs(const std::string& path,
                                                       const std::string& pattern) {
    Listed.push_back(path);
    std::vector<std::string> programs;
    const auto found = ProgramsOf.find(path);
    if (found == ProgramsOf.end()) return programs;
    for (const std::string& name : found->second)
        if (Matches(name, pattern)) programs.push_back(name);
    return programs;
}

void FakeDirectoryLister::AddFolder(const std::string& path, std::vector<std::string> programs) {
    std::sort(programs.begin(), programs.end());
    ProgramsOf[path] = std::move(programs);
    FoldersOf.try_emplace(path);
    if (path == "/") return;
    const std::size_t slash = path.find_last_of('/');
    const std::string parent = slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = path.substr(slash + 1);
    if (!FoldersOf.contains(parent)) AddFolder(parent);
    std::vector<std::string>& siblings = FoldersOf[parent];
    if (std::find(siblings.begin(), siblings.end(), name) == siblings.end()) {
        siblings.push_back(name);
        std::sort(siblings.begin(), siblings.end());
    }
}

Result<> FakeWebPageOpener::OpenWebPage(const std::string& address, const std::string& document) {
    if (!Failure.empty()) return quovel::Failure{Failure};
    Log.push_back({address, document});
    return {};
}

}  // namespace quovel
