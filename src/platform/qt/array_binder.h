#pragma once
// A control array of the model: its elements rendered one widget each by the binder of the
// array's kind, or, for a large array of command buttons, drawn together in one ButtonGrid.

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/forms.h"
#include "platform/qt/front_end.h"

namespace quovel::qt {

class ButtonGrid;
class ControlBinder;

// The elements of a control array, each rendered by the binder of the array's kind; a
// large array of command buttons is drawn in one widget instead (ButtonGrid). Its widgets
// lie below the form's single controls (the scanning highlight), those made later too.
class ArrayBinder final : public Renderer {
  public:
    // area: the form's inner area, which the elements' widgets are children of.
    ArrayBinder(FrontEnd& toolkit, QWidget& area, ControlArray& array);
    ~ArrayBinder() override;
    void Render() override;
    void ModelGone() override;
    // The widget of an element; null for one drawn in the grid.
    QWidget* WidgetOf(int index) const;
    // The widget drawing the whole array, while it is drawn as one.
    ButtonGrid* Grid() const;

  private:
    void DropGrid();
    // Puts widgets made after the form was built below its single controls, in order.
    void StackBelowSingleControls(const std::vector<QWidget*>& made);

    QPointer<QWidget> m_area;
    ControlArray* m_array;
    std::vector<std::unique_ptr<ControlBinder>> m_elements;
    QPointer<ButtonGrid> m_grid;
};

}  // namespace quovel::qt
