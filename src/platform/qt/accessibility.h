#pragma once
// What screen readers and switch-access tools see of our windows beyond Qt's own reading:
// a form's window as a frame (the keyboard) or a dialog, named by its caption, the plain
// items of a menu bar with their spoken names and pressed state, and the name a reader
// says for each control and menu item.

#include <QAccessible>
#include <QString>
#include <functional>
#include <string>

#include "platform/forms.h"

class QAction;
class QMenuBar;
class QWidget;

namespace quovel::qt {

// Installs the readers once per process.
void InstallAccessibility();

// Marks the top-level window of a form for the reader: a dialog, or a frame for a window
// that never takes the focus (the keyboard). Called before the window has children.
void DescribeFormWindow(QWidget& window, bool takesFocus);

// What a screen reader says for a caption: no access-key marks, no blanks around it.
QString SpokenCaption(const std::string& caption);
// The name a reader says for a control: the one it was given, else what its array makes of
// its caption, else its caption as spoken.
QString AccessibleNameOf(const ControlDesign& design, const ControlArray* array);
QString AccessibleNameOf(const MenuItem& item);

// Marks a control's widget for the reader as a control of this role (an option button, a
// check box, a link) whose press action, and toggle action where it toggles, does what a
// click of the user does: the same handlers run, the model changes the same way.
void DescribeClickable(QWidget& widget, QAccessible::Role role, std::function<void()> click);
// The control is gone: the actions do nothing any more.
void ForgetClickable(QWidget& widget);

// Marks an item that opens a menu of its own, with what a reader says for it.
void DescribeSubmenuItem(QAction& action, const QString& spoken);

// Marks a plain item of a menu bar for the reader, with what it says and whether it
// stands for a state the user switches.
void DescribeMenuBarItem(QAction& action, QMenuBar& bar, const QString& spoken, bool toggles,
                         bool pressed);

}  // namespace quovel::qt
