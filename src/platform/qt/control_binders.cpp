#include "platform/qt/control_binders.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHideEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QSvgRenderer>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "platform/qt/accessibility.h"
#include "platform/qt/caption_box.h"
#include "platform/qt/conversions.h"
#include "platform/qt/fill_overlay.h"
#include "platform/qt/progress_fill.h"
#include "platform/qt/twips.h"
#include "platform/text.h"

namespace quovel::qt {
namespace {

Qt::Alignment AlignmentOf(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Centre:
            return Qt::AlignHCenter;
        case TextAlignment::Right:
            return Qt::AlignRight;
        case TextAlignment::Left:
            break;
    }
    return Qt::AlignLeft;
}

// A caption is drawn whole: where the toolkit's font is wider than the design's and the
// wrapped text would overflow its box, it is drawn this much smaller at each try, to no
// less than the smallest share of its size.
constexpr qreal kFitStepPoints = 0.25;
constexpr qreal kSmallestFitShare = 0.6;

QFont FittingFont(QFont font, const QString& text, const QSize& room, int flags) {
    const qreal design = font.pointSizeF();
    if (text.isEmpty() || design <= 0 || room.isEmpty()) return font;
    const qreal smallest = design * kSmallestFitShare;
    for (qreal size = design; size > smallest; size -= kFitStepPoints) {
        font.setPointSizeF(size);
        const QRect needed = QFontMetrics(font).boundingRect(
            QRect(0, 0, room.width(), std::numeric_limits<int>::max() / 2), flags, text);
        if (needed.height() <= room.height() && needed.width() <= room.width()) return font;
    }
    font.setPointSizeF(smallest);
    return font;
}

// The pointer's place on a widget in twips, relative to the widget.
QPointF InTwips(FrontEnd& toolkit, const QMouseEvent& event) {
    const double twipsPerPixel = toolkit.TwipsPerPixel();
    return event.position() * twipsPerPixel;
}

// Runs one of a control's handlers without arguments, while the control is there.
void RunHandler(FrontEnd& toolkit, Control* const& control,
                std::function<void()> Control::*handler) {
    toolkit.Dispatch([&control, handler] {
        if (control) RunStored(control->*handler);
    });
}

// Hands pointer presses and moves to the control's handlers.
template <class Base>
class PointerWidget : public Base {
  public:
    PointerWidget(FrontEnd& toolkit, Control& control, QWidget* parent)
        : Base(parent), m_toolkit(toolkit), m_control(&control) {}
    void Forget() { m_control = nullptr; }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        const std::optional<MouseButton> button = ButtonOf(event->button());
        if (button && m_control && m_control->OnMouseDown) {
            const QPointF at = InTwips(m_toolkit, *event);
            m_toolkit.Dispatch([&] {
                if (m_control)
                    RunStored(m_control->OnMouseDown, *button, static_cast<float>(at.x()),
                              static_cast<float>(at.y()));
            });
        }
        Base::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (m_control && m_control->OnMouseMove) {
            const QPointF at = InTwips(m_toolkit, *event);
            m_toolkit.Dispatch([&] {
                if (m_control)
                    RunStored(m_control->OnMouseMove, static_cast<float>(at.x()),
                              static_cast<float>(at.y()));
            });
        }
        Base::mouseMoveEvent(event);
    }

    void Run(std::function<void()> Control::*handler) { RunHandler(m_toolkit, m_control, handler); }

    FrontEnd& m_toolkit;
    Control* m_control;
};

