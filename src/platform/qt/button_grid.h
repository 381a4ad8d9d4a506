#pragma once
// A large array of command buttons drawn in one widget. Each element keeps what a button of
// its own would have: its place, caption, font, colours, visibility and enabled state, its
// press, move and click events, and its own accessible object with the press action. One
// widget per element costs thousands of widgets for a keyboard of thousands of keys; this
// costs one.

#include <QAccessible>
#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QLine>
#include <QPixmap>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/forms.h"
#include "platform/qt/fill_overlay.h"
#include "platform/qt/front_end.h"

namespace quovel::qt {

class ButtonGrid final : public QWidget {
    Q_OBJECT
  public:
    // More elements than this and an array of command buttons is drawn as a grid.
    static constexpr int kLargestArrayOfWidgets = 256;

    // owner: the renderer to queue when an element changed; it calls Sync.
    ButtonGrid(FrontEnd& toolkit, Renderer& owner, ControlArray& array, QWidget* parent);
    ~ButtonGrid() override;

    // Takes the changes of the elements that reported any, and, when elementsChanged (or
    // an element went away), the elements created and removed; repaints what they touched.
    void Sync(bool elementsChanged = true);
    // The array is going away: let go of its elements.
    void Forget();

    // The elements, as accessible children: their count, and the element of each.
    int ElementCount() const { return static_cast<int>(m_order.size()); }
    int ElementAt(int child) const { return m_order[static_cast<std::size_t>(child)]; }
    int ChildOf(int index) const;
    // The element under a point of the widget, -1 for none; the topmost where keys overlap.
    int IndexAt(QPoint point) const;
    bool Exists(int index) const;
    QRect RectOf(int index) const;
    QString NameOf(int index) const;
    bool VisibleAt(int index) const;
    bool EnabledAt(int index) const;
    bool DownAt(int index) const { return index == m_pressed && m_pressedInside; }
    // The accessible object of an element, made when first asked for.
    QAccessibleInterface* AccessibleOf(int index);
    // The accessibility bus's press action: a click of the element.
    void Press(int index);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    struct Cell;
    friend struct Cell;

    void Changed(int index);
    void Gone(int index);
    void Release(int index);
    void Take(Cell& cell, std::uint32_t changes);
    void Damage(const QRect& rect);
    // Starts (or, with 0, ends) an element's fill; true when the fill it showed before was
    // painted on the grid, which a repaint must then take away.
    bool StartFill(Cell& cell, int milliseconds);
    // The overlay no longer shows the fill of the element it showed, if any: painted here.
    void EndOverlay(bool paintTheFill);
    void RiseFills();
    void ScheduleRise();
    // How far into its interval the element's fill shows now.
    std::int64_t ShownAt(const Cell& cell) const;
    const QFont& FontFor(const FontModel& font);
    void DrawKey(QPainter& painter, const Cell& cell, bool down) const;
    void DrawFill(QPainter& painter, const Cell& cell) const;
    void DrawCaption(QPainter& painter, const Cell& cell, bool down) const;
    // A caption drawn over the flat middle of its key's face, size big.
    const QPixmap& CaptionPicture(const Cell& cell, QSize size, const QColor& text,
                                  const QColor& face) const;
    static bool Drawn(const Cell& cell);
    static bool Bevelled(const QRect& rect);
    // Whether another drawn key's place meets this one's; true when the places index is
    // of no use.
    bool OverlapsAnother(const Cell& cell) const;
    // The pointer is now over element index (-1: none): the element it was over hears
    // that the pointer left it.
    void PointerOver(int index);
    QPointF InTwips(const Cell& cell, QPointF point) const;
    template <class Handler>
    void Run(int index, Handler handler);
    void SyncElements(int count);
    // The elements whose place may meet a rectangle, ascending: all of them when the
    // places index is of no use.
    void Candidates(const QRect& rect, std::vector<int>& out) const;
    void BuildPlaces() const;
    // The elements of one bucket of the places index.
    std::pair<const int*, const int*> Bucket(int column, int row) const;

    FrontEnd& m_toolkit;
    Renderer& m_owner;
    ControlArray* m_array;
    std::vector<std::unique_ptr<Cell>> m_cells;
    std::vector<int> m_order;  // the indexes of the elements that exist, ascending
    std::vector<int> m_dirty;
    bool m_structureChanged = true;
    std::map<std::pair<float, bool>, QFont> m_fonts;
    QRegion m_damage;
    int m_damagedRects = 0;
    bool m_damageAll = false;
    int m_pressed = -1;
    int m_pointerOver = -1;
    bool m_pressedInside = false;
    // The elements whose progress fill is rising, and the timer of the next rise of any.
    std::vector<int> m_filling;
    QElapsedTimer m_clock;
    QTimer m_rise;
    // Where the window system keeps pictures, one element's fill (the latest started) is
    // shown by a window laid over it instead of by repaints of the grid.
    FillOverlay m_overlay;
    int m_overlaid = -1;

    // Where the elements lie: the area they cover cut into equal buckets, each listing the
    // elements whose place meets it, ascending. Built again on first use after a place
    // changed; left unused (every element tried) when places overlap too much for it.
    struct Places {
        bool Stale = true;
        bool Usable = false;
        QPoint Origin;
        int BucketWidth = 1, BucketHeight = 1, Columns = 0, Rows = 0;
        std::vector<int> Starts;  // Columns x Rows + 1 offsets into Elements
        std::vector<int> Elements;
    };
    mutable Places m_places;
    // Kept between paints, so that a paint allocates nothing.
    std::vector<int> m_candidates, m_alone, m_overlapping;
    std::vector<std::pair<Colour, std::vector<QRect>>> m_faces;
    std::vector<QRect> m_frames;
    std::vector<QLine> m_lightLines, m_darkLines;
    // The pictures of captions, by caption, font, size, colours and pixel ratio.
    struct CaptionKey {
        QString Text;
        const QFont* Font;
        QSize Size;
        QRgb Ink;
        QRgb Face;
        qreal Ratio;
        bool operator==(const CaptionKey&) const = default;
    };
    struct CaptionKeyHash {
        std::size_t operator()(const CaptionKey& key) const;
    };
    mutable std::unordered_map<CaptionKey, QPixmap, CaptionKeyHash> m_captions;
    mutable qsizetype m_captionBytes = 0;
};

}  // namespace quovel::qt
