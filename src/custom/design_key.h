#pragma once
// The designer's choice of the key to edit: while it is open, a clicked key of the
// keyboard is selected rather than typed.

#include "core/program_state.h"
#include "custom/custom_form.h"

namespace quovel {

// DesignKey becomes the key; the designer shows its row and column, counted from 1.
void SelectDesignKey(ProgramState& state, CustomForm& designer, int index);

}  // namespace quovel
