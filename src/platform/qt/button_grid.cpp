#include "platform/qt/button_grid.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCursor>
#include <QHashFunctions>
#include <QHideEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <algorithm>
#include <array>
#include <chrono>
#include <optional>

#include "platform/qt/accessibility.h"
#include "platform/qt/conversions.h"
#include "platform/qt/progress_fill.h"
#include "platform/qt/twips.h"
#include "platform/text.h"

namespace quovel::qt {

namespace {

// Past this many changed keys one repaint of the whole grid is cheaper than a region.
constexpr int kMostDamagedRects = 64;
// Keys smaller than this, in pixels, are drawn as a plain face without bevel or caption.
constexpr int kSmallestBevelledKey = 4;
// The places index gives up when the elements fill its buckets this many times over on
// average (keys lying far over each other): then every element is tried.
constexpr int kMostBucketEntriesPerElement = 16;
// The face colours a paint keeps lists for between paints.
constexpr std::size_t kMostFaceColours = 16;
// A paint of more than this share of the buckets tries every element instead.
constexpr int kWholePaintShareDenominator = 4;
// The pictures of captions kept, in bytes: past this they are all drawn afresh.
constexpr qsizetype kMostCaptionBytes = 32 << 20;
constexpr int kCaptionFlags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;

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
    bool Blank = true;  // only blanks, which draw nothing
    const QFont* Font = nullptr;
    Colour Fore = kToolkitColour, Back = kToolkitColour;
    QAccessible::Id AccessibleId = 0;
    bool Visible = false;
    bool Enabled = true;
    bool Dirty = false;
    // The progress fill: the interval it shows (0: none), when it began on the grid's
    // clock, and how far into it the fill shown stands.
    int FillDuration = 0;
    std::int64_t FillStart = 0, FillShownAt = 0;
};

ButtonGrid::ButtonGrid(FrontEnd& toolkit, Renderer& owner, ControlArray& array, QWidget* parent)
    : QWidget(parent),
      m_toolkit(toolkit),
      m_owner(owner),
      m_array(&array),
      m_overlay(toolkit, *this, [this] { EndOverlay(true); }) {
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
    m_clock.start();
    m_rise.setSingleShot(true);
    m_rise.setTimerType(Qt::PreciseTimer);
    toolkit.WatchPaintingTimer(m_rise);
    connect(&m_rise, &QTimer::timeout, this, [this] { RiseFills(); });
    show();
}

ButtonGrid::~ButtonGrid() {
    Forget();
}

void ButtonGrid::Forget() {
    EndOverlay(false);
    for (std::size_t i = 0; i < m_cells.size(); ++i) Release(static_cast<int>(i));
    m_cells.clear();
    m_order.clear();
    m_dirty.clear();
    m_array = nullptr;
    m_pressed = -1;
    m_filling.clear();
    m_rise.stop();
}

void ButtonGrid::Release(int index) {
    std::unique_ptr<Cell>& cell = m_cells[static_cast<std::size_t>(index)];
    if (!cell) return;
    if (cell->Model) cell->Model->SetObserver(nullptr);
    if (cell->AccessibleId != 0) QAccessible::deleteAccessibleInterface(cell->AccessibleId);
    if (cell->Visible) Damage(cell->Rect);
    if (m_overlaid == index) EndOverlay(false);
    if (m_pressed == index) m_pressed = -1;
    cell.reset();
    m_structureChanged = true;
    m_places.Stale = true;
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
    m_structureChanged = true;
    Changed(index);
}

void ButtonGrid::Sync(bool elementsChanged) {
    if (!m_array) return;
    const int count = m_array->UpperBound();
    // Only a change of the array's elements, or one gone, needs the walk over all of them.
    if (elementsChanged || m_structureChanged || static_cast<int>(m_cells.size()) != count)
        SyncElements(count);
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

void ButtonGrid::SyncElements(int count) {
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
}

void ButtonGrid::Take(Cell& cell, std::uint32_t changes) {
    const ControlDesign& p = cell.Model->Properties();
    const bool wasVisible = cell.Visible;
    const QRect before = cell.Rect;
    const bool wasEnabled = cell.Enabled;
    const QFont* fontBefore = cell.Font;
    const Colour foreBefore = cell.Fore, backBefore = cell.Back;
    bool nameChanged = false;
    bool textChanged = false;
    if (changes & (changed::Caption | changed::Accessible)) {
        const QString text = FromUtf8(VisibleText(p.Caption));
        textChanged = text != cell.Text;
        nameChanged = textChanged || (changes & changed::Accessible);
        cell.Text = text;
        cell.Blank = std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
    }
    if (changes & changed::Geometry) {
        const PixelRect rect =
            ToPixelRect(p.Left, p.Top, p.Width, p.Height, m_toolkit.TwipsPerPixel());
        cell.Rect = QRect(rect.X, rect.Y, rect.Width, rect.Height);
        if (cell.Rect != before) m_places.Stale = true;
    }
    if (changes & changed::Visible) cell.Visible = p.Visible;
    if (changes & changed::Enabled) cell.Enabled = p.Enabled;
    if (changes & changed::Font) cell.Font = &FontFor(p.Font);
    if (changes & changed::Colours) {
        cell.Fore = p.ForeColor;
        cell.Back = p.BackColor;
    }
    if (m_overlaid == cell.Index && !cell.Visible) EndOverlay(false);
    // A fill starting shows nothing yet: only a fill painted on the grid before is repainted.
    const bool fillChanged =
        (changes & changed::Progress) != 0 && StartFill(cell, cell.Model->ProgressMilliseconds());
    // Only what changes the key's picture repaints it: a pointer resting on a key reports
    // changes that draw nothing here.
    const bool redrawn = textChanged || before != cell.Rect || wasVisible != cell.Visible ||
                         wasEnabled != cell.Enabled || fontBefore != cell.Font ||
                         foreBefore != cell.Fore || backBefore != cell.Back || fillChanged;
    if (redrawn) {
        if (wasVisible) Damage(before);
        if (cell.Visible) Damage(cell.Rect);
    }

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

std::int64_t ButtonGrid::ShownAt(const Cell& cell) const {
    if (cell.Index != m_overlaid || !m_overlay.RisingByItself()) return cell.FillShownAt;
    return std::min<std::int64_t>(m_clock.elapsed() - cell.FillStart, cell.FillDuration);
}

bool ButtonGrid::StartFill(Cell& cell, int milliseconds) {
    const bool painted = cell.FillDuration > 0 && m_overlaid != cell.Index &&
                         FillHeight(cell.Rect.height(), cell.FillShownAt, cell.FillDuration) > 0;
    if (m_overlaid == cell.Index) EndOverlay(false);
    cell.FillDuration = std::max(milliseconds, 0);
    cell.FillStart = m_clock.elapsed();
    cell.FillShownAt = 0;
    if (cell.FillDuration > 0 &&
        std::find(m_filling.begin(), m_filling.end(), cell.Index) == m_filling.end())
        m_filling.push_back(cell.Index);
    if (cell.FillDuration > 0 && cell.Visible && !cell.Rect.isEmpty()) {
        // The overlay goes to the latest fill; the one it showed before is painted here.
        EndOverlay(true);
        if (m_overlay.Start(cell.Rect)) m_overlaid = cell.Index;
    }
    ScheduleRise();
    return painted;
}

void ButtonGrid::EndOverlay(bool paintTheFill) {
    if (m_overlaid < 0) return;
    const int index = m_overlaid;
    m_overlaid = -1;
    m_overlay.Stop();
    if (!paintTheFill || !Exists(index)) return;
    // Painted from here on as high as it stands now, and raised by the grid's timer again,
    // which left it to the overlay's window system while that raised it.
    Cell& cell = *m_cells[static_cast<std::size_t>(index)];
    cell.FillShownAt =
        std::min<std::int64_t>(m_clock.elapsed() - cell.FillStart, cell.FillDuration);
    update(cell.Rect);
    ScheduleRise();
}

// Paints again only the rows each fill has risen by since it was last painted.
void ButtonGrid::RiseFills() {
    const std::int64_t now = m_clock.elapsed();
    for (int index : m_filling) {
        if (!Exists(index)) continue;
        Cell& cell = *m_cells[static_cast<std::size_t>(index)];
        if (cell.FillDuration <= 0) continue;
        if (index == m_overlaid && m_overlay.RisingByItself()) continue;
        const int height = cell.Rect.height();
        const int before = FillHeight(height, cell.FillShownAt, cell.FillDuration);
        cell.FillShownAt = std::min<std::int64_t>(now - cell.FillStart, cell.FillDuration);
        const int after = FillHeight(height, cell.FillShownAt, cell.FillDuration);
        if (after > before && cell.Visible) {
            if (index == m_overlaid) {
                m_overlay.Rise(after);
                // The picture is taken by now: the rows to come need no wake of ours.
                (void)m_overlay.RiseByItself(std::chrono::nanoseconds(m_clock.nsecsElapsed()) -
                                                 std::chrono::milliseconds(cell.FillStart),
                                             cell.FillDuration);
            } else
                update(cell.Rect.left(), cell.Rect.top() + height - after, cell.Rect.width(),
                       after - before);
        }
    }
    ScheduleRise();
}

void ButtonGrid::ScheduleRise() {
    const std::int64_t now = m_clock.elapsed();
    std::int64_t soonest = -1;
    // Fills that are full, gone or taken away need no more rises.
    std::erase_if(m_filling, [&](int index) {
        if (!Exists(index)) return true;
        const Cell& cell = *m_cells[static_cast<std::size_t>(index)];
        if (cell.FillDuration <= 0) return true;
        if (index == m_overlaid && m_overlay.RisingByItself()) return false;
        const std::int64_t next =
            NextFillChange(cell.Rect.height(), cell.FillShownAt, cell.FillDuration);
        if (next < 0) return true;
        const std::int64_t at = cell.FillStart + next;
        if (soonest < 0 || at < soonest) soonest = at;
        return false;
    });
    if (soonest < 0) {
        m_rise.stop();
        return;
    }
    m_rise.start(static_cast<int>(std::max<std::int64_t>(soonest - now, 0)));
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

void ButtonGrid::BuildPlaces() const {
    Places& places = m_places;
    places.Stale = false;
    places.Usable = false;
    places.Starts.clear();
    places.Elements.clear();
    // The area the elements cover, and their usual size: the buckets are that big, so that
    // on a grid of equal keys a bucket holds a key or two.
    QRect covered;
    long long widths = 0, heights = 0;
    int placed = 0;
    for (int index : m_order) {
        const QRect& rect = m_cells[static_cast<std::size_t>(index)]->Rect;
        if (rect.isEmpty()) continue;
        covered |= rect;
        widths += rect.width();
        heights += rect.height();
        ++placed;
    }
    if (placed == 0) return;
    places.Origin = covered.topLeft();
    places.BucketWidth = std::max(1, static_cast<int>(widths / placed));
    places.BucketHeight = std::max(1, static_cast<int>(heights / placed));
    places.Columns = (covered.width() + places.BucketWidth - 1) / places.BucketWidth;
    places.Rows = (covered.height() + places.BucketHeight - 1) / places.BucketHeight;
    const long long buckets = static_cast<long long>(places.Columns) * places.Rows;
    const long long most = static_cast<long long>(kMostBucketEntriesPerElement) * placed;
    if (buckets > most) return;
    // Which buckets an element's place meets, as column and row ranges.
    const auto span = [&places](const QRect& rect) {
        const QRect at = rect.translated(-places.Origin);
        return std::array<int, 4>{at.left() / places.BucketWidth, at.right() / places.BucketWidth,
                                  at.top() / places.BucketHeight,
                                  at.bottom() / places.BucketHeight};
    };
    std::vector<int> counts(static_cast<std::size_t>(buckets) + 1, 0);
    long long entries = 0;
    for (int index : m_order) {
        const QRect& rect = m_cells[static_cast<std::size_t>(index)]->Rect;
        if (rect.isEmpty()) continue;
        const auto [left, right, top, bottom] = span(rect);
        entries += static_cast<long long>(right - left + 1) * (bottom - top + 1);
        if (entries > most) return;
        for (int row = top; row <= bottom; ++row)
            for (int column = left; column <= right; ++column)
                ++counts[static_cast<std::size_t>(row * places.Columns + column) + 1];
    }
    for (std::size_t i = 1; i < counts.size(); ++i) counts[i] += counts[i - 1];
    places.Starts = counts;
    places.Elements.resize(static_cast<std::size_t>(entries));
    // Filled in ascending order of the elements, so each bucket lists them ascending.
    for (int index : m_order) {
        const QRect& rect = m_cells[static_cast<std::size_t>(index)]->Rect;
        if (rect.isEmpty()) continue;
        const auto [left, right, top, bottom] = span(rect);
        for (int row = top; row <= bottom; ++row)
            for (int column = left; column <= right; ++column)
                places.Elements[static_cast<std::size_t>(
                    counts[static_cast<std::size_t>(row * places.Columns + column)]++)] = index;
    }
    places.Usable = true;
}

std::pair<const int*, const int*> ButtonGrid::Bucket(int column, int row) const {
    const auto bucket = static_cast<std::size_t>(row * m_places.Columns + column);
    const int* elements = m_places.Elements.data();
    return {elements + m_places.Starts[bucket], elements + m_places.Starts[bucket + 1]};
}

void ButtonGrid::Candidates(const QRect& rect, std::vector<int>& out) const {
    out.clear();
    if (m_places.Stale) BuildPlaces();
    const Places& places = m_places;
    const QRect at = rect.translated(-places.Origin);
    const int left = std::max(0, at.left() / places.BucketWidth);
    const int top = std::max(0, at.top() / places.BucketHeight);
    const int right = std::min(places.Columns - 1, at.right() / places.BucketWidth);
    const int bottom = std::min(places.Rows - 1, at.bottom() / places.BucketHeight);
    const long long buckets = static_cast<long long>(right - left + 1) * (bottom - top + 1);
    if (!places.Usable || buckets * kWholePaintShareDenominator >
                              static_cast<long long>(places.Columns) * places.Rows) {
        out = m_order;
        return;
    }
    if (at.right() < 0 || at.bottom() < 0 || left > right || top > bottom) return;
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column) {
            const auto [first, last] = Bucket(column, row);
            out.insert(out.end(), first, last);
        }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

int ButtonGrid::IndexAt(QPoint point) const {
    const auto hit = [this, point](int index) {
        const Cell& cell = *m_cells[static_cast<std::size_t>(index)];
        return cell.Model && cell.Visible && cell.Enabled && cell.Rect.contains(point);
    };
    if (m_places.Stale) BuildPlaces();
    if (!m_places.Usable) {
        // Later elements lie above earlier ones, as widgets created after them would.
        for (auto it = m_order.rbegin(); it != m_order.rend(); ++it)
            if (hit(*it)) return *it;
        return -1;
    }
    const QPoint at = point - m_places.Origin;
    if (at.x() < 0 || at.y() < 0) return -1;
    const int column = at.x() / m_places.BucketWidth;
    const int row = at.y() / m_places.BucketHeight;
    if (column >= m_places.Columns || row >= m_places.Rows) return -1;
    // The bucket lists every element whose place meets it, ascending: the last that holds
    // the point is the topmost.
    const auto [first, last] = Bucket(column, row);
    for (const int* it = last; it != first;)
        if (hit(*--it)) return *it;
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
    PointerOver(index);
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

void ButtonGrid::hideEvent(QHideEvent* event) {
    // Shown again, the grid paints the fill itself.
    EndOverlay(false);
    QWidget::hideEvent(event);
}

void ButtonGrid::leaveEvent(QEvent* event) {
    // A widget shown over the grid (the scanning highlight) takes the pointer without its
    // leaving the key under it; only a pointer outside the grid has left.
    if (!rect().contains(mapFromGlobal(QCursor::pos()))) PointerOver(-1);
    QWidget::leaveEvent(event);
}

void ButtonGrid::PointerOver(int index) {
    const int left = m_pointerOver;
    m_pointerOver = index;
    if (left < 0 || left == index) return;
    Run(left, [](Control& element) {
        if (element.OnMouseLeave) element.OnMouseLeave();
    });
}

void ButtonGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRegion& damaged = event->region();
    if (m_overlaid >= 0 && !m_overlay.TakingPicture()) {
        // The element under the overlay painted again: the overlay's picture follows it.
        const Cell& cell = *m_cells[static_cast<std::size_t>(m_overlaid)];
        if (damaged.intersects(cell.Rect))
            m_overlay.OwnerPainted(
                cell.Rect, FillHeight(cell.Rect.height(), ShownAt(cell), cell.FillDuration));
    }
    // The keys that meet the damaged rectangles, in ascending order, as the stacking is:
    // the painter is clipped to the damage, so the others would change no pixel.
    std::vector<int>& keys = m_candidates;
    std::vector<int> more;
    keys.clear();
    for (const QRect& rect : damaged) {
        Candidates(rect, more);
        if (more.size() == m_order.size()) {
            keys = m_order;
            break;
        }
        keys.insert(keys.end(), more.begin(), more.end());
    }
    if (keys.size() != m_order.size() && damaged.rectCount() > 1) {
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    }
    // Keys that overlap no other key touch only their own pixels, so their frames may be
    // drawn all together, a call per colour; a key that overlaps another is drawn whole
    // afterwards, in ascending order, so that the later one still lies on top.
    std::vector<int>& alone = m_alone;
    std::vector<int>& overlapping = m_overlapping;
    alone.clear();
    overlapping.clear();
    for (int index : keys) {
        const Cell& cell = *m_cells[static_cast<std::size_t>(index)];
        if (!Drawn(cell) || !damaged.intersects(cell.Rect)) continue;
        (DownAt(index) || OverlapsAnother(cell) ? overlapping : alone).push_back(index);
    }
    const QPalette& colours = palette();
    m_frames.clear();
    m_lightLines.clear();
    m_darkLines.clear();
    // The faces by colour: most keys have the toolkit's own.
    for (auto& [colour, rects] : m_faces) rects.clear();
    const auto faceOf = [this](Colour back) -> std::vector<QRect>& {
        for (auto& [colour, rects] : m_faces)
            if (colour == back) return rects;
        return m_faces.emplace_back(back, std::vector<QRect>()).second;
    };
    for (int index : alone) {
        const Cell& cell = *m_cells[static_cast<std::size_t>(index)];
        const QRect& r = cell.Rect;
        std::vector<QRect>& faces = faceOf(cell.Back);
        if (!Bevelled(r)) {
            faces.push_back(r);
            continue;
        }
        faces.push_back(r.adjusted(1, 1, -1, -1));
        m_frames.push_back(r.adjusted(0, 0, -1, -1));
        m_lightLines.emplace_back(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
        m_lightLines.emplace_back(r.left() + 1, r.top() + 1, r.left() + 1, r.bottom() - 1);
        m_darkLines.emplace_back(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
        m_darkLines.emplace_back(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1);
    }
    painter.setPen(Qt::NoPen);
    for (const auto& [colour, rects] : m_faces) {
        if (rects.empty()) continue;
        painter.setBrush(colour != kToolkitColour ? FromRgb(colour) : colours.button().color());
        painter.drawRects(rects.data(), static_cast<int>(rects.size()));
    }
    painter.setBrush(Qt::NoBrush);
    if (m_faces.size() > kMostFaceColours) m_faces.clear();
    if (!m_frames.empty()) {
        painter.setPen(colours.shadow().color());
        painter.drawRects(m_frames.data(), static_cast<int>(m_frames.size()));
        painter.setPen(colours.light().color());
        painter.drawLines(m_lightLines.data(), static_cast<int>(m_lightLines.size()));
        painter.setPen(colours.dark().color());
        painter.drawLines(m_darkLines.data(), static_cast<int>(m_darkLines.size()));
    }
    const QFont* font = nullptr;
    const auto useFont = [&](const Cell& cell) {
        if (cell.Font && cell.Font != font) {
            font = cell.Font;
            painter.setFont(*font);
        }
    };
    for (int index : alone) {
        const Cell& cell = *m_cells[static_cast<std::size_t>(index)];
        if (!Bevelled(cell.Rect)) continue;
        useFont(cell);
        DrawCaption(painter, cell, false);
    }
    // A running dwell's fill lies over its key's caption.
    for (int index : alone) DrawFill(painter, *m_cells[static_cast<std::size_t>(index)]);
    for (int index : overlapping) {
        const Cell& cell = *m_cells[static_cast<std::size_t>(index)];
        useFont(cell);
        DrawKey(painter, cell, DownAt(index));
    }
}

void ButtonGrid::DrawKey(QPainter& painter, const Cell& cell, bool down) const {
    const QPalette& colours = palette();
    const QColor face = cell.Back != kToolkitColour ? FromRgb(cell.Back) : colours.button().color();
    const QRect& r = cell.Rect;
    if (!Bevelled(r)) {
        painter.fillRect(r, face);
        DrawFill(painter, cell);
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

    DrawCaption(painter, cell, down);
    DrawFill(painter, cell);
}

void ButtonGrid::DrawCaption(QPainter& painter, const Cell& cell, bool down) const {
    // Blanks leave no mark: most keys of a keyboard just arranged have nothing else.
    if (cell.Blank) return;
    const QPalette& colours = palette();
    QColor text = cell.Fore != kToolkitColour ? FromRgb(cell.Fore) : colours.buttonText().color();
    if (!cell.Enabled) text = colours.color(QPalette::Disabled, QPalette::ButtonText);
    const QRect& r = cell.Rect;
    const QRect inner = r.adjusted(2, 2, -2, -2).translated(down ? 1 : 0, down ? 1 : 0);
    if (down || !cell.Font) {
        // A pressed key's caption reaches into its bevel: drawn on the key itself.
        painter.setPen(text);
        painter.drawText(inner, kCaptionFlags, cell.Text);
        return;
    }
    // The caption is clipped to the flat middle of the face, so a picture of that middle
    // with the caption drawn in it is the same pixels: each caption is shaped once per font,
    // size and colours, and a paint copies it.
    const QColor face = cell.Back != kToolkitColour ? FromRgb(cell.Back) : colours.button().color();
    painter.drawPixmap(inner.topLeft(), CaptionPicture(cell, inner.size(), text, face));
}

const QPixmap& ButtonGrid::CaptionPicture(const Cell& cell, QSize size, const QColor& text,
                                          const QColor& face) const {
    const qreal ratio = devicePixelRatioF();
    CaptionKey key{cell.Text, cell.Font, size, text.rgba(), face.rgba(), ratio};
    const auto found = m_captions.find(key);
    if (found != m_captions.end()) return found->second;
    if (m_captionBytes >= kMostCaptionBytes) {
        m_captions.clear();
        m_captionBytes = 0;
    }
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(face);
    {
        QPainter painter(&picture);
        painter.setFont(*cell.Font);
        painter.setPen(text);
        painter.drawText(QRect(QPoint(0, 0), size), kCaptionFlags, cell.Text);
    }
    m_captionBytes += static_cast<qsizetype>(picture.width()) * picture.height() * 4;
    return m_captions.emplace(std::move(key), std::move(picture)).first->second;
}

std::size_t ButtonGrid::CaptionKeyHash::operator()(const CaptionKey& key) const {
    return qHashMulti(0, key.Text, key.Font, key.Size.width(), key.Size.height(), key.Ink, key.Face,
                      key.Ratio);
}

// The fill rises from the key's bottom edge over the whole key, as on a key of its own.
void ButtonGrid::DrawFill(QPainter& painter, const Cell& cell) const {
    if (cell.FillDuration <= 0) return;
    const QRect& r = cell.Rect;
    int height = FillHeight(r.height(), ShownAt(cell), cell.FillDuration);
    if (cell.Index == m_overlaid) {
        // The overlay shows it; its picture is of the fill full.
        if (!m_overlay.TakingPicture()) return;
        height = r.height();
    }
    painter.fillRect(QRect(r.left(), r.top() + r.height() - height, r.width(), height),
                     FillColour(palette()));
}

bool ButtonGrid::Drawn(const Cell& cell) {
    return cell.Model && cell.Visible && !cell.Rect.isEmpty();
}

bool ButtonGrid::Bevelled(const QRect& rect) {
    return rect.width() >= kSmallestBevelledKey && rect.height() >= kSmallestBevelledKey;
}

bool ButtonGrid::OverlapsAnother(const Cell& cell) const {
    if (m_places.Stale) BuildPlaces();
    if (!m_places.Usable) return true;
    const QRect at = cell.Rect.translated(-m_places.Origin);
    const int left = std::max(0, at.left() / m_places.BucketWidth);
    const int top = std::max(0, at.top() / m_places.BucketHeight);
    const int right = std::min(m_places.Columns - 1, at.right() / m_places.BucketWidth);
    const int bottom = std::min(m_places.Rows - 1, at.bottom() / m_places.BucketHeight);
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column) {
            const auto [first, last] = Bucket(column, row);
            for (const int* it = first; it != last; ++it) {
                if (*it == cell.Index) continue;
                const Cell& other = *m_cells[static_cast<std::size_t>(*it)];
                if (Drawn(other) && other.Rect.intersects(cell.Rect)) return true;
            }
        }
    return false;
}

}  // namespace quovel::qt
