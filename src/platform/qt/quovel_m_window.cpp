#include "platform/qt/quovel_m_window.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPalette>

#include "core/quovel_m.h"

namespace quovel::qt {
namespace {

QColor FromRgb(std::uint32_t rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

const QColor kHighlightText(0xFF, 0x00, 0x00);
const QColor kHighlightBackground(0xE0, 0xE0, 0xE0);

std::optional<MouseButton> ButtonOf(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return MouseButton::Left;
        case Qt::RightButton:
            return MouseButton::Right;
        case Qt::MiddleButton:
            return MouseButton::Middle;
        default:
            return std::nullopt;
    }
}

bool TimerActive(const TimerModel& model) {
    return model.Enabled && model.Interval > 0;
}

}  // namespace

TimerBinding::TimerBinding(QtToolkit& toolkit, TimerModel& model, bool holdWhileBoxOpen)
    : m_toolkit(toolkit), m_model(model), m_holdWhileBoxOpen(holdWhileBoxOpen) {
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // The model is the truth: a timer switched off in a handler that has not been
        // rendered yet must not tick.
        if (!TimerActive(m_model)) return;
        if (m_holdWhileBoxOpen && m_toolkit.BoxOpen()) return;
        m_toolkit.Dispatch([this] {
            if (m_model.OnTick) m_model.OnTick();
        });
    });
}

void TimerBinding::Sync() {
    const bool active = TimerActive(m_model);
    const bool restarted = m_model.Starts != m_starts;
    m_starts = m_model.Starts;
    if (!active) {
        if (m_active) m_timer.stop();
    } else if (!m_active || m_interval != m_model.Interval || restarted) {
        m_timer.start(m_model.Interval);
    }
    m_active = active;
    m_interval = m_model.Interval;
}

void TimerBinding::Stop() {
    m_timer.stop();
    m_active = false;
}

TrackingTick::TrackingTick(QtToolkit& toolkit, TimerModel& model, WindowEvents& events)
    : m_toolkit(toolkit), m_model(model), m_events(events) {
    m_delay.setSingleShot(true);
    m_delay.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_delay, &QTimer::timeout, [this] { Tick(); });
    const int descriptor = m_events.Descriptor();
    if (descriptor >= 0) {
        m_notifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
            // Always read what arrived, or the descriptor stays readable.
            if (m_events.TakeChanges()) Changed();
        });
    }
}

void TrackingTick::Sync(WindowHandle ownWindow) {
    if (ownWindow != m_watched) {
        m_watched = ownWindow;
        m_events.WatchWindow(ownWindow);
    }
    const bool active = Active();
    const bool restarted = m_model.Starts != m_starts;
    m_starts = m_model.Starts;
    if (!active) {
        m_delay.stop();
    } else if (!m_active || m_interval != m_model.Interval || restarted) {
        m_delay.start(m_model.Interval);
    }
    m_active = active;
    m_interval = m_model.Interval;
}

void TrackingTick::WindowStateChanged() {
    Changed();
}

void TrackingTick::Changed() {
    if (!Active() || m_toolkit.Ended()) return;
    // At most one tick per interval, so that a change the tick itself causes (the window
    // manager answering a stacking request) cannot make ticks chase each other; a change
    // is still followed within one interval.
    const qint64 sinceLast = m_lastTick.isValid() ? m_lastTick.elapsed() : m_model.Interval;
    if (m_inTick || sinceLast < m_model.Interval) {
        if (!m_delay.isActive())
            m_delay.start(static_cast<int>(std::max<qint64>(m_model.Interval - sinceLast, 1)));
        return;
    }
    Tick();
}

void TrackingTick::Tick() {
    if (!Active() || m_inTick) return;
    if (m_toolkit.BoxOpen()) {
        m_delay.start(m_model.Interval);
        return;
    }
    m_delay.stop();
    m_lastTick.start();
    m_inTick = true;
    m_toolkit.Dispatch([this] {
        if (m_model.OnTick) m_model.OnTick();
    });
    m_inTick = false;
    if (!m_toolkit.Ended() && m_events.TakeChanges()) Changed();
}

void TrackingTick::Stop() {
    m_delay.stop();
    if (m_notifier) m_notifier->setEnabled(false);
    m_active = false;
}

KeyButtonWidget::KeyButtonWidget(QtToolkit& toolkit, ButtonArray& keys, int index, QWidget* parent)
    : QPushButton(parent), m_toolkit(toolkit), m_keys(keys), m_index(index) {
    setFocusPolicy(Qt::NoFocus);
    setAutoDefault(false);
    // Clicks by the pointer fire in mouseReleaseEvent; this is for the others, such as the
    // press action of the accessibility bus.
    connect(this, &QPushButton::clicked, [this] { Fire(); });
}

