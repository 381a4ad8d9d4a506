#pragma once
// A menu item of the model as an action of the menu bar or of a submenu.

#include "platform/forms.h"
#include "platform/qt/front_end.h"

class QAction;
class QMenu;
class QMenuBar;

namespace quovel::qt {

// One menu item as an action of the menu bar or of a submenu.
class MenuBinder final : public Renderer {
  public:
    MenuBinder(FrontEnd& toolkit, MenuItem& item, QMenuBar* bar, QMenu* menu);
    ~MenuBinder() override;
    void Render() override;
    void ModelGone() override { m_item = nullptr; }
    // The submenu of an item with children, to add them to.
    QMenu* Submenu() const { return m_submenu; }
    const MenuItem* Item() const { return m_item; }
    QAction* Action() const { return m_action; }

  private:
    MenuItem* m_item;
    QAction* m_action = nullptr;
    QMenu* m_submenu = nullptr;
    QMenuBar* m_bar = nullptr;  // for a plain item of the menu bar itself
};

}  // namespace quovel::qt
