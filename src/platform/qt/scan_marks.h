#pragma once
// Scanning everywhere in the Qt front end: the highlight drawn over a dialog's control, a
// menu item, the menu bar or a message box's button, and the menus opened and closed as
// the scan steps into them. Which of them is highlighted, and when, is the core's scan
// cycle; this only draws it and never gives anything the focus.

#include <QPointer>
#include <QRect>

#include "platform/services.h"

class QWidget;

namespace quovel::qt {

class QtToolkit;
class ScanFrame;

class ScanMarks final {
  public:
    explicit ScanMarks(QtToolkit& toolkit);
    ~ScanMarks();
    ScanMarks(const ScanMarks&) = delete;
    ScanMarks& operator=(const ScanMarks&) = delete;

    void Show(const ScanMark& mark);
    // Opens the menu of a menu-bar title or of an item of the open menu; null closes all.
    void OpenMenu(FormModel& form, const MenuItem* item);
    // The widget the highlight lies on now, and where on it, in its coordinates; null
    // when none is shown.
    QWidget* MarkedWidget() const;
    QRect MarkedArea() const;

  private:
    // Where the mark lies: the widget to draw on and the area of it.
    bool Locate(const ScanMark& mark, QWidget*& over, QRect& area) const;

    QtToolkit& m_toolkit;
    QPointer<ScanFrame> m_frame;
    QPointer<QWidget> m_marked;
    QRect m_area;
};

}  // namespace quovel::qt
