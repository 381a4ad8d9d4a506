#pragma once
// The size of a dialog whose controls are placed in an inner area of a given size.

namespace quovel {

// A dialog's caption and borders as window managers commonly draw them, in twips. A dialog
// asks for its inner area plus this much; the window manager's real frame then decides
// the outer size the toolkit reports.
inline constexpr float kDialogFrameWidth = 60;
inline constexpr float kDialogFrameHeight = 420;

}  // namespace quovel