void KeyButtonWidget::Fire() {
    m_toolkit.Dispatch([this] {
        if (m_keys.OnClick && m_keys.Exists(m_index)) m_keys.OnClick(m_index);
    });
}

void KeyButtonWidget::mouseReleaseEvent(QMouseEvent* event) {
    const bool click =
        event->button() == Qt::LeftButton && isDown() && hitButton(event->position().toPoint());
    if (!click) {
        QPushButton::mouseReleaseEvent(event);
        return;
    }
    // QPushButton repaints the key as released before it reports the click; the user waits
    // for the character, not for that picture, which comes with the next paint instead.
    setDown(false);
    const QPointer<KeyButtonWidget> alive(this);
    QPushButton::mouseReleaseEvent(event);  // not down any more: no second click
    if (alive) Fire();
}

void KeyButtonWidget::mousePressEvent(QMouseEvent* event) {
    const std::optional<MouseButton> button = ButtonOf(event->button());
    if (button && m_keys.OnMouseDown) {
        const double twipsPerPixel = m_toolkit.TwipsPerPixel();
        const float x = static_cast<float>(event->position().x() * twipsPerPixel);
        const float y = static_cast<float>(event->position().y() * twipsPerPixel);
        m_toolkit.Dispatch([&] {
            if (m_keys.Exists(m_index)) m_keys.OnMouseDown(m_index, *button, x, y);
        });
    }
    QPushButton::mousePressEvent(event);
}

void KeyButtonWidget::mouseMoveEvent(QMouseEvent* event) {
    if (m_keys.OnMouseMove) {
        const double twipsPerPixel = m_toolkit.TwipsPerPixel();
        const float x = static_cast<float>(event->position().x() * twipsPerPixel);
        const float y = static_cast<float>(event->position().y() * twipsPerPixel);
        m_toolkit.Dispatch([&] {
            if (m_keys.Exists(m_index)) m_keys.OnMouseMove(m_index, x, y);
        });
    }
    QPushButton::mouseMoveEvent(event);
}

HighlightBox::HighlightBox(QtToolkit& toolkit, TextBoxModel& model, QWidget* parent)
    : QLineEdit(parent), m_toolkit(toolkit), m_model(model) {
    setReadOnly(true);
    setAlignment(Qt::AlignCenter);
    QPalette colours = palette();
    colours.setColor(QPalette::Text, kHighlightText);
    colours.setColor(QPalette::Base, kHighlightBackground);
    setPalette(colours);
}

void HighlightBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    m_toolkit.Dispatch([this] {
        if (m_model.OnGotFocus) m_model.OnGotFocus();
    });
}

void HighlightBox::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    m_toolkit.Dispatch([this] {
        if (m_model.OnClick) m_model.OnClick();
    });
}

KeyArea::KeyArea(QtToolkit& toolkit, FormModel& form, QWidget* parent)
    : QWidget(parent), m_toolkit(toolkit), m_form(form) {
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, FromRgb(QuovelM::kBackColour));
    setPalette(colours);
}

void KeyArea::mouseMoveEvent(QMouseEvent* event) {
    if (m_form.OnMouseMove) {
        const double twipsPerPixel = m_toolkit.TwipsPerPixel();
        const float x = static_cast<float>(event->position().x() * twipsPerPixel);
        const float y = static_cast<float>(event->position().y() * twipsPerPixel);
        m_toolkit.Dispatch([&] { m_form.OnMouseMove(x, y); });
    }
    QWidget::mouseMoveEvent(event);
}

void KeyArea::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        m_form.OnClick)
        m_toolkit.Dispatch([this] { m_form.OnClick(); });
    QWidget::mouseReleaseEvent(event);
}

QuovelMWindow::QuovelMWindow(QtToolkit& toolkit, QuovelM& form)
    : FormWindow(toolkit, form),
      m_main(form),
      m_menuBar(new QMenuBar(this)),
      m_keyArea(new KeyArea(toolkit, form, this)),
      m_text1(new HighlightBox(toolkit, form.Text1, m_keyArea)),
      m_timer1(toolkit, form.Timer1),
      m_timer2(toolkit, form.Timer2) {
    // Sizable border and a minimise box, no maximise box; never the keyboard focus.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_menuBar->setNativeMenuBar(false);
    m_baseFont = QApplication::font();
    m_text1->hide();
    m_text1Rendered.Visible = false;
    if (WindowEvents* events = toolkit.Events(); events && events->Descriptor() >= 0)
        m_tracking = std::make_unique<TrackingTick>(toolkit, form.Timer3, *events);
    else
        m_timer3 = std::make_unique<TimerBinding>(toolkit, form.Timer3, true);
    BuildMenus();
}