// How much of an interval has passed, as a fill rising from the button's bottom edge; it
// runs only while the interval does, and stays full until the model takes it away. Where
// the window system can, a window laid over the button shows it, a row more at each rise,
// without painting the button, and from its first row on the window system shows the rows
// at their moments by itself; otherwise the button is painted again where the fill has
// risen, when it has.
class ProgressFill {
  public:
    ProgressFill(FrontEnd& toolkit, QWidget& button)
        : m_button(button), m_rise(new QTimer(&button)), m_overlay(toolkit, button, [this] {
              m_button.update();
              StepAgain();
          }) {
        toolkit.WatchPaintingTimer(*m_rise);
        m_rise->setObjectName(kFillTimerName);
        m_rise->setSingleShot(true);
        m_rise->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_rise, &QTimer::timeout, [this] { Rise(); });
    }
    void Show(int milliseconds) {
        m_rise->stop();
        // Only a fill the button painted itself needs a repaint to go.
        const bool painted = !m_overlay.Running() && Height() > 0;
        m_overlay.Stop();
        m_byItself = false;
        m_duration = std::max(milliseconds, 0);
        m_shownAt = 0;
        if (m_duration > 0) {
            m_clock.start();
            m_overlay.Start(m_button.rect());
            ScheduleRise();
        }
        if (painted) m_button.update();
    }
    void Paint(QPainter& painter) {
        if (m_duration <= 0) return;
        int height = Height();
        if (m_overlay.TakingPicture()) {
            height = m_button.height();  // the overlay shows as many rows of it as are due
        } else if (m_overlay.Running()) {
            m_overlay.OwnerPainted(m_button.rect(), height);
            return;
        }
        painter.fillRect(QRect(0, m_button.height() - height, m_button.width(), height),
                         FillColour(m_button.palette()));
    }
    // The button is hidden: shown again, it paints its fill itself.
    void Hidden() {
        m_overlay.Stop();
        StepAgain();
    }

  private:
    int Height() const {
        return FillHeight(m_button.height(), m_byItself ? m_clock.elapsed() : m_shownAt,
                          m_duration);
    }
    void Rise() {
        const int before = Height();
        m_shownAt = m_clock.elapsed();
        const int after = Height();
        if (after > before) {
            if (m_overlay.Running()) {
                m_overlay.Rise(after);
                // The picture is taken by now: the rows to come need no wake of ours.
                if (m_overlay.RiseByItself(std::chrono::nanoseconds(m_clock.nsecsElapsed()),
                                           m_duration)) {
                    m_byItself = true;
                    return;
                }
            } else {
                m_button.update(0, m_button.height() - after, m_button.width(), after - before);
            }
        }
        ScheduleRise();
    }
    // The overlay stopped rising by itself: the button's own timer raises the fill again.
    void StepAgain() {
        if (!m_byItself) return;
        m_byItself = false;
        m_shownAt = m_clock.elapsed();
        ScheduleRise();
    }
    void ScheduleRise() {
        const std::int64_t next = NextFillChange(m_button.height(), m_shownAt, m_duration);
        if (next < 0) {
            m_shownAt = m_duration;  // full from now on: nothing more to wake for
            return;
        }
        m_rise->start(static_cast<int>(std::max<std::int64_t>(next - m_clock.elapsed(), 0)));
    }

    QWidget& m_button;
    QTimer* m_rise;  // owned by the button
    QElapsedTimer m_clock;
    int m_duration = 0;          // 0: no fill
    std::int64_t m_shownAt = 0;  // how far into the interval the fill shown stands
    bool m_byItself = false;     // the overlay's window system raises it by the clock
    FillOverlay m_overlay;
};

// A button's picture as the style draws it, kept for as long as nothing it depends on
// changes: the caption is shaped and the bevel composed once, and a repaint (of a key the
// scanning highlight leaves, of the strip a dwell's fill rose by) is a copy of part of it.
// The last few pictures are kept, for a key that goes back and forth between states (under
// the pointer or not, pressed or not).
class ButtonFaces {
  public:
    const QPixmap& Of(const QPushButton& button, const QStyleOptionButton& option) {
        Key key{option.state,
                option.features,
                option.text,
                option.rect.size(),
                button.palette().cacheKey(),
                button.font(),
                button.devicePixelRatioF(),
                button.style(),
                button.layoutDirection()};
        for (std::size_t i = 0; i < m_faces.size(); ++i)
            if (m_faces[i].first == key) {
                if (i != 0)
                    std::rotate(m_faces.begin(), m_faces.begin() + i, m_faces.begin() + i + 1);
                return m_faces.front().second;
            }
        if (m_faces.size() == kMostFaces) m_faces.pop_back();
        m_faces.emplace(m_faces.begin(), std::move(key), Draw(button, option));
        return m_faces.front().second;
    }

