#include "platform/qt/accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWindow>

#include "platform/qt/conversions.h"

namespace quovel::qt {
namespace {

constexpr const char* kBar = "quovelMenuBar";
constexpr const char* kSpoken = "quovelSpokenName";
constexpr const char* kToggles = "quovelToggles";
constexpr const char* kPressed = "quovelPressed";
constexpr const char* kFormWindow = "quovelFormWindowRole";
constexpr const char* kClickable = "quovelClickable";
constexpr const char* kOpensMenu = "quovelOpensMenu";

// What a control's actions on the bus do, kept with its widget.
class Clicker final : public QObject {
  public:
    Clicker(QWidget& widget, QAccessible::Role role, std::function<void()> click)
        : QObject(&widget), Role(role), Click(std::move(click)) {
        setObjectName(kClickable);
    }
    const QAccessible::Role Role;
    std::function<void()> Click;
};

Clicker* ClickerOf(QObject& widget) {
    return widget.findChild<Clicker*>(kClickable, Qt::FindDirectChildrenOnly);
}

bool Toggles(QAccessible::Role role) {
    return role == QAccessible::CheckBox || role == QAccessible::RadioButton;
}

// A control whose actions are a click. Qt reads an option button the model keeps apart
// from its neighbours as a check box, its toggle action changes only the picture, and it
// gives a link no action but the focus.
class ClickableWidget final : public QAccessibleWidget {
  public:
    ClickableWidget(QWidget* widget, Clicker& clicker)
        : QAccessibleWidget(widget, clicker.Role), m_clicker(&clicker) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (Toggles(role()))
            if (const auto* button = qobject_cast<const QAbstractButton*>(object())) {
                state.checkable = true;
                state.checked = button->isChecked();
            }
        if (role() == QAccessible::Link) state.linked = true;
        return state;
    }
    QStringList actionNames() const override {
        QStringList names;
        if (Toggles(role())) names << toggleAction();
        names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name != pressAction() && name != toggleAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        if (!widget()->isEnabled() || !m_clicker) return;
        // After the reply: the click may open a message box that waits for the user, and
        // the tool that asked must not wait with it.
        QMetaObject::invokeMethod(
            m_clicker.data(),
            [clicker = m_clicker] {
                if (!clicker || !clicker->Click) return;
                // A copy: the click may close the window and take the widget with it.
                const std::function<void()> click = clicker->Click;
                click();
            },
            Qt::QueuedConnection);
    }

  private:
    QPointer<Clicker> m_clicker;
};

// A plain item of a menu bar. Qt reads such an item's name from its caption as it stands,
// blanks and all, and knows no pressed state for it.
class MenuBarItem final : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    MenuBarItem(QAction* action, QMenuBar* bar) : m_action(action), m_bar(bar) {}

    bool isValid() const override { return m_action && m_bar; }
    QObject* object() const override { return m_action; }
    QWindow* window() const override {
        return m_bar && m_bar->window() ? m_bar->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return m_bar ? QAccessible::queryAccessibleInterface(m_bar.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Name || !m_action) return {};
        return m_action->property(kSpoken).toString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect local = m_bar->actionGeometry(m_action);
        return {m_bar->mapToGlobal(local.topLeft()), local.size()};
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        state.disabled = !m_action->isEnabled();
        state.invisible = !m_action->isVisible() || !m_bar->isVisible();
        state.focused = m_bar->activeAction() == m_action;
        if (m_action->property(kToggles).toBool()) {
            state.checkable = true;
            state.checked = m_action->property(kPressed).toBool();
            state.pressed = state.checked;
        }
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && m_action && m_action->isEnabled()) m_action->trigger();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    QPointer<QAction> m_action;
    QPointer<QMenuBar> m_bar;
};

