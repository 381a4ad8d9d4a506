#pragma once
// The window design every dialog shares: a border, no control box, no minimise or maximise
// button, and a window sized from the inner area that holds its controls.

#include "platform/forms.h"

namespace quovel {

// A dialog's caption and borders as window managers commonly draw them, in twips. The
// design's outer size is its inner area plus this much until a toolkit reports the window
// manager's real frame, which is then added around the inner area, whatever its size.
inline constexpr float kDialogFrameWidth = 60;
inline constexpr float kDialogFrameHeight = 420;

// Gives a dialog its window design: the border, and an inner area of the given size in
// twips at the top left of the screen (the dialog's opening places it).
inline void DesignDialog(FormModel& dialog, BorderStyle border, float innerWidth,
                         float innerHeight) {
    dialog.Border = border;
    dialog.ControlBox = false;
    dialog.MinButton = false;
    dialog.MaxButton = false;
    dialog.InnerWidth = innerWidth;
    dialog.InnerHeight = innerHeight;
    dialog.SetDesignGeometry(0, 0, innerWidth + kDialogFrameWidth, innerHeight + kDialogFrameHeight,
                             innerHeight);
}

}  // namespace quovel
