#pragma once
// The keyboard window: a menu bar over an area holding the key buttons and the scanning
// highlight, and the form's three timers. The window never takes the keyboard focus, so
// the application the user types into stays the active one while keys and menus are used.

#include <QElapsedTimer>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/qt_toolkit.h"
#include "platform/qt/twips.h"

class QMenuBar;
class QMenu;
class QAction;

namespace quovel::qt {

// Binds one timer of the model to a QTimer. An interval of 0 means stopped here, as it
// does in the model (a QTimer with interval 0 would fire continuously).
class TimerBinding {
  public:
    // holdWhileBoxOpen: no tick while a message box of ours is open.
    TimerBinding(QtToolkit& toolkit, TimerModel& model, bool holdWhileBoxOpen = false);
    void Sync();
    void Stop();

  private:
    QtToolkit& m_toolkit;
    TimerModel& m_model;
    QTimer m_timer;
    bool m_holdWhileBoxOpen;
    bool m_active = false;
    int m_interval = 0;
    std::uint32_t m_starts = 0;
};

// The tracking tick driven by window-system changes instead of a 120 ms poll: one tick an
// interval after the timer is enabled, then one whenever the window system reports a change
// of the foreground window or of the keyboard window, never two within one interval. While
// a message box of ours is open it waits: the box in front is no application to type into.
class TrackingTick {
  public:
    TrackingTick(QtToolkit& toolkit, TimerModel& model, WindowEvents& events);
    void Sync(WindowHandle ownWindow);
    void WindowStateChanged();
    void Stop();

  private:
    bool Active() const { return m_model.Enabled && m_model.Interval > 0; }
    void Changed();
    void Tick();

    QtToolkit& m_toolkit;
    TimerModel& m_model;
    WindowEvents& m_events;
    QTimer m_delay;
    QElapsedTimer m_lastTick;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_active = false;
    bool m_inTick = false;
    int m_interval = 0;
    std::uint32_t m_starts = 0;
    WindowHandle m_watched = 0;
};

class KeyButtonWidget final : public QPushButton {
  public:
    KeyButtonWidget(QtToolkit& toolkit, ButtonArray& keys, int index, QWidget* parent);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void Fire();

    QtToolkit& m_toolkit;
    ButtonArray& m_keys;
    int m_index;
};

class HighlightBox final : public QLineEdit {
  public:
    HighlightBox(QtToolkit& toolkit, TextBoxModel& model, QWidget* parent);

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QtToolkit& m_toolkit;
    TextBoxModel& m_model;
};

// The inner area below the menu bar; the form's own click and pointer moves land here.
class KeyArea final : public QWidget {
  public:
    KeyArea(QtToolkit& toolkit, FormModel& form, QWidget* parent);

  protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QtToolkit& m_toolkit;
    FormModel& m_form;
};

class QuovelMWindow final : public FormWindow {
    Q_OBJECT
  public:
    QuovelMWindow(QtToolkit& toolkit, QuovelM& form);
    ~QuovelMWindow() override;

    void Sync() override;
    void StopTimers();
    // Keeps the key area from repainting while a handler runs, but not for long.
    void HoldPainting();
    void ReleasePainting();
    // The key button widget of an index, after a sync; null when the key does not exist.
    QPushButton* KeyWidget(int index) const;
    QLineEdit* Text1Widget() const { return m_text1; }
    QMenuBar* MenuBarWidget() const { return m_menuBar; }

  protected:
    int InnerTopHeight(int clientWidth) const override;
    void StateChanged() override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct RenderedKey {
        KeyButtonWidget* Widget = nullptr;
        std::string Caption;
        PixelRect Rect;
        bool Visible = false;
        bool Enabled = true;
        double PointSize = -1;
        bool Bold = true;
        bool Tracking = false;
    };
    struct RenderedItem {
        MenuItem* Item = nullptr;
        QAction* Action = nullptr;
        std::string Caption;
        bool Separator = false;
        bool Submenu = false;
        bool Checkable = false;
        bool Checked = false;
        bool Enabled = true;
        bool Visible = true;
        std::vector<MenuItem*> Children;
    };
    struct RenderedBox {
        std::string Text;
        PixelRect Rect;
        bool Visible = true;
        bool Enabled = true;
        double PointSize = -1;
        bool Bold = true;
    };

    void BuildMenus();
    void AddMenuItem(QMenu* menu, MenuItem* item);
    bool MenuStructureChanged() const;
    void SyncMenus();
    void SyncKeys();
    void SyncText1();
    QFont KeyFont(const FontModel& font) const;
    void LayOutChildren();

    QuovelM& m_main;
    QMenuBar* m_menuBar;
    KeyArea* m_keyArea;
    HighlightBox* m_text1;
    QFont m_baseFont;
    std::vector<RenderedKey> m_keys;
    std::vector<RenderedItem> m_items;
    std::vector<MenuItem*> m_barItems;
    RenderedBox m_text1Rendered;
    TimerBinding m_timer1, m_timer2;
    std::unique_ptr<TimerBinding> m_timer3;
    std::unique_ptr<TrackingTick> m_tracking;
    bool m_formTracking = false;
    bool m_paintingHeld = false;
    QElapsedTimer m_heldSince;
};

}  // namespace quovel::qt
