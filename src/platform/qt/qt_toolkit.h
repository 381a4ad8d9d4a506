#pragma once
// The forms toolkit on Qt 6 Widgets: one top-level widget per form of the model, message
// boxes, pending events, the screen, and the end of the program. Every call into the core
// goes through Dispatch, which renders the model to the widgets afterwards.

#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <exception>
#include <map>
#include <memory>
#include <vector>

#include "platform/services.h"

class QMessageBox;

namespace quovel {
class QuovelM;
}

namespace quovel::qt {

class QtToolkit;
class QuovelMWindow;

// A top-level window rendering one form: caption, place and size (outer frame in twips),
// window state and the close box. Subclasses add the controls and render them in Sync.
class FormWindow : public QWidget {
    Q_OBJECT
  public:
    FormWindow(QtToolkit& toolkit, FormModel& form);

    FormModel& Form() { return m_form; }
    // Renders the model onto the widgets, touching only what changed since the last time.
    virtual void Sync();

    void ApplyGeometry(float left, float top, float width, float height);
    void ApplyState(WindowState state);
    void ApplyVisible(bool visible);
    void SetTopmost(bool topmost);
    WindowHandle Handle() const;
    // Tells the model where the window is now and how big, as the window manager has it.
    void ReportGeometry();

  protected:
    // Height in pixels above the inner area (a menu bar) for a given inner width.
    virtual int InnerTopHeight(int clientWidth) const;
    // The window state changed through the window manager or the user.
    virtual void StateChanged() {}

    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

    QtToolkit& m_toolkit;
    FormModel& m_form;

  private:
    QMargins FrameMargins() const;
    void GeometryEvent();
    void SettleFrame(bool final);

    std::string m_caption;
    bool m_captionRendered = false;
    bool m_applying = false;
    bool m_reportPending = false;
    bool m_frameKnown = false;
    bool m_hasRequest = false;
    float m_requested[4] = {0, 0, 0, 0};
    QMargins m_marginsUsed;
};

class QtToolkit final : public Toolkit {
  public:
    // events may be null: the tracking tick then runs on its plain interval.
    explicit QtToolkit(WindowEvents* events = nullptr);
    ~QtToolkit() override;
    QtToolkit(const QtToolkit&) = delete;
    QtToolkit& operator=(const QtToolkit&) = delete;

    // Creates the keyboard window for the main form. Call after the form is wired.
    QuovelMWindow& AttachMainWindow(QuovelM& form);
    void AddWindow(FormWindow& window);
    void RemoveWindow(FormWindow& window);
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
        SyncAll();
        if (m_depth == 0) OutermostHandlerDone();
    }
    void SyncAll();
    bool Ended() const { return m_ended; }
    int ExitStatus() const { return m_exitStatus; }
    bool BoxOpen() const { return !m_openBoxes.empty(); }
    WindowEvents* Events() const { return m_events; }

    double TwipsPerPixel() const;
    // The frame margins last seen on a window of ours, or a guess before any was shown.
    QMargins KnownFrameMargins() const { return m_knownMargins; }
    void FrameMarginsSeen(const QMargins& margins) { m_knownMargins = margins; }

    MsgAnswer MessageBox(std::string_view text, std::string_view title, MsgButtons buttons,
                         MsgIcon icon) override;
    void ProcessEvents() override;
    void EndProgram(int exitStatus) override;
    ScreenInfo Screen() override;
    void ApplyGeometry(FormModel& form, float left, float top, float width, float height) override;
    void ApplyState(FormModel& form, WindowState state) override;
    void ApplyVisible(FormModel& form, bool visible) override;
    void SetTopmost(FormModel& form, bool topmost) override;
    WindowHandle Handle(const FormModel& form) override;
    void Refresh(FormModel& form) override;
    void SetFocus(TextBoxModel& box) override;
    void SetFocus(ButtonArray& buttons, int index) override;

  private:
    void HandlerFailed();
    void OutermostHandlerDone();

    WindowEvents* m_events;
    std::unique_ptr<QuovelMWindow> m_main;
    std::map<const FormModel*, FormWindow*> m_windows;
    std::vector<QPointer<QMessageBox>> m_openBoxes;
    QMargins m_knownMargins;
    int m_depth = 0;
    bool m_syncing = false;
    bool m_ended = false;
    int m_exitStatus = 0;
};

}  // namespace quovel::qt
