#pragma once
// The scan settings dialog "Delay Time". Only what other subsystems reach into so far.

#include "platform/forms.h"

namespace quovel {

class Form5 : public FormModel {
  public:
    Form5() : FormModel("Form5"), Text1(ControlKind::TextBox, "Text1") {
        SetCaption("Delay Time");
        Declare(Text1);
    }
    Control Text1;  // the delay, focused before each key while the dialog is open
};

}  // namespace quovel
