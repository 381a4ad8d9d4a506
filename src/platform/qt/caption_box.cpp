#include "platform/qt/caption_box.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextOption>
#include <algorithm>

namespace quovel::qt {
namespace {

// Past this many captions laid out the box starts again: a custom keyboard may hold many.
constexpr std::size_t kMostLayouts = 512;

// The caption as a read-only text, which is what a reader knew of the text box the
// highlight used to be.
class CaptionBoxAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit CaptionBoxAccessible(CaptionBox* box)
        : QAccessibleWidget(box, QAccessible::EditableText) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        return state;
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return Caption();
        return QAccessibleWidget::text(kind);
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        const QString caption = Caption();
        start = std::clamp<int>(start, 0, static_cast<int>(caption.size()));
        end = end < 0 ? static_cast<int>(caption.size())
                      : std::clamp<int>(end, start, static_cast<int>(caption.size()));
        return caption.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(Caption().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

  private:
    QString Caption() const { return static_cast<const CaptionBox*>(widget())->Caption(); }
};

QAccessibleInterface* CaptionBoxFactory(const QString&, QObject* object) {
    if (auto* box = dynamic_cast<CaptionBox*>(object)) return new CaptionBoxAccessible(box);
    return nullptr;
}

}  // namespace

CaptionBox::CaptionBox(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Sunken);
    setLineWidth(1);
    // Every pixel is painted: the frame, and the inside in the box's base colour.
    setAttribute(Qt::WA_OpaquePaintEvent);
    InstallCaptionBoxAccessibility();
}

CaptionBox::~CaptionBox() = default;

void CaptionBox::SetCaption(const QString& caption) {
    if (caption == m_caption) return;
    const QString before = m_caption;
    m_caption = caption;
    update();
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent event(this, 0, before, caption);
        QAccessible::updateAccessibility(&event);
    }
}

const CaptionBox::Layout& CaptionBox::LayoutOf(const QString& caption) {
    // Keys differ in size: each caption is laid out for the box it is shown in.
    const QString key = QString("%1 %2 ").arg(width()).arg(height()) + caption;
    const auto found = m_layouts.find(key);
    if (found != m_layouts.end()) return found->second;
    if (m_layouts.size() >= kMostLayouts) m_layouts.clear();

    // The steps of a read-only text box given the caption as plain text, centred.
    Layout layout;
    layout.Document = std::make_unique<QTextDocument>();
    QTextDocument& document = *layout.Document;
    document.setUndoRedoEnabled(false);
    document.setDefaultFont(font());
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(option);
    document.setPlainText(caption);
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(format);

    // Centred down: the room left over is shared above and below.
    const QRect inside = contentsRect();
    document.setTextWidth(inside.width());
    document.setDocumentMargin(0);
    const qreal room = inside.height() - document.documentLayout()->documentSize().height();
    document.setDocumentMargin(std::max<qreal>(room / 2, 0));
    if (room < 0) {
        // Taller than the box: clipped evenly above and below, as a key clips its caption.
        const int scrollable =
            static_cast<int>(document.documentLayout()->documentSize().height()) - inside.height();
        layout.Scrolled = std::clamp(static_cast<int>(-room / 2), 0, std::max(scrollable, 0));
    }
    return m_layouts.emplace(key, std::move(layout)).first->second;
}

void CaptionBox::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    const QRect inside = contentsRect();
    QPainter painter(this);
    painter.fillRect(inside, palette().brush(QPalette::Base));
    const Layout& layout = LayoutOf(m_caption);
    const QRect clip = inside.intersected(event->rect());
    painter.setClipRect(clip);
    const QPoint origin = inside.topLeft() - QPoint(0, layout.Scrolled);
    painter.translate(origin);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.clip = QRectF(clip.translated(-origin));
    layout.Document->documentLayout()->draw(&painter, context);
}

void CaptionBox::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange) m_layouts.clear();
}

void InstallCaptionBoxAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&CaptionBoxFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace quovel::qt
