#include "platform/qt/button_grid.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <optional>

#include "platform/qt/accessibility.h"
#include "platform/qt/conversions.h"
#include "platform/qt/twips.h"

namespace quovel::qt {

namespace {

// Past this many changed keys one repaint of the whole grid is cheaper than a region.
constexpr int kMostDamagedRects = 64;
// Keys smaller than this, in pixels, are drawn as a plain face without bevel or caption.
constexpr int kSmallestBevelledKey = 4;

// One element of the grid as the accessibility bus sees it: a push button with the press
// action, placed where the element is drawn.
class KeyAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    KeyAccessible(ButtonGrid* grid, int index) : m_grid(grid), m_index(index) {}

    bool isValid() const override { return m_grid && m_grid->Exists(m_index); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return m_grid ? QAccessible::queryAccessibleInterface(m_grid.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && isValid() ? m_grid->NameOf(m_index) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect local = m_grid->RectOf(m_index);
        return QRect(m_grid->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const bool shown = m_grid->VisibleAt(m_index) && m_grid->isVisible();
        state.invisible = !shown;
        state.offscreen = !shown;
        state.disabled = !m_grid->EnabledAt(m_index);
        state.pressed = m_grid->DownAt(m_index);
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && isValid()) m_grid->Press(m_index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    int Index() const { return m_index; }

  private:
    QPointer<ButtonGrid> m_grid;
    int m_index;
};

// The grid's own accessible object, whose children are its elements.
class GridAccessible final : public QAccessibleWidget {
  public:
    explicit GridAccessible(ButtonGrid* grid) : QAccessibleWidget(grid, QAccessible::Pane) {}

    int childCount() const override { return Grid()->ElementCount(); }
    QAccessibleInterface* child(int child) const override {
        if (child < 0 || child >= Grid()->ElementCount()) return nullptr;
        return Grid()->AccessibleOf(Grid()->ElementAt(child));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* key = dynamic_cast<const KeyAccessible*>(child);
        return key ? Grid()->ChildOf(key->Index()) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const int index = Grid()->IndexAt(Grid()->mapFromGlobal(QPoint(x, y)));
        return index >= 0 ? Grid()->AccessibleOf(index) : nullptr;
    }

  private:
    ButtonGrid* Grid() const { return static_cast<ButtonGrid*>(widget()); }
};

QAccessibleInterface* GridFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(ButtonGrid::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new GridAccessible(static_cast<ButtonGrid*>(object));
    return nullptr;
}

}  // namespace

struct ButtonGrid::Cell final : ModelObserver {
    Cell(ButtonGrid& grid, int index, Control& model) : Grid(grid), Index(index), Model(&model) {}
    void ModelChanged() override { Grid.Changed(Index); }
    void ModelGone() override { Grid.Gone(Index); }

    ButtonGrid& Grid;
    int Index;
    Control* Model;
    QRect Rect;
    QString Text;
    const QFont* Font = nullptr;
    Colour Fore = kToolkitColour, Back = kToolkitColour;
    QAccessible::Id AccessibleId = 0;
    bool Visible = false;
    bool Enabled = true;
    bool Dirty = false;
};

ButtonGrid::ButtonGrid(FrontEnd& toolkit, Renderer& owner, ControlArray& array, QWidget* parent)
    : QWidget(parent), m_toolkit(toolkit), m_owner(owner), m_array(&array) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&GridFactory);
        return true;
    }();
    (void)factoryInstalled;
    setFocusPolicy(Qt::NoFocus);
    // Moves over no element go on to the form below, which may follow the pointer too.
    setMouseTracking(true);
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
    show();
}

ButtonGrid::~ButtonGrid() {
    Forget();
}

void ButtonGrid::Forget() {
    for (std::size_t i = 0; i < m_cells.size(); ++i) Release(static_cast<int>(i));
    m_cells.clear();
    m_order.clear();
    m_dirty.clear();
    m_array = nullptr;
    m_pressed = -1;
}

void ButtonGrid::Release(int index) {
    std::unique_ptr<Cell>& cell = m_cells[static_cast<std::size_t>(index)];
    if (!cell) return;
    if (cell->Model) cell->Model->SetObserver(nullptr);
    if (cell->AccessibleId != 0) QAccessible::deleteAccessibleInterface(cell->AccessibleId);
    if (cell->Visible) Damage(cell->Rect);
    if (m_pressed == index) m_pressed = -1;
    cell.reset();
    m_structureChanged = true;
}

void ButtonGrid::Changed(int index) {
    Cell& cell = *m_cells[static_cast<std::size_t>(index)];
    if (!cell.Dirty) {
        cell.Dirty = true;
        m_dirty.push_back(index);
    }
    m_toolkit.Queue(m_owner);
}

void ButtonGrid::Gone(int index) {
    // The element is being destroyed: it is only forgotten here, never touched.
    Cell& cell = *m_cells[static_cast<std::size_t>(index)];
    cell.Model = nullptr;
    Changed(index);
}

