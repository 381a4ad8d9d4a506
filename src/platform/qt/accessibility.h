#pragma once
// What screen readers and switch-access tools see of our windows beyond Qt's own reading:
// a form's window as a frame (the keyboard) or a dialog, named by its caption, and the
// plain items of a menu bar with their spoken names and pressed state.

#include <QString>

class QAction;
class QMenuBar;

namespace quovel::qt {

// Installs the readers once per process.
void InstallAccessibility();

// Marks a plain item of a menu bar for the reader, with what it says and whether it
// stands for a state the user switches.
void DescribeMenuBarItem(QAction& action, QMenuBar& bar, const QString& spoken, bool toggles,
                         bool pressed);

}  // namespace quovel::qt