  private:
    static constexpr std::size_t kMostFaces = 3;
    struct Key {
        QStyle::State State;
        QStyleOptionButton::ButtonFeatures Features;
        QString Text;
        QSize Size;
        qint64 Palette;
        QFont Font;
        qreal Ratio;
        const QStyle* Style;
        Qt::LayoutDirection Direction;
        bool operator==(const Key&) const = default;
    };

    static QPixmap Draw(const QPushButton& button, const QStyleOptionButton& option) {
        const qreal ratio = button.devicePixelRatioF();
        QPixmap face(option.rect.size() * ratio);
        face.setDevicePixelRatio(ratio);
        face.fill(Qt::transparent);
        // Set up as a painter on the button itself is.
        QStylePainter painter(&face, const_cast<QPushButton*>(&button));
        painter.setFont(button.font());
        painter.setPen(button.palette().color(button.foregroundRole()));
        painter.setBackground(button.palette().brush(button.backgroundRole()));
        painter.setLayoutDirection(button.layoutDirection());
        painter.drawControl(QStyle::CE_PushButton, option);
        return face;
    }

    std::vector<std::pair<Key, QPixmap>> m_faces;
};

class ButtonWidget final : public PointerWidget<QPushButton> {
  public:
    ButtonWidget(FrontEnd& toolkit, Control& control, QWidget* parent)
        : PointerWidget(toolkit, control, parent), m_progress(toolkit, *this) {
        setAutoDefault(false);
        // Clicks by the pointer fire in mouseReleaseEvent; this is for the others, such as
        // the press action of the accessibility bus and the space bar.
        connect(this, &QPushButton::clicked, [this] { Run(&Control::OnClick); });
    }
    void ShowProgress(int milliseconds) { m_progress.Show(milliseconds); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QStyleOptionButton option;
        initStyleOption(&option);
        // The painter is clipped to what needs painting: only that much is copied.
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_faces.Of(*this, option));
        m_progress.Paint(painter);
    }
    void hideEvent(QHideEvent* event) override {
        m_progress.Hidden();
        QPushButton::hideEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const bool click =
            event->button() == Qt::LeftButton && isDown() && hitButton(event->position().toPoint());
        if (!click) {
            QPushButton::mouseReleaseEvent(event);
            return;
        }
        // QPushButton repaints the button as released before it reports the click; the
        // user waits for the character, not for that picture, which comes with the next
        // paint instead.
        setDown(false);
        const QPointer<ButtonWidget> alive(this);
        QPushButton::mouseReleaseEvent(event);  // not down any more: no second click
        if (alive) Run(&Control::OnClick);
    }

  private:
    ProgressFill m_progress;
    ButtonFaces m_faces;
};

class ButtonBinder final : public ControlBinder {
  public:
    ButtonBinder(FrontEnd& toolkit, Control& control, QWidget* parent)
        : ControlBinder(toolkit, control, new ButtonWidget(toolkit, control, parent)) {}

  protected:
    void RenderKind(std::uint32_t changes) override {
        auto* button = static_cast<ButtonWidget*>(m_widget.data());
        if (changes & changed::Caption) button->setText(FromUtf8(m_control->Caption()));
        if (changes & changed::Progress) button->ShowProgress(m_control->ProgressMilliseconds());
    }
};

class LabelWidget final : public PointerWidget<QLabel> {
  public:
    LabelWidget(FrontEnd& toolkit, Control& control, QWidget* parent)
        : PointerWidget(toolkit, control, parent) {}

  protected:
    void paintEvent(QPaintEvent* event) override {
        if (text().isEmpty()) {
            QLabel::paintEvent(event);  // a picture
            return;
        }
        QPainter painter(this);
        const QRect room = contentsRect();
        const int flags = static_cast<int>(alignment()) | Qt::TextWordWrap;
        painter.setFont(FittingFont(font(), text(), room.size(), flags));
        style()->drawItemText(&painter, room, flags, palette(), isEnabled(), text(),
                              foregroundRole());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLabel::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            Run(&Control::OnClick);
    }
};

