#pragma once
// One binder per control kind: it creates the widget, renders every property change the
// model reports, and hands the user's actions back to the control's handlers. No binder
// knows a particular form.

#include <QFont>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/forms.h"
#include "platform/qt/button_grid.h"
#include "platform/qt/qt_toolkit.h"

class QAction;
class QMenu;
class QMenuBar;

namespace quovel::qt {

class FormWindow;

class ControlBinder : public Renderer {
  public:
    // parent: the form's inner area or the widget of the control's frame.
    static std::unique_ptr<ControlBinder> For(QtToolkit& toolkit, Control& control, QWidget* parent,
                                              bool tracksPointer);
    ~ControlBinder() override;

    QWidget* Widget() const { return m_widget; }
    Control* Model() const { return m_control; }
    void Render() override;
    void ModelGone() override;

  protected:
    ControlBinder(QtToolkit& toolkit, Control& control, QWidget* widget);
    // The kind's own properties; the shared ones (place, visibility, enabled, font,
    // colours, accessible name) are rendered by Render.
    virtual void RenderKind(std::uint32_t changes) = 0;
    QFont FontFor(const FontModel& font) const;

    Control* m_control;
    QPointer<QWidget> m_widget;

  private:
    bool m_rendered = false;
};

// The elements of a control array, each rendered by the binder of the array's kind; a
// large array of command buttons is drawn in one widget instead (ButtonGrid).
class ArrayBinder final : public Renderer {
  public:
    ArrayBinder(QtToolkit& toolkit, FormWindow& window, ControlArray& array);
    ~ArrayBinder() override;
    void Render() override;
    void ModelGone() override;
    // The widget of an element; null for one drawn in the grid.
    QWidget* WidgetOf(int index) const;
    // The widget drawing the whole array, while it is drawn as one.
    ButtonGrid* Grid() const { return m_grid; }

  private:
    void DropGrid();

    FormWindow& m_window;
    ControlArray* m_array;
    std::vector<std::unique_ptr<ControlBinder>> m_elements;
    QPointer<ButtonGrid> m_grid;
};

// One menu item as an action of the menu bar or of a submenu.
class MenuBinder final : public Renderer {
  public:
    MenuBinder(QtToolkit& toolkit, MenuItem& item, QMenuBar* bar, QMenu* menu);
    ~MenuBinder() override;
    void Render() override;
    void ModelGone() override { m_item = nullptr; }
    // The submenu of an item with children, to add them to.
    QMenu* Submenu() const { return m_submenu; }

  private:
    MenuItem* m_item;
    QAction* m_action = nullptr;
    QMenu* m_submenu = nullptr;
    QMenuBar* m_bar = nullptr;  // for a plain item of the menu bar itself
};

// What a screen reader says for a caption: no access-key marks, no blanks around it.
QString SpokenCaption(const std::string& caption);

}  // namespace quovel::qt