// An item that opens a menu of its own, in a drop-down menu or on the menu bar. Qt reads it
// as any plain item; here it reads as collapsed or expanded, as its menu is shown, with
// the menu as its one child, so that a reader tells it from an item that does something.
class SubmenuItem final : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    explicit SubmenuItem(QAction* action) : m_action(action) {}

    bool isValid() const override { return m_action && m_action->menu() && Owner(); }
    QObject* object() const override { return m_action; }
    QWindow* window() const override {
        QWidget* owner = Owner();
        return owner && owner->window() ? owner->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        QWidget* owner = Owner();
        return owner ? QAccessible::queryAccessibleInterface(owner) : nullptr;
    }
    QAccessibleInterface* child(int index) const override {
        if (index != 0 || !isValid()) return nullptr;
        return QAccessible::queryAccessibleInterface(m_action->menu());
    }
    int childCount() const override { return isValid() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && isValid() && child->object() == m_action->menu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Name || !m_action) return {};
        return m_action->property(kSpoken).toString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        QWidget* owner = Owner();
        if (!owner || !m_action) return {};
        QRect local;
        if (auto* bar = qobject_cast<QMenuBar*>(owner))
            local = bar->actionGeometry(m_action);
        else if (auto* menu = qobject_cast<QMenu*>(owner))
            local = menu->actionGeometry(m_action);
        return {owner->mapToGlobal(local.topLeft()), local.size()};
    }
    // AT-SPI's own role for such an item is "menu", but no role of Qt's reaches the bus as
    // that one: Qt's bridge turns roles into AT-SPI's through a table of its own, fixed
    // inside the library. An item then, with the states that tell it opens a menu.
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        QWidget* owner = Owner();
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        state.disabled = !m_action->isEnabled();
        state.invisible = !m_action->isVisible() || !owner->isVisible();
        if (auto* bar = qobject_cast<QMenuBar*>(owner))
            state.focused = bar->activeAction() == m_action;
        if (auto* menu = qobject_cast<QMenu*>(owner))
            state.focused = menu->activeAction() == m_action;
        state.expandable = true;
        state.hasPopup = true;
        state.expanded = m_action->menu()->isVisible();
        state.collapsed = !state.expanded;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& name) override {
        if ((name != showMenuAction() && name != pressAction()) || !isValid() ||
            !m_action->isEnabled())
            return;
        if (m_action->menu()->isVisible()) {
            m_action->menu()->hide();
            return;
        }
        QWidget* owner = Owner();
        if (auto* bar = qobject_cast<QMenuBar*>(owner)) bar->setActiveAction(m_action);
        if (auto* menu = qobject_cast<QMenu*>(owner)) menu->setActiveAction(m_action);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    // The menu or menu bar that shows the item.
    QWidget* Owner() const {
        if (!m_action) return nullptr;
        for (QObject* shown : m_action->associatedObjects())
            if (qobject_cast<QMenu*>(shown) || qobject_cast<QMenuBar*>(shown))
                if (shown != m_action->menu()) return static_cast<QWidget*>(shown);
        return nullptr;
    }

    QPointer<QAction> m_action;
};

QAccessibleInterface* Reader(const QString&, QObject* object) {
    if (object && object->isWidgetType()) {
        if (const QVariant role = object->property(kFormWindow); role.isValid())
            return new QAccessibleWidget(static_cast<QWidget*>(object),
                                         static_cast<QAccessible::Role>(role.toInt()));
        if (Clicker* clicker = ClickerOf(*object))
            return new ClickableWidget(static_cast<QWidget*>(object), *clicker);
    }
    if (auto* action = qobject_cast<QAction*>(object)) {
        if (auto* bar = qobject_cast<QMenuBar*>(action->property(kBar).value<QObject*>()))
            return new MenuBarItem(action, bar);
        if (action->property(kOpensMenu).toBool() && action->menu()) return new SubmenuItem(action);
    }
    return nullptr;
}

}  // namespace

void InstallAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(Reader);
}

void DescribeFormWindow(QWidget& window, bool takesFocus) {
    window.setProperty(kFormWindow,
                       static_cast<int>(takesFocus ? QAccessible::Dialog : QAccessible::Window));
}

QString SpokenCaption(const std::string& caption) {
    QString spoken;
    const QString text = FromUtf8(caption);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') spoken += '&';
            ++i;
            if (i < text.size() && text[i] != '&') spoken += text[i];
            continue;
        }
        spoken += text[i];
    }
    return spoken.trimmed();
}

QString AccessibleNameOf(const ControlDesign& design, const ControlArray* array) {
    if (!design.AccessibleName.empty()) return FromUtf8(design.AccessibleName);
    if (array && array->SpokenName) return FromUtf8(array->SpokenName(design.Caption));
    return SpokenCaption(design.Caption);
}

QString AccessibleNameOf(const MenuItem& item) {
    return item.AccessibleName().empty() ? SpokenCaption(item.Caption())
                                         : FromUtf8(item.AccessibleName());
}

void DescribeClickable(QWidget& widget, QAccessible::Role role, std::function<void()> click) {
    if (Clicker* old = ClickerOf(widget)) delete old;
    new Clicker(widget, role, std::move(click));
}

void ForgetClickable(QWidget& widget) {
    if (Clicker* clicker = ClickerOf(widget)) clicker->Click = nullptr;
}

void DescribeSubmenuItem(QAction& action, const QString& spoken) {
    action.setProperty(kOpensMenu, true);
    action.setProperty(kSpoken, spoken);
}

void DescribeMenuBarItem(QAction& action, QMenuBar& bar, const QString& spoken, bool toggles,
                         bool pressed) {
    action.setProperty(kBar, QVariant::fromValue<QObject*>(&bar));
    action.setProperty(kSpoken, spoken);
    action.setProperty(kToggles, toggles);
    const bool wasPressed = action.property(kPressed).toBool();
    action.setProperty(kPressed, pressed);
    if (toggles && wasPressed != pressed && QAccessible::isActive()) {
        QAccessible::State changed;
        changed.checked = true;
        changed.pressed = true;
        QAccessibleStateChangeEvent event(&action, changed);
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace quovel::qt