QuovelMWindow::~QuovelMWindow() {
    StopTimers();
    m_toolkit.RemoveWindow(*this);
}

void QuovelMWindow::StopTimers() {
    m_timer1.Stop();
    m_timer2.Stop();
    if (m_timer3) m_timer3->Stop();
    if (m_tracking) m_tracking->Stop();
}

void QuovelMWindow::HoldPainting() {
    // Longer than this unpainted would show as a frozen keyboard.
    constexpr qint64 kLongestHoldMilliseconds = 100;
    if (m_paintingHeld && m_heldSince.elapsed() >= kLongestHoldMilliseconds) {
        ReleasePainting();
        return;
    }
    if (m_paintingHeld || !isVisible()) return;
    m_paintingHeld = true;
    m_heldSince.start();
    m_keyArea->setUpdatesEnabled(false);
}

void QuovelMWindow::ReleasePainting() {
    if (!m_paintingHeld) return;
    m_paintingHeld = false;
    m_keyArea->setUpdatesEnabled(true);
}

QPushButton* QuovelMWindow::KeyWidget(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_keys.size()) return nullptr;
    return m_keys[index].Widget;
}

int QuovelMWindow::InnerTopHeight(int clientWidth) const {
    const int height = m_menuBar->heightForWidth(clientWidth);
    return height >= 0 ? height : m_menuBar->sizeHint().height();
}

void QuovelMWindow::StateChanged() {
    if (m_tracking) m_tracking->WindowStateChanged();
}

void QuovelMWindow::resizeEvent(QResizeEvent* event) {
    LayOutChildren();
    FormWindow::resizeEvent(event);
}

void QuovelMWindow::LayOutChildren() {
    const int top = InnerTopHeight(width());
    m_menuBar->setGeometry(0, 0, width(), top);
    m_keyArea->setGeometry(0, top, width(), std::max(height() - top, 0));
}

void QuovelMWindow::Sync() {
    FormWindow::Sync();
    SyncMenus();
    SyncKeys();
    SyncText1();
    m_timer1.Sync();
    m_timer2.Sync();
    if (m_timer3) m_timer3->Sync();
    if (m_tracking) m_tracking->Sync(Handle());
    const bool formTracking = static_cast<bool>(m_main.OnMouseMove);
    if (formTracking != m_formTracking) {
        m_formTracking = formTracking;
        m_keyArea->setMouseTracking(formTracking);
    }
}

void QuovelMWindow::BuildMenus() {
    m_menuBar->clear();
    m_items.clear();
    m_barItems = m_main.MenuBar;
    for (MenuItem* item : m_barItems) AddMenuItem(nullptr, item);
    SyncMenus();
}

void QuovelMWindow::AddMenuItem(QMenu* menu, MenuItem* item) {
    RenderedItem rendered;
    rendered.Item = item;
    rendered.Children = item->Items;
    rendered.Separator = item->IsSeparator();
    if (rendered.Separator) {
        rendered.Action = menu ? menu->addSeparator() : m_menuBar->addSeparator();
    } else if (!item->Items.empty()) {
        QMenu* submenu = menu ? menu->addMenu(QString()) : m_menuBar->addMenu(QString());
        rendered.Action = submenu->menuAction();
        rendered.Submenu = true;
        m_items.push_back(rendered);
        for (MenuItem* child : item->Items) AddMenuItem(submenu, child);
        return;
    } else {
        rendered.Action = menu ? menu->addAction(QString()) : m_menuBar->addAction(QString());
        QObject::connect(rendered.Action, &QAction::triggered, [this, item] {
            m_toolkit.Dispatch([item] {
                if (item->OnClick) item->OnClick();
            });
        });
    }
    // Renders on the first sync whatever the caption is. Built, not assigned from a
    // literal: GCC 12 takes that assignment for an overlapping copy in a Release build.
    rendered.Caption = std::string(1, '\x01');
    m_items.push_back(rendered);
}

bool QuovelMWindow::MenuStructureChanged() const {
    if (m_barItems != m_main.MenuBar) return true;
    for (const RenderedItem& rendered : m_items)
        if (rendered.Children != rendered.Item->Items ||
            rendered.Separator != rendered.Item->IsSeparator())
            return true;
    return false;
}

void QuovelMWindow::SyncMenus() {
    if (MenuStructureChanged()) {
        BuildMenus();
        return;
    }
    for (RenderedItem& rendered : m_items) {
        const MenuItem& item = *rendered.Item;
        QAction& action = *rendered.Action;
        if (!rendered.Separator && rendered.Caption != item.Caption) {
            rendered.Caption = item.Caption;
            if (rendered.Submenu)
                action.menu()->setTitle(QString::fromStdString(item.Caption));
            else
                action.setText(QString::fromStdString(item.Caption));
        }
        // Only a checked item is checkable, so that an unchecked one shows no empty box,
        // as in the classic menus the keyboard's users know.
        if (!rendered.Submenu && rendered.Checkable != item.Checked) {
            rendered.Checkable = item.Checked;
            action.setCheckable(item.Checked);
        }
        if (rendered.Checkable && !action.isChecked()) action.setChecked(true);
        rendered.Checked = item.Checked;
        if (action.isEnabled() != item.Enabled) action.setEnabled(item.Enabled);
        if (action.isVisible() != item.Visible) action.setVisible(item.Visible);
    }
}