class LabelBinder final : public ControlBinder {
  public:
    LabelBinder(FrontEnd& toolkit, Control& control, QWidget* parent)
        : ControlBinder(toolkit, control, new LabelWidget(toolkit, control, parent)) {
        auto* label = static_cast<QLabel*>(m_widget.data());
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(AlignmentOf(control.Properties().Alignment) | Qt::AlignTop);
        if (control.Kind() == ControlKind::LinkLabel) {
            label->setCursor(Qt::PointingHandCursor);
            label->setFocusPolicy(Qt::TabFocus);
            DescribeClickable(*label, QAccessible::Link,
                              [this] { RunHandler(m_toolkit, m_control, &Control::OnClick); });
        }
    }

  protected:
    void RenderKind(std::uint32_t changes) override {
        auto* label = static_cast<QLabel*>(m_widget.data());
        if (changes & changed::Caption) label->setText(FromUtf8(m_control->Caption()));
        if ((changes & changed::Font) && m_control->Kind() == ControlKind::LinkLabel) {
            QFont font = label->font();
            font.setUnderline(true);
            label->setFont(font);
        }
    }
};

// Reports typed keys as the forms toolkit's KeyPress: the character code, 13 for Enter.
int KeyAscii(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Tab:
            return 9;
        default:
            break;
    }
    const QString text = event.text();
    if (text.size() == 1 && text[0].unicode() >= 32) return text[0].unicode();
    return 0;
}

class LineBox final : public PointerWidget<QLineEdit> {
  public:
    LineBox(FrontEnd& toolkit, Control& control, QWidget* parent)
        : PointerWidget(toolkit, control, parent) {}

  protected:
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        Run(&Control::OnGotFocus);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLineEdit::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            Run(&Control::OnClick);
    }
    void keyPressEvent(QKeyEvent* event) override {
        const int ascii = KeyAscii(*event);
        if (ascii != 0 && m_control && m_control->OnKeyPress) {
            m_toolkit.Dispatch([&] {
                if (m_control) RunStored(m_control->OnKeyPress, ascii);
            });
            if (ascii == 13 || ascii == 27) return;  // handled: no default button as well
        }
        QLineEdit::keyPressEvent(event);
    }
};

// A multi-line box; centred text is centred down as well as across, as the scanning
// highlight shows a key's caption.
class TextArea final : public PointerWidget<QTextEdit> {
  public:
    TextArea(FrontEnd& toolkit, Control& control, QWidget* parent)
        : PointerWidget(toolkit, control, parent) {
        setAcceptRichText(false);
        setFrameShape(QFrame::Box);
        setLineWidth(1);
        m_centreDown = control.Properties().Alignment == TextAlignment::Centre;
        // A centred box shows a key's caption: each word whole, never broken in two.
        if (m_centreDown) setWordWrapMode(QTextOption::WordWrap);
        if (!control.Properties().VerticalScrollBar)
            setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Tab moves on to the next control, as in a single-line box: a user without a
        // pointer must be able to leave the box, and the on-screen keyboard types a tab.
        setTabChangesFocus(true);
    }
    void SetBoxText(const QString& text, Qt::Alignment alignment) {
        setPlainText(text);
        QTextCursor cursor(document());
        cursor.select(QTextCursor::Document);
        QTextBlockFormat format;
        format.setAlignment(alignment);
        cursor.mergeBlockFormat(format);
        CentreDown();
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QTextEdit::resizeEvent(event);
        CentreDown();
    }
    void changeEvent(QEvent* event) override {
        QTextEdit::changeEvent(event);
        if (event->type() == QEvent::FontChange) CentreDown();
    }
    void focusInEvent(QFocusEvent* event) override {
        QTextEdit::focusInEvent(event);
        Run(&Control::OnGotFocus);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        QTextEdit::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            Run(&Control::OnClick);
    }
    void keyPressEvent(QKeyEvent* event) override {
        const int ascii = KeyAscii(*event);
        if (ascii != 0 && m_control && m_control->OnKeyPress)
            m_toolkit.Dispatch([&] {
                if (m_control) RunStored(m_control->OnKeyPress, ascii);
            });
        QTextEdit::keyPressEvent(event);
    }

