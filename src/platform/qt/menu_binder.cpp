#include "platform/qt/menu_binder.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/qt/accessibility.h"
#include "platform/qt/conversions.h"

namespace quovel::qt {

MenuBinder::MenuBinder(FrontEnd& toolkit, MenuItem& item, QMenuBar* bar, QMenu* menu)
    : Renderer(toolkit), m_item(&item) {
    if (item.IsSeparator()) {
        m_action = menu ? menu->addSeparator() : bar->addSeparator();
    } else if (!item.Items().empty()) {
        m_submenu = menu ? menu->addMenu(QString()) : bar->addMenu(QString());
        m_action = m_submenu->menuAction();
    } else {
        m_action = menu ? menu->addAction(QString()) : bar->addAction(QString());
        if (!menu) m_bar = bar;
        QObject::connect(m_action, &QAction::triggered, [this] {
            m_toolkit.Dispatch([this] {
                if (m_item) RunStored(m_item->OnClick);
            });
        });
    }
    item.SetObserver(this);
    Render();
}

MenuBinder::~MenuBinder() {
    if (m_item) m_item->SetObserver(nullptr);
}

void MenuBinder::Render() {
    if (!m_item) return;
    (void)m_item->TakeChanges();
    MenuItem& item = *m_item;
    QAction& action = *m_action;
    if (item.IsSeparator()) {
        action.setVisible(item.Visible());
        return;
    }
    QString caption = FromUtf8(item.Caption());
    // In a drop-down menu a blank at the end shows as nothing, while a screen reader
    // would say it.
    if (!m_bar && caption.endsWith(' ')) caption = caption.trimmed();
    if (m_submenu) {
        if (m_submenu->title() != caption) m_submenu->setTitle(caption);
    } else if (action.text() != caption) {
        action.setText(caption);
    }
    // Only a checked item is checkable, so that an unchecked one shows no empty box, as in
    // the classic menus the keyboard's users know.
    if (!m_submenu) {
        if (action.isCheckable() != item.Checked()) action.setCheckable(item.Checked());
        if (item.Checked() && !action.isChecked()) action.setChecked(true);
    }
    if (action.isEnabled() != item.Enabled()) action.setEnabled(item.Enabled());
    if (action.isVisible() != item.Visible()) action.setVisible(item.Visible());
    const QString spoken = AccessibleNameOf(item);
    if (m_submenu && m_submenu->accessibleName() != spoken) m_submenu->setAccessibleName(spoken);
    if (m_submenu) DescribeSubmenuItem(action, spoken);
    if (m_bar) DescribeMenuBarItem(action, *m_bar, spoken, item.Toggles, item.Pressed());
}

}  // namespace quovel::qt