void ButtonGrid::Sync() {
    if (!m_array) return;
    const int count = m_array->UpperBound();
    for (int i = count; i < static_cast<int>(m_cells.size()); ++i) Release(i);
    if (static_cast<int>(m_cells.size()) > count) m_cells.resize(static_cast<std::size_t>(count));
    m_cells.resize(static_cast<std::size_t>(count));

    for (int i = 0; i < count; ++i) {
        Control* element = m_array->Element(i);
        std::unique_ptr<Cell>& cell = m_cells[static_cast<std::size_t>(i)];
        if (cell && cell->Model != element) Release(i);
        if (element && !cell) {
            cell = std::make_unique<Cell>(*this, i, *element);
            element->SetObserver(cell.get());
            (void)element->TakeChanges();
            Take(*cell, changed::All);
            m_structureChanged = true;
        }
    }
    for (int index : m_dirty) {
        if (index >= count || !m_cells[static_cast<std::size_t>(index)]) continue;
        Cell& cell = *m_cells[static_cast<std::size_t>(index)];
        cell.Dirty = false;
        if (cell.Model) Take(cell, cell.Model->TakeChanges());
    }
    m_dirty.clear();

    if (m_structureChanged) {
        m_structureChanged = false;
        m_order.clear();
        for (int i = 0; i < count; ++i)
            if (m_cells[static_cast<std::size_t>(i)]) m_order.push_back(i);
        if (QAccessible::isActive()) {
            QAccessibleEvent reorder(this, QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&reorder);
        }
    }
    if (m_damageAll)
        update();
    else if (!m_damage.isEmpty())
        update(m_damage);
    m_damage = QRegion();
    m_damagedRects = 0;
    m_damageAll = false;
}