  private:
    void CentreDown() {
        if (!m_centreDown) return;
        document()->setDocumentMargin(0);
        const qreal height = document()->documentLayout()->documentSize().height();
        const qreal room = viewport()->height() - height;
        document()->setDocumentMargin(std::max<qreal>(room / 2, 0));
        // Taller than the box: clipped evenly above and below, as a key clips its caption.
        verticalScrollBar()->setValue(room < 0 ? static_cast<int>(-room / 2) : 0);
    }
    bool m_centreDown = false;
};

// A read-only box of centred lines: the scanning highlight, showing a key's caption.
class HighlightBox final : public PointerWidget<CaptionBox> {
  public:
    HighlightBox(FrontEnd& toolkit, Control& control, QWidget* parent)
        : PointerWidget(toolkit, control, parent) {
        ShowThrough(toolkit.Backgrounds());
    }

  protected:
    void focusInEvent(QFocusEvent* event) override {
        CaptionBox::focusInEvent(event);
        Run(&Control::OnGotFocus);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        CaptionBox::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            Run(&Control::OnClick);
    }
};

class TextBoxBinder final : public ControlBinder {
  public:
    TextBoxBinder(FrontEnd& toolkit, Control& control, QWidget* parent)
        : ControlBinder(toolkit, control, MakeWidget(toolkit, control, parent)) {
        const ControlDesign& design = control.Properties();
        if (auto* line = qobject_cast<QLineEdit*>(m_widget.data())) {
            line->setAlignment(AlignmentOf(design.Alignment) | Qt::AlignVCenter);
            line->setReadOnly(design.Locked);
            // Every change but the model's own: typed, pasted, or set by an assistive tool.
            QObject::connect(line, &QLineEdit::textChanged, [this](const QString& text) {
                if (!m_rendering) Typed(text);
            });
        } else if (auto* area = qobject_cast<QTextEdit*>(m_widget.data())) {
            area->setReadOnly(design.Locked);
            QObject::connect(area, &QTextEdit::textChanged, [this, area] {
                if (!m_rendering) Typed(area->toPlainText());
            });
        }
    }

  protected:
    void RenderKind(std::uint32_t changes) override {
        if (!(changes & changed::Text)) return;
        const QString text = FromUtf8(m_control->Text());
        if (auto* line = qobject_cast<QLineEdit*>(m_widget.data())) {
            if (line->text() == text) return;
            m_rendering = true;
            line->setText(text);
            m_rendering = false;
        } else if (auto* box = dynamic_cast<CaptionBox*>(m_widget.data())) {
            box->SetCaption(text);
        } else if (auto* area = dynamic_cast<TextArea*>(m_widget.data())) {
            if (area->toPlainText() == text) return;
            m_rendering = true;
            area->SetBoxText(text, AlignmentOf(m_control->Properties().Alignment));
            m_rendering = false;
        }
    }

  private:
    static QWidget* MakeWidget(FrontEnd& toolkit, Control& control, QWidget* parent) {
        const ControlDesign& design = control.Properties();
        if (design.MultiLine && design.Locked && design.Alignment == TextAlignment::Centre &&
            !design.VerticalScrollBar)
            return new HighlightBox(toolkit, control, parent);
        if (design.MultiLine) return new TextArea(toolkit, control, parent);
        return new LineBox(toolkit, control, parent);
    }
    void Typed(const QString& text) {
        m_toolkit.Dispatch([this, value = ToUtf8(text)] {
            if (m_control) m_control->SetText(value);
        });
    }
    bool m_rendering = false;
};