QFont QuovelMWindow::KeyFont(const FontModel& font) const {
    QFont result = m_baseFont;
    result.setBold(font.Bold);
    result.setPointSizeF(UsablePointSize(font.Size));
    return result;
}

void QuovelMWindow::SyncKeys() {
    ButtonArray& keys = m_main.KeyButton;
    const double twipsPerPixel = m_toolkit.TwipsPerPixel();
    const auto count = static_cast<std::size_t>(keys.UpperBound());
    for (std::size_t i = count; i < m_keys.size(); ++i)
        if (KeyButtonWidget* widget = m_keys[i].Widget) {
            widget->hide();
            widget->deleteLater();
        }
    if (m_keys.size() > count) m_keys.resize(count);
    if (m_keys.size() < count) m_keys.resize(count);
    const bool tracking = static_cast<bool>(keys.OnMouseMove);
    bool created = false;
    for (std::size_t i = 0; i < count; ++i) {
        const int index = static_cast<int>(i);
        RenderedKey& rendered = m_keys[i];
        if (!keys.Exists(index)) {
            if (rendered.Widget) {
                rendered.Widget->hide();
                rendered.Widget->deleteLater();
                rendered = RenderedKey{};
            }
            continue;
        }
        const ButtonModel& key = keys[index];
        if (!rendered.Widget) {
            rendered = RenderedKey{};
            rendered.Widget = new KeyButtonWidget(m_toolkit, keys, index, m_keyArea);
            rendered.Widget->hide();
            rendered.Caption = std::string(1, '\x01');
            rendered.Rect = PixelRect{-1, -1, -1, -1};
            created = true;
        }
        KeyButtonWidget& widget = *rendered.Widget;
        if (rendered.Caption != key.Caption) {
            rendered.Caption = key.Caption;
            widget.setText(QString::fromStdString(key.Caption));
        }
        const double pointSize = UsablePointSize(key.Font.Size);
        if (rendered.PointSize != pointSize || rendered.Bold != key.Font.Bold) {
            rendered.PointSize = pointSize;
            rendered.Bold = key.Font.Bold;
            widget.setFont(KeyFont(key.Font));
        }
        const PixelRect rect = ToPixelRect(key.Left, key.Top, key.Width, key.Height, twipsPerPixel);
        if (!(rendered.Rect == rect)) {
            rendered.Rect = rect;
            widget.setGeometry(rect.X, rect.Y, rect.Width, rect.Height);
        }
        if (rendered.Enabled != key.Enabled) {
            rendered.Enabled = key.Enabled;
            widget.setEnabled(key.Enabled);
        }
        if (rendered.Tracking != tracking) {
            rendered.Tracking = tracking;
            widget.setMouseTracking(tracking);
        }
        if (rendered.Visible != key.Visible) {
            rendered.Visible = key.Visible;
            widget.setVisible(key.Visible);
        }
    }
    // The highlight lies over the keys.
    if (created) m_text1->raise();
}

void QuovelMWindow::SyncText1() {
    const TextBoxModel& box = m_main.Text1;
    RenderedBox& rendered = m_text1Rendered;
    if (rendered.Text != box.Text) {
        rendered.Text = box.Text;
        m_text1->setText(QString::fromStdString(box.Text));
    }
    const double pointSize = UsablePointSize(box.Font.Size);
    if (rendered.PointSize != pointSize || rendered.Bold != box.Font.Bold) {
        rendered.PointSize = pointSize;
        rendered.Bold = box.Font.Bold;
        m_text1->setFont(KeyFont(box.Font));
    }
    const PixelRect rect =
        ToPixelRect(box.Left, box.Top, box.Width, box.Height, m_toolkit.TwipsPerPixel());
    if (!(rendered.Rect == rect)) {
        rendered.Rect = rect;
        m_text1->setGeometry(rect.X, rect.Y, rect.Width, rect.Height);
    }
    if (rendered.Enabled != box.Enabled) {
        rendered.Enabled = box.Enabled;
        m_text1->setEnabled(box.Enabled);
    }
    if (rendered.Visible != box.Visible) {
        rendered.Visible = box.Visible;
        m_text1->setVisible(box.Visible);
    }
}

}  // namespace quovel::qt
