#include "layouts/window_place.h"

#include <algorithm>

#include "core/settings.h"

namespace quovel {
namespace {

// A key row of the design's keyboard, for a window that has no keys yet.
constexpr float kDesignRowHeight = 300;

// The rows of every keyboard share the window's usable height equally, so the first key's
// height is one row's worth.
float RowHeight(QuovelM& m) {
    if (m.KeyButton.Exists(0) && m.KeyButton[0].Height() > 0) return m.KeyButton[0].Height();
    return kDesignRowHeight;
}

// Bigger Keys adds a row of the keys' present height; Smaller Keys takes away a row of the
// height the keys will have, so that each undoes the other.
float HeightChange(QuovelM& m, bool bigger) {
    const float row = RowHeight(m);
    if (bigger) return row;
    const float usable = m.ScaleHeight();
    return usable > 0 ? -(usable * row / (usable + row)) : -row;
}

void Resize(Keyboard& keyboard, bool bigger) {
    QuovelM& m = keyboard.Main;
    if (m.State() != WindowState::Normal) return;
    const ScreenInfo screen = keyboard.Platform.Forms.Screen();
    const TwipsRect work = keyboard.Platform.Forms.WorkArea();
    const float lowest = static_cast<float>(kMinimumHeight);
    const float highest = std::max(
        lowest,
        std::min(work.Height, static_cast<float>(kHighestHeightShare * screen.HeightTwips)));
    const float height = std::clamp(m.Height() + HeightChange(m, bigger), lowest, highest);
    if (height == m.Height()) return;
    // A taller window that would reach below the work area grows upwards instead.
    const float bottom = work.Top + work.Height;
    if (m.Top() + height > bottom) m.Move(m.Left(), std::max(work.Top, bottom - height));
    m.SetHeight(height);  // the resize arranges the keys and writes the settings
}

void MoveTo(Keyboard& keyboard, bool bottomEdge) {
    QuovelM& m = keyboard.Main;
    if (m.State() != WindowState::Normal) return;
    const TwipsRect work = keyboard.Platform.Forms.WorkArea();
    const float top =
        bottomEdge ? std::max(work.Top, work.Top + work.Height - m.Height()) : work.Top;
    if (top == m.Top()) return;
    m.Move(m.Left(), top);
    SaveSettings(keyboard);
}

}  // namespace

void BiggerKeysCommand(Keyboard& keyboard) {
    Resize(keyboard, true);
}
void SmallerKeysCommand(Keyboard& keyboard) {
    Resize(keyboard, false);
}
void MoveToTopCommand(Keyboard& keyboard) {
    MoveTo(keyboard, false);
}
void MoveToBottomCommand(Keyboard& keyboard) {
    MoveTo(keyboard, true);
}

}  // namespace quovel
