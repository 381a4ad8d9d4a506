#include "platform/qt/caption_box.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QWindow>
#include <algorithm>

#include "platform/window_backgrounds.h"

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

CaptionBox::~CaptionBox() {
    if (m_overlay != 0) m_backgrounds->DropOverlay(m_overlay);
}

void CaptionBox::SetCaption(const QString& caption) {
    if (caption == m_caption) return;
    const QString before = m_caption;
    m_caption = caption;
    if (m_backgrounds)
        Follow();
    else
        update();
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent event(this, 0, before, caption);
        QAccessible::updateAccessibility(&event);
    }
}

CaptionBox::Picture& CaptionBox::PictureOf(const QString& caption) {
    // Keys differ in size: each caption is drawn for the box it is shown in.
    const QString key = QString("%1 %2 ").arg(width()).arg(height()) + caption;
    const auto found = m_pictures.find(key);
    if (found != m_pictures.end()) return found->second;
    if (m_pictures.size() >= kMostPictures || m_pictureBytes >= kMostPictureBytes) DropPictures();
    QPixmap picture = Draw(caption, size());
    m_pictureBytes += static_cast<qsizetype>(picture.width()) * picture.height() * 4;
    return m_pictures.emplace(key, Picture{std::move(picture)}).first->second;
}

QImage CaptionBox::PictureAt(const QString& caption, QSize size) {
    if (size == this->size()) return PictureOf(caption).Pixels.toImage();
    return Draw(caption, size).toImage();
}

void CaptionBox::DropPictures() {
    ++m_look;
    m_pictures.clear();
    m_pictureBytes = 0;
    m_shown = nullptr;
    // The window system's copies go with them; the window shows the next picture sent.
    if (m_overlay != 0) m_backgrounds->Forget(m_overlay);
}

void CaptionBox::ShowThrough(WindowBackgrounds* backgrounds) {
    if (!backgrounds) {
        PaintItself();
        return;
    }
    m_backgrounds = backgrounds;
    // Qt neither paints the box nor the keys beneath it when it moves: those stay in the
    // keyboard's picture, which is what the window uncovers.
    setAttribute(Qt::WA_DontShowOnScreen);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    WatchAncestors();
    if (isVisible() && parentWidget()) parentWidget()->update(geometry());
    Follow();
}

bool CaptionBox::ShownThrough() const {
    return m_backgrounds != nullptr && m_overlay != 0 && m_shown != nullptr;
}

void CaptionBox::WatchAncestors() {
    // A box moves within the keyboard's window also when the area holding it moves, as the
    // menu bar above takes another line.
    for (QWidget* ancestor = parentWidget(); ancestor && !ancestor->isWindow();
         ancestor = ancestor->parentWidget())
        ancestor->installEventFilter(this);
}

void CaptionBox::Follow() {
    if (!m_backgrounds) return;
    QWidget* top = window();
    QWindow* keyboard = top->windowHandle();
    if (!isVisible() || !keyboard || !keyboard->handle() || width() <= 0 || height() <= 0) {
        if (m_overlay != 0) m_backgrounds->HideOverlay(m_overlay);
        return;
    }
    const auto parent = static_cast<std::uint64_t>(keyboard->winId());
    if (m_overlay == 0 || m_overlayParent != parent) {
        // A keyboard window made anew takes a new overlay; the old one went with the old.
        if (m_overlay != 0) m_backgrounds->DropOverlay(m_overlay);
        for (auto& [key, picture] : m_pictures) picture.Sent = 0;
        m_shown = nullptr;
        m_overlayParent = parent;
        // The keyboard's window exists on the server before the window system, on a
        // connection of its own, names it.
        QGuiApplication::sync();
        m_overlay = m_backgrounds->MakeOverlay(parent);
        if (m_overlay == 0) {
            PaintItself();
            return;
        }
    }
    Picture& picture = PictureOf(m_caption);
    if (&picture != m_shown && !ShowPicture(picture)) {
        PaintItself();
        return;
    }
    // In the window's own pixels, as the picture is drawn.
    const qreal ratio = devicePixelRatioF();
    const QPoint at = mapTo(top, QPoint(0, 0));
    if (!m_backgrounds->PlaceOverlay(m_overlay, qRound(at.x() * ratio), qRound(at.y() * ratio),
                                     picture.Pixels.width(), picture.Pixels.height()))
        PaintItself();
}

bool CaptionBox::ShowPicture(Picture& picture) {
    const std::uint64_t window = m_overlay;
    m_shown = nullptr;
    if (picture.Sent != 0 && m_backgrounds->ShowKept(window, picture.Sent)) {
        m_shown = &picture;
        return true;
    }
    const QImage image = picture.Pixels.toImage().convertToFormat(QImage::Format_RGB32);
    picture.Sent = ++m_lastKey;
    const PixelPicture pixels{reinterpret_cast<const std::uint32_t*>(image.constBits()),
                              image.width(), image.height(),
                              static_cast<int>(image.bytesPerLine() / 4)};
    if (!m_backgrounds->Show(window, picture.Sent, pixels)) {
        picture.Sent = 0;
        return false;
    }
    m_shown = &picture;
    return true;
}

void CaptionBox::PaintItself() {
    if (m_overlay != 0) m_backgrounds->DropOverlay(m_overlay);
    m_overlay = 0;
    m_shown = nullptr;
    const bool wasShownThrough = m_backgrounds != nullptr;
    m_backgrounds = nullptr;
    for (auto& [key, picture] : m_pictures) picture.Sent = 0;
    if (!wasShownThrough) return;
    setAttribute(Qt::WA_DontShowOnScreen, false);
    setAttribute(Qt::WA_NoSystemBackground, false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    update();
}

QPixmap CaptionBox::Draw(const QString& caption, QSize size) {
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
    const QRect inside = QRect(QPoint(0, 0), size).marginsRemoved(contentsMargins());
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
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(palette().color(QPalette::Base));
    QPainter painter(&picture);
    // The frame as drawFrame draws it, for a box of this size.
    QStyleOptionFrame frame;
    initStyleOption(&frame);
    frame.rect = QRect(QPoint(0, 0), size);
    style()->drawControl(QStyle::CE_ShapedFrame, &frame, &painter, this);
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
    // Shown by its window, the box leaves the keys beneath it in the keyboard's picture.
    if (m_backgrounds) return;
    // The painter is clipped to what needs painting: only that much is copied.
    QPainter(this).drawPixmap(0, 0, PictureOf(m_caption).Pixels);
}

bool CaptionBox::event(QEvent* event) {
    const bool handled = QFrame::event(event);
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            Follow();
            break;
        case QEvent::ParentChange:
            WatchAncestors();
            Follow();
            break;
        default:
            break;
    }
    return handled;
}

bool CaptionBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Move) Follow();
    return QFrame::eventFilter(watched, event);
}

void CaptionBox::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::PaletteChange:
        case QEvent::StyleChange:
        case QEvent::EnabledChange:
            DropPictures();
            Follow();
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