// Option buttons and check boxes: the model decides which option is selected.
class ChoiceBinder final : public ControlBinder {
  public:
    ChoiceBinder(FrontEnd& toolkit, Control& control, QWidget* parent)
        : ControlBinder(toolkit, control, MakeWidget(toolkit, control, parent)) {
        auto* button = static_cast<QAbstractButton*>(m_widget.data());
        button->setAutoExclusive(false);
        // Pressed or toggled over the bus, it is clicked as by the pointer.
        DescribeClickable(*button,
                          control.Kind() == ControlKind::OptionButton ? QAccessible::RadioButton
                                                                      : QAccessible::CheckBox,
                          [button] { button->click(); });
        QObject::connect(button, &QAbstractButton::clicked, [this, button](bool checked) {
            const bool option = m_control && m_control->Kind() == ControlKind::OptionButton;
            if (option && !checked) {
                // A click on the selected option leaves it selected.
                const QSignalBlocker quiet(button);
                button->setChecked(true);
            }
            m_toolkit.Dispatch([this, value = option || checked ? 1 : 0] {
                if (m_control) (void)m_control->SetValue(value);
            });
        });
    }

  protected:
    void RenderKind(std::uint32_t) override {
        auto* button = static_cast<QAbstractButton*>(m_widget.data());
        const QSignalBlocker quiet(button);
        button->setText(FromUtf8(m_control->Caption()));
        button->setChecked(m_control->Value() != 0);
    }

  private:
    static QWidget* MakeWidget(FrontEnd& toolkit, Control& control, QWidget* parent);
};

// A check box or option button whose caption wraps within the control, as the classic
// toolkit's do, rather than running off its edge; a click anywhere on it counts.
template <class Base, QStyle::ControlElement kElement, QStyle::SubElement kCaptionRoom>
class ChoiceWidget final : public PointerWidget<Base> {
  public:
    using PointerWidget<Base>::PointerWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        this->initStyleOption(&option);
        const QString caption = option.text;
        option.text.clear();
        painter.drawControl(kElement, option);
        const QRect room = this->style()->subElementRect(kCaptionRoom, &option, this);
        const int flags =
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
        painter.setFont(FittingFont(this->font(), caption, room.size(), flags));
        this->style()->drawItemText(&painter, room, flags, option.palette, this->isEnabled(),
                                    caption, QPalette::WindowText);
    }
    bool hitButton(const QPoint& at) const override { return this->rect().contains(at); }
};

QWidget* ChoiceBinder::MakeWidget(FrontEnd& toolkit, Control& control, QWidget* parent) {
    if (control.Kind() == ControlKind::OptionButton)
        return new ChoiceWidget<QRadioButton, QStyle::CE_RadioButton,
                                QStyle::SE_RadioButtonContents>(toolkit, control, parent);
    return new ChoiceWidget<QCheckBox, QStyle::CE_CheckBox, QStyle::SE_CheckBoxContents>(
        toolkit, control, parent);
}

class FrameBinder final : public ControlBinder {
  public:
    FrameBinder(FrontEnd& toolkit, Control& control, QWidget* parent)
        : ControlBinder(toolkit, control, new QGroupBox(parent)) {}

  protected:
    void RenderKind(std::uint32_t changes) override {
        if (changes & changed::Caption)
            static_cast<QGroupBox*>(m_widget.data())->setTitle(FromUtf8(m_control->Caption()));
    }
};

class ScrollBarBinder final : public ControlBinder {
  public:
    ScrollBarBinder(FrontEnd& toolkit, Control& control, QWidget* parent)
        : ControlBinder(toolkit, control, new QScrollBar(Qt::Vertical, parent)) {
        auto* bar = static_cast<QScrollBar*>(m_widget.data());
        QObject::connect(bar, &QScrollBar::valueChanged, [this](int value) {
            m_toolkit.Dispatch([this, value] {
                if (m_control) (void)m_control->SetValue(value);
            });
        });
    }

  protected:
    void RenderKind(std::uint32_t) override {
        auto* bar = static_cast<QScrollBar*>(m_widget.data());
        const ControlDesign& p = m_control->Properties();
        const QSignalBlocker quiet(bar);
        bar->setRange(p.Min, p.Max);
        bar->setSingleStep(p.SmallChange);
        bar->setPageStep(p.LargeChange);
        bar->setValue(p.Value);
    }
};

