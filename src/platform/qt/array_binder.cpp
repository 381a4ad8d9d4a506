#include "platform/qt/array_binder.h"

#include "platform/qt/button_grid.h"
#include "platform/qt/control_binders.h"

namespace quovel::qt {
namespace {

// Marks the widgets that draw elements of a control array.
constexpr const char* kArrayElement = "quovelArrayElement";

}  // namespace

ArrayBinder::ArrayBinder(FrontEnd& toolkit, QWidget& area, ControlArray& array)
    : Renderer(toolkit), m_area(&area), m_array(&array) {
    array.SetObserver(this);
    Render();
}

ArrayBinder::~ArrayBinder() {
    if (m_array) m_array->SetObserver(nullptr);
    DropGrid();
}

void ArrayBinder::ModelGone() {
    m_array = nullptr;
    if (m_grid) m_grid->Forget();
}

void ArrayBinder::DropGrid() {
    if (!m_grid) return;
    m_grid->Forget();
    m_grid->hide();
    // The grid may be the widget whose event is running now.
    m_grid->deleteLater();
    m_grid = nullptr;
}

void ArrayBinder::Render() {
    if (!m_array) return;
    const bool elementsChanged = (m_array->TakeChanges() & changed::Elements) != 0;
    const auto count = static_cast<std::size_t>(m_array->UpperBound());
    const bool asGrid = m_array->Kind() == ControlKind::CommandButton &&
                        count > static_cast<std::size_t>(ButtonGrid::kLargestArrayOfWidgets);
    if (asGrid) {
        if (!m_grid) {
            m_elements.clear();
            m_grid = new ButtonGrid(m_toolkit, *this, *m_array, m_area);
            StackBelowSingleControls({m_grid.data()});
        }
        m_grid->Sync(elementsChanged);
        return;
    }
    DropGrid();
    if (m_elements.size() > count) m_elements.resize(count);
    m_elements.resize(count);
    const bool tracksPointer = static_cast<bool>(m_array->OnMouseMove);
    std::vector<QWidget*> made;
    for (std::size_t i = 0; i < count; ++i) {
        Control* element = m_array->Element(static_cast<int>(i));
        std::unique_ptr<ControlBinder>& binder = m_elements[i];
        if (binder && (!binder->Model() || binder->Model() != element)) binder.reset();
        if (element && !binder) {
            binder = ControlBinder::For(m_toolkit, *element, m_area, tracksPointer);
            made.push_back(binder->Widget());
        }
    }
    StackBelowSingleControls(made);
}

void ArrayBinder::StackBelowSingleControls(const std::vector<QWidget*>& made) {
    if (made.empty() || !m_area) return;
    for (QWidget* widget : made) widget->setProperty(kArrayElement, true);
    // The area's children in stacking order, lowest first: the elements of every array,
    // then the single controls; a new widget stands on top until moved under the lowest
    // single control.
    QWidget* lowestSingle = nullptr;
    for (QObject* child : m_area->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->property(kArrayElement).toBool()) {
            lowestSingle = widget;
            break;
        }
    }
    if (!lowestSingle) return;
    for (QWidget* widget : made) widget->stackUnder(lowestSingle);
}

ButtonGrid* ArrayBinder::Grid() const {
    return m_grid;
}

QWidget* ArrayBinder::WidgetOf(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_elements.size()) return nullptr;
    const auto& binder = m_elements[static_cast<std::size_t>(index)];
    return binder && binder->Model() ? binder->Widget() : nullptr;
}

}  // namespace quovel::qt
