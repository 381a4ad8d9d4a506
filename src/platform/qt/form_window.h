#pragma once
// The window of any form: caption, border and buttons as the form's design asks, a menu
// bar when it has menus, the inner area with the form's background, click and pointer
// moves, its controls rendered by kind, its control arrays and its timers. Place and size
// are the outer frame in twips.

#include <QColor>
#include <QElapsedTimer>
#include <QMargins>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/qt/front_end.h"

class QMenuBar;

namespace quovel::qt {

class ControlBinder;
class ArrayBinder;
class MenuBinder;
class TimerBinding;

// The inner area below the menu bar; the form's own click and pointer moves land here.
class FormArea final : public QWidget {
  public:
    FormArea(FrontEnd& toolkit, FormModel& form, QWidget* parent);

    void Forget() { m_form = nullptr; }

  protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    bool OnBackground(const QMouseEvent& event) const;

    FrontEnd& m_toolkit;
    FormModel* m_form;
    QColor m_background;  // invalid: the toolkit's own
};

class FormWindow final : public QWidget, public Renderer {
    Q_OBJECT
  public:
    FormWindow(FrontEnd& toolkit, FormModel& form);
    ~FormWindow() override;

    FormModel& Form() { return m_form; }
    // The form is being unloaded: let go of its model at once, the widgets go later.
    void Detach();
    void Render() override;
    void ModelGone() override {}

    void ApplyGeometry(float left, float top, float width, float height);
    void ApplyState(WindowState state);
    void ApplyVisible(bool visible);
    void SetTopmost(bool topmost);
    WindowHandle Handle() const;
    // Tells the model where the window is now and how big, as the window manager has it.
    void ReportGeometry();
    void StopTimers();
    // Keeps the inner area from repainting while a handler lets events run, but not for long.
    void HoldPainting();
    void ReleasePainting();
    void Focus(Control& control);

    // The widget rendering a control or an element of a control array; null when it has
    // none (yet).
    QWidget* WidgetOf(const Control& control) const;
    QWidget* WidgetOf(const ControlArray& array, int index) const;
    // The binding of one of the form's timers; null when it has none.
    TimerBinding* BindingOf(const TimerModel& timer) const;
    QMenuBar* MenuBarWidget() const { return m_menuBar; }
    // The action of a menu item of the form; null when it has none.
    QAction* ActionOf(const MenuItem& item) const;
    QWidget* Area() const { return m_area; }

  protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // Height in pixels above the inner area (the menu bar) for a given inner width.
    int InnerTopHeight(int clientWidth) const;
    QMargins FrameMargins() const;
    void LayOutChildren();
    void GeometryEvent();
    void SettleFrame(bool final);
    void BuildControls();
    // The items of the drop-down menus, which no one sees before the window shows: built
    // at the event loop's first turn after the window was made, or when one opens first.
    void BuildMenuItems();
    void KeepFixedSize();
    bool PressButton(bool byDefault);
    // Asks for the window to become the active one and waits, bounded, until it is.
    void WaitUntilActive();

    FormModel& m_form;
    QMenuBar* m_menuBar = nullptr;
    FormArea* m_area = nullptr;
    std::vector<std::unique_ptr<MenuBinder>> m_menus;
    // The menu bar's items whose drop-downs are still to be filled, with those drop-downs.
    std::vector<std::pair<MenuItem*, QMenu*>> m_unbuiltMenus;
    std::vector<std::unique_ptr<ControlBinder>> m_controls;
    std::vector<std::unique_ptr<ArrayBinder>> m_arrays;
    std::vector<std::unique_ptr<TimerBinding>> m_timers;
    bool m_detached = false;
    bool m_applying = false;
    bool m_reportPending = false;
    bool m_frameKnown = false;
    bool m_hasRequest = false;
    bool m_userSized = false;
    bool m_paintingHeld = false;
    float m_requested[4] = {0, 0, 0, 0};
    QMargins m_marginsUsed;
    QElapsedTimer m_heldSince;
};

}  // namespace quovel::qt
