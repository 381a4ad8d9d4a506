#pragma once

#include "platform/services.h"

namespace quovel {

// Puts a form in the middle of the screen without changing its size.
void CenterForm(Toolkit& forms, FormModel& form);

}  // namespace quovel
