#pragma once
// The forms toolkit on Qt 6 Widgets: one top-level window per loaded form of the model,
// message boxes, pending events, the screen, and the end of the program. Every call into
// the core goes through Dispatch (FrontEnd), which renders what the model reported changed
// afterwards.

#include <QPointer>
#include <map>
#include <memory>
#include <vector>

#include "platform/qt/front_end.h"
#include "platform/services.h"
#include "platform/timed_highlight.h"

class QWidget;

namespace quovel::qt {

class DwellEverywhere;
class PlannedSteps;
class FormWindow;
class ScanMarks;
class SwitchReader;

class QtToolkit final : public Toolkit, public FrontEnd {
  public:
    // events may be null: timers that follow window changes then run on their interval.
    // backgrounds may be null: every window is then painted by Qt.
    // highlights may be null: the program then takes every step of the scan itself.
    explicit QtToolkit(WindowEvents* events = nullptr, WindowBackgrounds* backgrounds = nullptr,
                       TimedHighlight* highlights = nullptr);
    ~QtToolkit() override;
    QtToolkit(const QtToolkit&) = delete;
    QtToolkit& operator=(const QtToolkit&) = delete;

    FormWindow* WindowOf(const FormModel& form) const;

    // The keyboard: the first loaded window that never takes the focus.
    QWidget* Keyboard() const;

    MsgAnswer MessageBox(std::string_view text, std::string_view title, MsgButtons buttons,
                         MsgIcon icon) override;
    void ProcessEvents() override;
    void EndProgram(int exitStatus) override;
    ScreenInfo Screen() override;
    TwipsRect WorkArea() override;
    void LoadForm(FormModel& form) override;
    void UnloadForm(FormModel& form) override;
    void ApplyGeometry(FormModel& form, float left, float top, float width, float height) override;
    void ApplyState(FormModel& form, WindowState state) override;
    void ApplyVisible(FormModel& form, bool visible) override;
    void SetTopmost(FormModel& form, bool topmost) override;
    WindowHandle Handle(const FormModel& form) override;
    void Refresh(FormModel& form) override;
    void SetFocus(Control& control) override;
    void SetDwellEverywhere(int milliseconds, bool showProgress) override;
    void ShowScanMark(const ScanMark& mark) override;
    void OpenScanMenu(FormModel& form, const MenuItem* item) override;
    int OpenBoxButtons() override;
    void PressBoxButton(int button) override;
    void ReadSwitch(std::function<void(bool pressed)> receiver) override;
    bool ShowPlannedHighlight(FormModel& form, PlannedHighlight plan) override;
    const ScanMarks& Marks() const { return *m_scanMarks; }

  protected:
    void OutermostHandlerDone() override;

  private:
    std::map<const FormModel*, std::unique_ptr<FormWindow>> m_windows;
    std::vector<const FormModel*> m_loadOrder;
    // Unloaded windows whose deletion waits for the event loop: their binders refer to this
    // toolkit, so none may outlive it.
    std::vector<QPointer<FormWindow>> m_unloaded;
    std::unique_ptr<DwellEverywhere> m_dwellEverywhere;
    std::unique_ptr<ScanMarks> m_scanMarks;
    std::unique_ptr<SwitchReader> m_switch;
    std::unique_ptr<PlannedSteps> m_planned;  // null where the steps cannot be handed over
};

}  // namespace quovel::qt
