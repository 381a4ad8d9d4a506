#include "custom/design_key.h"

#include <cstdint>
#include <string>

namespace quovel {

void SelectDesignKey(ProgramState& state, CustomForm& designer, int index) {
    state.DesignKey = static_cast<std::int16_t>(index);
    // A designer without columns yet shows everything in one column rather than dividing
    // by zero.
    const int columns = state.CustomColumns > 0 ? state.CustomColumns : 1;
    designer.lblRow.SetCaption(std::to_string(index / columns + 1));
    designer.lblColumn.SetCaption(std::to_string(index % columns + 1));
    // A fresh key takes any entry of the list, the one chosen last included.
    designer.List1.SetListIndex(-1);
}

}  // namespace quovel
