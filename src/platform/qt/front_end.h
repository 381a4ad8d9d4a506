#pragma once
// What every window and binder of the Qt front end shares: the one way into the core
// (Dispatch, which renders what the model reported changed afterwards), the queue of
// renderers, and the screen's scale. The toolkit that owns the windows builds on it.

#include <QMargins>
#include <QPointer>
#include <exception>
#include <functional>
#include <type_traits>
#include <vector>

#include "platform/forms.h"
#include "platform/qt/paint_round_cache.h"

class QMessageBox;

namespace quovel {
class WindowEvents;
class WindowBackgrounds;
}  // namespace quovel

namespace quovel::qt {

class FrontEnd;

// Calls a handler the model stores, if it has one. A copy runs: the handler may unload its
// form, and with it the model object that stores the handler, while it runs.
template <class... Args>
void RunStored(const std::function<void(Args...)>& handler, std::type_identity_t<Args>... args) {
    if (!handler) return;
    const std::function<void(Args...)> run = handler;
    run(args...);
}

// A binder of the model that renders its object's changes when the front end flushes them.
class Renderer : public ModelObserver {
  public:
    explicit Renderer(FrontEnd& frontEnd) : m_toolkit(frontEnd) {}
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    void ModelChanged() override;
    virtual void Render() = 0;

  protected:
    FrontEnd& m_toolkit;

  private:
    friend class FrontEnd;
    bool m_queued = false;
};

class FrontEnd {
  public:
    // events may be null: timers that follow window changes then run on their interval.
    // backgrounds may be null: every window is then painted by Qt.
    explicit FrontEnd(WindowEvents* events, WindowBackgrounds* backgrounds = nullptr);
    virtual ~FrontEnd() = default;
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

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
    // Inside a handler of the core now.
    bool InHandler() const { return m_depth > 0; }
    int ExitStatus() const { return m_exitStatus; }
    bool BoxOpen() const { return !m_openBoxes.empty(); }
    // The message box opened last of those open; null when none is.
    QMessageBox* OpenBox() const;
    WindowEvents* Events() const { return m_events; }
    // Where windows can show kept pictures as their backgrounds; null where they cannot.
    WindowBackgrounds* Backgrounds() const { return m_backgrounds; }

    double TwipsPerPixel() const;
    // The frame margins last seen on a window of ours, or a guess before any was shown.
    QMargins KnownFrameMargins() const { return m_knownMargins; }
    void FrameMarginsSeen(const QMargins& margins) { m_knownMargins = margins; }
    // A timer whose ticks paint again soon: while one runs the style's pictures are kept.
    void WatchPaintingTimer(QTimer& timer) { m_paintRounds.Watch(timer); }

  protected:
    // The outermost handler has returned and its changes are rendered.
    virtual void OutermostHandlerDone() {}
    // No handler runs any more from here on.
    void End(int exitStatus) {
        m_ended = true;
        m_exitStatus = exitStatus;
    }

    std::vector<QPointer<QMessageBox>> m_openBoxes;

  private:
    void HandlerFailed();

    WindowEvents* m_events;
    WindowBackgrounds* m_backgrounds;
    std::vector<Renderer*> m_pending;
    std::vector<Renderer*> m_round;  // being rendered now
    QMargins m_knownMargins;
    PaintRoundCache m_paintRounds;  // no wake-up at rest for the style's pictures
    int m_depth = 0;
    int m_exitStatus = 0;
    bool m_rendering = false;
    bool m_ended = false;
};

}  // namespace quovel::qt
