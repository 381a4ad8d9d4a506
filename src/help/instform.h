#pragma once
// The instructions viewer's window: the manual, read-only, and OK.

#include "core/dialog_design.h"

namespace quovel {

class Instform : public FormModel {
  public:
    Instform()
        : FormModel("Instform"),
          Text1(ControlKind::TextBox, "Text1",
                {.Left = 240,
                 .Top = 240,
                 .Width = 7935,
                 .Height = 4335,
                 .MultiLine = true,
                 .Locked = true,
                 .VerticalScrollBar = true}),
          Command1(ControlKind::CommandButton, "Command1",
                   {.Caption = "&Ok",
                    .Left = 3675,
                    .Top = 4665,
                    .Width = 1095,
                    .Height = 330,
                    .Default = true,
                    .Cancel = true}) {
        SetCaption("Instructions");
        DesignDialog(*this, BorderStyle::FixedSingle, 8385, 5010);
        Declare(Text1);
        Declare(Command1);
    }

    Control Text1;     // the manual, read-only
    Control Command1;  // OK
};

}  // namespace quovel
