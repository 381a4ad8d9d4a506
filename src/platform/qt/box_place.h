#pragma once
// Where a message box of the keyboard goes: beside the keyboard window, never under it, so
// that someone who can only point always reaches its buttons.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <algorithm>

namespace quovel::qt {

// The outer top-left corner of a box of the given outer size next to the keyboard's outer
// frame: above a keyboard in the lower half of the screen and below one in the upper half,
// as the dialogs go, or on the other side when only that one has room; centred across the
// keyboard; always inside the screen's free area.
inline QPoint BoxPlace(const QRect& keyboard, const QSize& box, const QRect& screen) {
    const int roomAbove = keyboard.top() - screen.top();
    const int roomBelow = screen.top() + screen.height() - (keyboard.top() + keyboard.height());
    const bool fitsAbove = roomAbove >= box.height();
    const bool fitsBelow = roomBelow >= box.height();
    const bool lowerHalf = roomAbove > screen.height() / 2;
    const bool above = lowerHalf ? fitsAbove || (!fitsBelow && roomAbove >= roomBelow)
                                 : !fitsBelow && (fitsAbove || roomAbove > roomBelow);
    int top = above ? keyboard.top() - box.height() : keyboard.top() + keyboard.height();
    int left = keyboard.left() + (keyboard.width() - box.width()) / 2;
    // A box larger than the screen keeps its top-left corner on the screen.
    left = std::max(std::min(left, screen.left() + screen.width() - box.width()), screen.left());
    top = std::max(std::min(top, screen.top() + screen.height() - box.height()), screen.top());
    return {left, top};
}

}  // namespace quovel::qt