void ButtonGrid::Take(Cell& cell, std::uint32_t changes) {
    const ControlDesign& p = cell.Model->Properties();
    const bool wasVisible = cell.Visible;
    const QRect before = cell.Rect;
    bool nameChanged = false;
    if (changes & (changed::Caption | changed::Accessible)) {
        const QString text = FromUtf8(p.Caption);
        nameChanged = text != cell.Text || (changes & changed::Accessible);
        cell.Text = text;
    }
    if (changes & changed::Geometry) {
        const PixelRect rect =
            ToPixelRect(p.Left, p.Top, p.Width, p.Height, m_toolkit.TwipsPerPixel());
        cell.Rect = QRect(rect.X, rect.Y, rect.Width, rect.Height);
    }
    if (changes & changed::Visible) cell.Visible = p.Visible;
    if (changes & changed::Enabled) cell.Enabled = p.Enabled;
    if (changes & changed::Font) cell.Font = &FontFor(p.Font);
    if (changes & changed::Colours) {
        cell.Fore = p.ForeColor;
        cell.Back = p.BackColor;
    }
    if (wasVisible) Damage(before);
    if (cell.Visible) Damage(cell.Rect);

    if (cell.AccessibleId == 0 || !QAccessible::isActive()) return;
    QAccessibleInterface* key = QAccessible::accessibleInterface(cell.AccessibleId);
    if (nameChanged) {
        QAccessibleEvent event(key, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    if (wasVisible != cell.Visible) {
        QAccessibleEvent event(key,
                               cell.Visible ? QAccessible::ObjectShow : QAccessible::ObjectHide);
        QAccessible::updateAccessibility(&event);
    }
    if (before != cell.Rect) {
        QAccessibleEvent event(key, QAccessible::LocationChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void ButtonGrid::Damage(const QRect& rect) {
    if (m_damageAll || rect.isEmpty()) return;
    if (++m_damagedRects > kMostDamagedRects) {
        m_damageAll = true;
        return;
    }
    m_damage += rect;
}

const QFont& ButtonGrid::FontFor(const FontModel& font) {
    const auto key = std::make_pair(font.Size, font.Bold);
    auto found = m_fonts.find(key);
    if (found == m_fonts.end()) found = m_fonts.emplace(key, FontOf(font)).first;
    return found->second;
}

int ButtonGrid::ChildOf(int index) const {
    const auto found = std::lower_bound(m_order.begin(), m_order.end(), index);
    return found != m_order.end() && *found == index ? static_cast<int>(found - m_order.begin())
                                                     : -1;
}

bool ButtonGrid::Exists(int index) const {
    return index >= 0 && index < static_cast<int>(m_cells.size()) &&
           m_cells[static_cast<std::size_t>(index)] &&
           m_cells[static_cast<std::size_t>(index)]->Model;
}

QRect ButtonGrid::RectOf(int index) const {
    return Exists(index) ? m_cells[static_cast<std::size_t>(index)]->Rect : QRect();
}

QString ButtonGrid::NameOf(int index) const {
    if (!Exists(index)) return {};
    return AccessibleNameOf(m_cells[static_cast<std::size_t>(index)]->Model->Properties(), m_array);
}

bool ButtonGrid::VisibleAt(int index) const {
    return Exists(index) && m_cells[static_cast<std::size_t>(index)]->Visible;
}

bool ButtonGrid::EnabledAt(int index) const {
    return Exists(index) && m_cells[static_cast<std::size_t>(index)]->Enabled;
}

QAccessibleInterface* ButtonGrid::AccessibleOf(int index) {
    if (!Exists(index)) return nullptr;
    Cell& cell = *m_cells[static_cast<std::size_t>(index)];
    if (cell.AccessibleId == 0)
        cell.AccessibleId =
            QAccessible::registerAccessibleInterface(new KeyAccessible(this, index));
    return QAccessible::accessibleInterface(cell.AccessibleId);
}

int ButtonGrid::IndexAt(QPoint point) const {
    // Later elements lie above earlier ones, as widgets created after them would.
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
        const Cell& cell = *m_cells[static_cast<std::size_t>(*it)];
        if (cell.Model && cell.Visible && cell.Enabled && cell.Rect.contains(point)) return *it;
    }
    return -1;
}

template <class Handler>
void ButtonGrid::Run(int index, Handler handler) {
    const QPointer<ButtonGrid> alive(this);
    m_toolkit.Dispatch([&] {
        // The element may have gone while earlier handlers ran.
        if (alive && Exists(index)) handler(*m_cells[static_cast<std::size_t>(index)]->Model);
    });
}

void ButtonGrid::Press(int index) {
    Run(index, [](Control& element) { RunStored(element.OnClick); });
}

QPointF ButtonGrid::InTwips(const Cell& cell, QPointF point) const {
    return (point - QPointF(cell.Rect.topLeft())) * m_toolkit.TwipsPerPixel();
}

bool ButtonGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void ButtonGrid::mousePressEvent(QMouseEvent* event) {
    const int index = IndexAt(event->position().toPoint());
    if (index < 0) {
        event->ignore();
        return;
    }
    const QPointF at = InTwips(*m_cells[static_cast<std::size_t>(index)], event->position());
    if (event->button() == Qt::LeftButton) {
        m_pressed = index;
        m_pressedInside = true;
        update(RectOf(index));
    }
    if (const std::optional<MouseButton> button = ButtonOf(event->button()))
        Run(index, [&](Control& element) {
            RunStored(element.OnMouseDown, *button, static_cast<float>(at.x()),
                      static_cast<float>(at.y()));
        });
    event->accept();
}

void ButtonGrid::mouseMoveEvent(QMouseEvent* event) {
    // While the left button is down the pressed element has the pointer, as a pressed
    // button keeps it; otherwise the element under the pointer.
    const QPoint point = event->position().toPoint();
    const int index = m_pressed >= 0 && Exists(m_pressed) ? m_pressed : IndexAt(point);
    if (index < 0) {
        event->ignore();
        return;
    }
    const Cell& cell = *m_cells[static_cast<std::size_t>(index)];
    if (index == m_pressed && cell.Rect.contains(point) != m_pressedInside) {
        m_pressedInside = !m_pressedInside;
        update(cell.Rect);
    }
    const QPointF at = InTwips(cell, event->position());
    Run(index, [&](Control& element) {
        RunStored(element.OnMouseMove, static_cast<float>(at.x()), static_cast<float>(at.y()));
    });
    event->accept();
}

void ButtonGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_pressed < 0) {
        event->ignore();
        return;
    }
    const int index = m_pressed;
    m_pressed = -1;
    const bool click = Exists(index) && RectOf(index).contains(event->position().toPoint());
    update(RectOf(index));
    // The key fires at once; its picture as released comes with the next paint.
    if (click) Press(index);
    event->accept();
}

void ButtonGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    const QFont* font = nullptr;
    for (int index : m_order) {
        const Cell& cell = *m_cells[static_cast<std::size_t>(index)];
        if (!cell.Model || !cell.Visible || cell.Rect.isEmpty() || !area.intersects(cell.Rect))
            continue;
        if (cell.Font && cell.Font != font) {
            font = cell.Font;
            painter.setFont(*font);
        }
        DrawKey(painter, cell, DownAt(index));
    }
}

void ButtonGrid::DrawKey(QPainter& painter, const Cell& cell, bool down) const {
    const QPalette& colours = palette();
    const QColor face = cell.Back != kToolkitColour ? FromRgb(cell.Back) : colours.button().color();
    const QRect& r = cell.Rect;
    if (r.width() < kSmallestBevelledKey || r.height() < kSmallestBevelledKey) {
        painter.fillRect(r, face);
        return;
    }
    painter.fillRect(r.adjusted(1, 1, -1, -1), down ? face.darker(110) : face);
    const QColor light = down ? colours.dark().color() : colours.light().color();
    const QColor dark = down ? colours.light().color() : colours.dark().color();
    painter.setPen(colours.shadow().color());
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.setPen(light);
    painter.drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
    painter.drawLine(r.left() + 1, r.top() + 1, r.left() + 1, r.bottom() - 1);
    painter.setPen(dark);
    painter.drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
    painter.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1);

    QColor text = cell.Fore != kToolkitColour ? FromRgb(cell.Fore) : colours.buttonText().color();
    if (!cell.Enabled) text = colours.color(QPalette::Disabled, QPalette::ButtonText);
    painter.setPen(text);
    const QRect inner = r.adjusted(2, 2, -2, -2).translated(down ? 1 : 0, down ? 1 : 0);
    painter.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, cell.Text);
}

}  // namespace quovel::qt