// List boxes and the directory and file lists, whose entries the model holds.
class ListBinder final : public ControlBinder {
  public:
    ListBinder(FrontEnd& toolkit, Control& control, QWidget* parent)
        : ControlBinder(toolkit, control, new QListWidget(parent)) {
        auto* list = static_cast<QListWidget*>(m_widget.data());
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setUniformItemSizes(true);
        QObject::connect(list, &QListWidget::currentRowChanged, [this](int row) {
            m_toolkit.Dispatch([this, row] {
                if (m_control) m_control->SetListIndex(row);
            });
        });
        QObject::connect(list, &QListWidget::itemDoubleClicked,
                         [this](QListWidgetItem*) { DoubleClicked(); });
        QObject::connect(list, &QListWidget::itemActivated, [this](QListWidgetItem*) {
            // Enter on an entry; a double click reports itself above.
            if (!(QApplication::mouseButtons() & Qt::LeftButton)) DoubleClicked();
        });
    }

  protected:
    void RenderKind(std::uint32_t changes) override {
        auto* list = static_cast<QListWidget*>(m_widget.data());
        const QSignalBlocker quiet(list);
        if (changes & (changed::List | changed::Path)) {
            list->clear();
            const QIcon folder = QIcon::fromTheme("folder");
            for (const std::string& entry : m_control->List()) {
                auto* item = new QListWidgetItem(FromUtf8(VisibleText(entry)), list);
                if (m_control->Kind() == ControlKind::DirListBox) item->setIcon(folder);
            }
        }
        if (changes & (changed::List | changed::ListIndex | changed::Path))
            list->setCurrentRow(m_control->ListIndex());
    }

  private:
    void DoubleClicked() { RunHandler(m_toolkit, m_control, &Control::OnDblClick); }
};

// A picture drawn at the size its control has when it is painted, so that it is sharp at
// every scale: the program's own pictures are SVG resources, other names come from the
// icon theme.
class PictureWidget final : public PointerWidget<QWidget> {
  public:
    PictureWidget(FrontEnd& toolkit, Control& control, QWidget* parent)
        : PointerWidget(toolkit, control, parent) {}
    void SetPicture(const QString& name) {
        if (name == m_name) return;
        m_name = name;
        m_svg.load(":/quovel/" + name + ".svg");
        m_icon = m_svg.isValid() ? QIcon() : QIcon::fromTheme(name);
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (!m_svg.isValid()) {
            m_icon.paint(&painter, rect());
            return;
        }
        const QSize size = m_svg.defaultSize().scaled(this->size(), Qt::KeepAspectRatio);
        const QPoint corner((width() - size.width()) / 2, (height() - size.height()) / 2);
        m_svg.render(&painter, QRectF(QRect(corner, size)));
    }

  private:
    QString m_name;
    QSvgRenderer m_svg;
    QIcon m_icon;
};

class PictureBinder final : public ControlBinder {
  public:
    PictureBinder(FrontEnd& toolkit, Control& control, QWidget* parent)
        : ControlBinder(toolkit, control, new PictureWidget(toolkit, control, parent)) {}

  protected:
    void RenderKind(std::uint32_t) override {
        static_cast<PictureWidget*>(m_widget.data())
            ->SetPicture(FromUtf8(m_control->Properties().Picture));
    }
};

}  // namespace

