#pragma once

#include "platform/services.h"

namespace quovel {

// Puts a form in the middle of the screen without changing its size.
void CenterForm(Toolkit& forms, FormModel& form);

// Puts a dialog directly above the keyboard when the keyboard lies in the lower half of
// the screen, else directly below it, centred across the keyboard's width.
void PlaceBesideKeyboard(Toolkit& forms, const FormModel& keyboard, FormModel& dialog);

}  // namespace quovel
