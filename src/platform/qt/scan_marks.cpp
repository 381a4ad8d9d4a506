#include "platform/qt/scan_marks.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

#include "platform/qt/conversions.h"
#include "platform/qt/form_window.h"
#include "platform/qt/front_end.h"
#include "platform/qt/scroll_bar_option.h"

namespace quovel::qt {

// The highlight outside the keys: a thick frame in the red of the keys' highlight around
// what it marks, so that the control keeps its own look and caption inside it. A window of
// its own, shaped to the frame and above the menus, so that it lies over a menu's items as
// over a dialog's controls; it takes neither the pointer nor the focus, and is named by
// what it marks.
class ScanFrame final : public QWidget {
  public:
    ScanFrame()
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setAutoFillBackground(true);
        QPalette red = palette();
        red.setColor(QPalette::Window, QColor(0xFF, 0, 0));
        setPalette(red);
    }
    // area: in screen coordinates, what the frame goes around.
    void Lay(const QRect& area, const QString& name) {
        const QRect outer = area.adjusted(-kThickness, -kThickness, kThickness, kThickness);
        if (geometry() != outer) {
            setGeometry(outer);
            setMask(QRegion(0, 0, outer.width(), outer.height()) -
                    QRegion(kThickness, kThickness, area.width(), area.height()));
        }
        setAccessibleName("Scan highlight: " + name);
        show();
        raise();
    }

  private:
    static constexpr int kThickness = 3;
};

namespace {

QRect ArrowArea(QScrollBar& bar, int part) {
    const QStyleOptionSlider option = ScrollBarOption(bar);
    const QStyle::SubControl arrow =
        part < 0 ? QStyle::SC_ScrollBarSubLine : QStyle::SC_ScrollBarAddLine;
    const QRect area = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, arrow, &bar);
    return area.isEmpty() ? bar.rect() : area;
}

// The open menu that shows the action, else the menu bar that does.
QWidget* MenuShowing(QAction& action, QRect& area) {
    for (QObject* holder : action.associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(holder); menu && menu->isVisible()) {
            area = menu->actionGeometry(&action);
            return menu;
        }
    }
    for (QObject* holder : action.associatedObjects()) {
        if (auto* bar = qobject_cast<QMenuBar*>(holder); bar && bar->isVisible()) {
            area = bar->actionGeometry(&action);
            return bar;
        }
    }
    return nullptr;
}

QAbstractButton* BoxButton(QMessageBox& box, int button) {
    if (box.button(QMessageBox::Yes))
        return box.button(button == 0 ? QMessageBox::Yes : QMessageBox::No);
    return box.button(QMessageBox::Ok);
}

}  // namespace

ScanMarks::ScanMarks(const FrontEnd& frontEnd, WindowFinder windowOf)
    : m_frontEnd(frontEnd), m_windowOf(std::move(windowOf)) {}

ScanMarks::~ScanMarks() {
    delete m_frame.data();
}

bool ScanMarks::Locate(const ScanMark& mark, QWidget*& over, QRect& area) const {
    over = nullptr;
    if (mark.What == ScanMark::On::BoxButton) {
        QMessageBox* box = m_frontEnd.OpenBox();
        QAbstractButton* button = box ? BoxButton(*box, mark.Button) : nullptr;
        if (!button) return false;
        over = button;
        area = button->rect();
        return true;
    }
    FormWindow* window = mark.Form ? m_windowOf(*mark.Form) : nullptr;
    if (!window) return false;
    switch (mark.What) {
        case ScanMark::On::Window:
            over = window->Area();
            area = over->rect();
            break;
        case ScanMark::On::MenuBar:
            over = window->MenuBarWidget();
            if (over) area = over->rect();
            break;
        case ScanMark::On::MenuItem:
            if (QAction* action = mark.Item ? window->ActionOf(*mark.Item) : nullptr)
                over = MenuShowing(*action, area);
            break;
        case ScanMark::On::Control: {
            QWidget* widget = mark.Target ? window->WidgetOf(*mark.Target) : nullptr;
            if (!widget) return false;
            over = widget;
            area = widget->rect();
            if (auto* bar = qobject_cast<QScrollBar*>(widget)) {
                area = ArrowArea(*bar, mark.Part);
            } else if (auto* list = qobject_cast<QListWidget*>(widget); list && list->count()) {
                // The model's selection: the widget's current row may stand on an entry
                // that is not selected.
                const int now = mark.Target->ListIndex();
                const int row =
                    std::clamp(now < 0 ? (mark.Part > 0 ? 0 : list->count() - 1) : now + mark.Part,
                               0, list->count() - 1);
                QListWidgetItem* item = list->item(row);
                list->scrollToItem(item);
                over = list->viewport();
                area = list->visualItemRect(item).intersected(over->rect());
            }
            break;
        }
        default:
            break;
    }
    return over != nullptr && !area.isEmpty();
}

void ScanMarks::Show(const ScanMark& mark) {
    QWidget* over = nullptr;
    QRect area;
    if (mark.What == ScanMark::On::Nothing || !Locate(mark, over, area) || !over->isVisible()) {
        m_marked = nullptr;
        if (m_frame) m_frame->hide();
        return;
    }
    m_marked = over;
    m_area = area;
    if (!m_frame) m_frame = new ScanFrame();
    m_frame->Lay(QRect(over->mapToGlobal(area.topLeft()), area.size()), FromUtf8(mark.Said));
}

QWidget* ScanMarks::MarkedWidget() const {
    return m_frame && m_frame->isVisible() ? m_marked.data() : nullptr;
}

QRect ScanMarks::MarkedArea() const {
    return m_area;
}

void ScanMarks::OpenMenu(FormModel& form, const MenuItem* item) {
    FormWindow* window = m_windowOf(form);
    if (!item) {
        // Each popup closed gives the one below it the front; there are never many.
        for (int open = 0; open < 8; ++open) {
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup) break;
            popup->close();
        }
        return;
    }
    QAction* action = window ? window->ActionOf(*item) : nullptr;
    if (!action || !action->menu()) return;
    QMenuBar* bar = window->MenuBarWidget();
    if (bar && bar->actions().contains(action)) {
        bar->setActiveAction(action);
        return;
    }
    QRect area;
    auto* menu = qobject_cast<QMenu*>(MenuShowing(*action, area));
    if (!menu) return;
    menu->setActiveAction(action);
    if (!action->menu()->isVisible()) action->menu()->popup(menu->mapToGlobal(area.topRight()));
}

}  // namespace quovel::qt