std::unique_ptr<ControlBinder> ControlBinder::For(FrontEnd& toolkit, Control& control,
                                                  QWidget* parent, bool tracksPointer) {
    std::unique_ptr<ControlBinder> binder;
    switch (control.Kind()) {
        case ControlKind::CommandButton:
            binder = std::make_unique<ButtonBinder>(toolkit, control, parent);
            break;
        case ControlKind::Label:
        case ControlKind::LinkLabel:
            binder = std::make_unique<LabelBinder>(toolkit, control, parent);
            break;
        case ControlKind::TextBox:
            binder = std::make_unique<TextBoxBinder>(toolkit, control, parent);
            break;
        case ControlKind::OptionButton:
        case ControlKind::CheckBox:
            binder = std::make_unique<ChoiceBinder>(toolkit, control, parent);
            break;
        case ControlKind::Frame:
            binder = std::make_unique<FrameBinder>(toolkit, control, parent);
            break;
        case ControlKind::VScrollBar:
            binder = std::make_unique<ScrollBarBinder>(toolkit, control, parent);
            break;
        case ControlKind::ListBox:
        case ControlKind::DirListBox:
        case ControlKind::FileListBox:
            binder = std::make_unique<ListBinder>(toolkit, control, parent);
            break;
        case ControlKind::PictureBox:
            binder = std::make_unique<PictureBinder>(toolkit, control, parent);
            break;
    }
    QWidget& widget = *binder->Widget();
    if (!control.Properties().TakesFocus) widget.setFocusPolicy(Qt::NoFocus);
    widget.setMouseTracking(tracksPointer);
    widget.hide();
    binder->Render();
    return binder;
}

ControlBinder::ControlBinder(FrontEnd& toolkit, Control& control, QWidget* widget)
    : Renderer(toolkit), m_control(&control), m_widget(widget) {
    control.SetObserver(this);
    (void)control.TakeChanges();
}

ControlBinder::~ControlBinder() {
    if (m_control) m_control->SetObserver(nullptr);
    if (m_widget) {
        ForgetClickable(*m_widget);
        m_widget->hide();
        // The widget may be the one whose event is running now.
        m_widget->deleteLater();
    }
}

void ControlBinder::ModelGone() {
    m_control = nullptr;
    m_toolkit.Unqueue(*this);
    if (m_widget) {
        ForgetClickable(*m_widget);
        m_widget->hide();
    }
}

namespace {

// A control in the toolkit's own colours keeps the palette it inherits, shared with every
// other such control: a palette of its own, even a copy, is a new one to the style, whose
// cache of drawn pictures then grows with every control ever built.
void RenderColours(QWidget& widget, const ControlDesign& p) {
    if (p.ForeColor == kToolkitColour && p.BackColor == kToolkitColour) {
        if (widget.testAttribute(Qt::WA_SetPalette)) widget.setPalette(QPalette());
        return;
    }
    QPalette colours = widget.palette();
    if (p.ForeColor != kToolkitColour)
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            colours.setColor(role, FromRgb(p.ForeColor));
    if (p.BackColor != kToolkitColour) {
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
            colours.setColor(role, FromRgb(p.BackColor));
        // A caption box paints every pixel of its own, and where its window shows it, Qt
        // must take it for see-through, not fill it.
        if (!dynamic_cast<CaptionBox*>(&widget)) widget.setAutoFillBackground(true);
    }
    widget.setPalette(colours);
}

}  // namespace

void ControlBinder::Render() {
    if (!m_control || !m_widget) return;
    // A first render takes everything.
    const std::uint32_t changes = m_rendered ? m_control->TakeChanges() : changed::All;
    if (!m_rendered) (void)m_control->TakeChanges();
    m_rendered = true;
    QWidget& widget = *m_widget;
    const ControlDesign& p = m_control->Properties();
    if (changes & changed::Font) widget.setFont(FontOf(p.Font));
    if (changes & changed::Colours) RenderColours(widget, p);
    RenderKind(changes);
    if (changes & changed::Geometry) {
        const PixelRect rect =
            ToPixelRect(p.Left, p.Top, p.Width, p.Height, m_toolkit.TwipsPerPixel());
        widget.setGeometry(rect.X, rect.Y, rect.Width, rect.Height);
    }
    if (changes & changed::Enabled) widget.setEnabled(p.Enabled);
    if (changes & (changed::Accessible | changed::Caption)) {
        const QString name = AccessibleNameOf(p, m_control->Array());
        if (widget.accessibleName() != name) widget.setAccessibleName(name);
    }
    if (changes & changed::Visible) widget.setVisible(p.Visible);
}

}  // namespace quovel::qt
