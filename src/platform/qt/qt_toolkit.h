#pragma once
// The forms toolkit on Qt 6 Widgets: one top-level window per loaded form of the model,
// message boxes, pending events, the screen, and the end of the program. Every call into
// the core goes through Dispatch, which renders what the model reported changed afterwards.

#include <QMargins>
#include <QPointer>
#include <exception>
#include <map>
#include <memory>
#include <vector>

#include "platform/services.h"

class QMessageBox;
class QWidget;

namespace quovel::qt {

class FormWindow;

// A binder of the model that renders its object's changes when the toolkit flushes them.
class Renderer : public ModelObserver {
  public:
    explicit Renderer(class QtToolkit& toolkit) : m_toolkit(toolkit) {}
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    void ModelChanged() override;
    virtual void Render() = 0;

  protected:
    QtToolkit& m_toolkit;

  private:
    friend class QtToolkit;
    bool m_queued = false;
};

class QtToolkit final : public Toolkit {
  public:
    // events may be null: timers that follow window changes then run on their interval.
    explicit QtToolkit(WindowEvents* events = nullptr);
    ~QtToolkit() override;
    QtToolkit(const QtToolkit&) = delete;
    QtToolkit& operator=(const QtToolkit&) = delete;

    FormWindow* WindowOf(const FormModel& form) const;

    // Runs one handler of the core, unless the program has ended, then renders the model.
    template <class Handler>
    void Dispatch(Handler&& handler) {
        if (m_ended) return;
        ++m_depth;
        try {
            handler();
        } catch (const std::exception&) {
            HandlerFailed();
        }
        --m_depth;
        if (m_ended) return;
        RenderPending();
        if (m_depth == 0) OutermostHandlerDone();
    }
    // Renders every change the model has reported since the last time.
    void RenderPending();
    void Queue(Renderer& renderer);
    void Unqueue(Renderer& renderer);
    // The renderer goes away: not queued, and not rendered in the round under way.
    void Forget(Renderer& renderer);

    bool Ended() const { return m_ended; }
    int ExitStatus() const { return m_exitStatus; }
    bool BoxOpen() const { return !m_openBoxes.empty(); }
    WindowEvents* Events() const { return m_events; }

    double TwipsPerPixel() const;
    // The frame margins last seen on a window of ours, or a guess before any was shown.
    QMargins KnownFrameMargins() const { return m_knownMargins; }
    void FrameMarginsSeen(const QMargins& margins) { m_knownMargins = margins; }
    // The keyboard: the first loaded window that never takes the focus.
    QWidget* Keyboard() const;

    MsgAnswer MessageBox(std::string_view text, std::string_view title, MsgButtons buttons,
                         MsgIcon icon) override;
    void ProcessEvents() override;
    void EndProgram(int exitStatus) override;
    ScreenInfo Screen() override;
    void LoadForm(FormModel& form) override;
    void UnloadForm(FormModel& form) override;
    void ApplyGeometry(FormModel& form, float left, float top, float width, float height) override;
    void ApplyState(FormModel& form, WindowState state) override;
    void ApplyVisible(FormModel& form, bool visible) override;
    void SetTopmost(FormModel& form, bool topmost) override;
    WindowHandle Handle(const FormModel& form) override;
    void Refresh(FormModel& form) override;
    void SetFocus(Control& control) override;

  private:
    void HandlerFailed();
    void OutermostHandlerDone();

    WindowEvents* m_events;
    std::map<const FormModel*, std::unique_ptr<FormWindow>> m_windows;
    std::vector<const FormModel*> m_loadOrder;
    std::vector<Renderer*> m_pending;
    std::vector<Renderer*> m_round;  // being rendered now
    std::vector<QPointer<QMessageBox>> m_openBoxes;
    QMargins m_knownMargins;
    int m_depth = 0;
    int m_exitStatus = 0;
    bool m_rendering = false;
    bool m_ended = false;
};

}  // namespace quovel::qt
