#include "platform/qt/caption_box.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>

namespace quovel::qt {
namespace {

// Past this many captions drawn, or this many bytes of their pictures, the box starts again:
// a custom keyboard may hold many keys, and a row highlight is as wide as the keyboard.
constexpr std::size_t kMostPictures = 512;
constexpr qsizetype kMostPictureBytes = 16 << 20;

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

const QPixmap& CaptionBox::PictureOf(const QString& caption) {
    // Keys differ in size: each caption is drawn for the box it is shown in.
    const QString key = QString("%1 %2 ").arg(width()).arg(height()) + caption;
    const auto found = m_pictures.find(key);
    if (found != m_pictures.end()) return found->second;
    if (m_pictures.size() >= kMostPictures || m_pictureBytes >= kMostPictureBytes) {
        m_pictures.clear();
        m_pictureBytes = 0;
    }
    QPixmap picture = Draw(caption);
    m_pictureBytes += static_cast<qsizetype>(picture.width()) * picture.height() * 4;
    return m_pictures.emplace(key, std::move(picture)).first->second;
}

QPixmap CaptionBox::Draw(const QString& caption) {
    // The steps of a read-only text box given the caption as plain text, centred.
    QTextDocument document;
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
    int scrolled = 0;
    if (room < 0) {
        // Taller than the box: clipped evenly above and below, as a key clips its caption.
        const int scrollable =
            static_cast<int>(document.documentLayout()->documentSize().height()) - inside.height();
        scrolled = std::clamp(static_cast<int>(-room / 2), 0, std::max(scrollable, 0));
    }

    // Every pixel is drawn, as on the screen: the frame, the base, the caption over it.
    const qreal ratio = devicePixelRatioF();
    QPixmap picture(size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(palette().color(QPalette::Base));
    QPainter painter(&picture);
    drawFrame(&painter);
    painter.fillRect(inside, palette().brush(QPalette::Base));
    painter.setClipRect(inside);
    const QPoint origin = inside.topLeft() - QPoint(0, scrolled);
    painter.translate(origin);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.clip = QRectF(inside.translated(-origin));
    document.documentLayout()->draw(&painter, context);
    return picture;
}

void CaptionBox::paintEvent(QPaintEvent*) {
    // The painter is clipped to what needs painting: only that much is copied.
    QPainter(this).drawPixmap(0, 0, PictureOf(m_caption));
}

void CaptionBox::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::PaletteChange:
        case QEvent::StyleChange:
        case QEvent::EnabledChange:
            m_pictures.clear();
            m_pictureBytes = 0;
            break;
        default:
            break;
    }
}

void InstallCaptionBoxAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&CaptionBoxFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace quovel::qt
