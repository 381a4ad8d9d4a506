#include "platform/qt/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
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

QAccessibleInterface* Reader(const QString&, QObject* object) {
    if (object && object->isWidgetType())
        if (const QVariant role = object->property(kFormWindow); role.isValid())
            return new QAccessibleWidget(static_cast<QWidget*>(object),
                                         static_cast<QAccessible::Role>(role.toInt()));
    if (auto* action = qobject_cast<QAction*>(object))
        if (auto* bar = qobject_cast<QMenuBar*>(action->property(kBar).value<QObject*>()))
            return new MenuBarItem(action, bar);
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
