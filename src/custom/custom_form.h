#pragma once
// The custom keyboard designer. Only what other subsystems reach into so far.

#include "platform/forms.h"

namespace quovel {

class CustomForm : public FormModel {
  public:
    CustomForm() : FormModel("CustomForm") {}
    LabelModel lblRow, lblColumn;
};

}  // namespace quovel
