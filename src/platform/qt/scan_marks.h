#pragma once
// Scanning everywhere in the Qt front end: the highlight drawn over a dialog's control, a
// menu item, the menu bar or a message box's button, and the menus opened and closed as
// the scan steps into them. Which of them is highlighted, and when, is the core's scan
// cycle; this only draws it and never gives anything the focus.

#include <QPointer>
#include <QRect>
#include <functional>

#include "platform/services.h"

class QWidget;

namespace quovel::qt {

class FormWindow;
class FrontEnd;
class ScanFrame;

class ScanMarks final {
  public:
    // The marks find a form's window through the toolkit that shows it, which owns them.
    using WindowFinder = std::function<FormWindow*(const FormModel&)>;
    ScanMarks(const FrontEnd& frontEnd, WindowFinder windowOf);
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

    const FrontEnd& m_frontEnd;
    WindowFinder m_windowOf;
    QPointer<ScanFrame> m_frame;
    QPointer<QWidget> m_marked;
    QRect m_area;
};

}  // namespace quovel::qt
