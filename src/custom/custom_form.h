#pragma once
// The custom keyboard designer. Only what other subsystems reach into so far.

#include "platform/forms.h"

namespace quovel {

class CustomForm : public FormModel {
  public:
    CustomForm()
        : FormModel("CustomForm"),
          lblRow(ControlKind::Label, "lblRow"),
          lblColumn(ControlKind::Label, "lblColumn") {
        Declare(lblRow);
        Declare(lblColumn);
    }
    Control lblRow, lblColumn;  // where the key selected for editing sits
};

}  // namespace quovel
