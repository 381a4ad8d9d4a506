#pragma once
// The macro composer's window: the text written on the on-screen keyboard, and Send,
// Clipboard and Cancel.

#include "core/dialog_design.h"

namespace quovel {

class MacroForm : public FormModel {
  public:
    MacroForm()
        : FormModel("MacroForm"),
          Label1(ControlKind::Label, "Label1",
                 {.Caption = "Type desired macro on onscreen keyboard, then click on Send.",
                  .Left = 0,
                  .Top = 120,
                  .Width = 6735,
                  .Height = 255,
                  .Font = kBold975,
                  .Alignment = TextAlignment::Centre}),
          Text1(ControlKind::TextBox, "Text1",
                {.Left = 240,
                 .Top = 480,
                 .Width = 6255,
                 .Height = 735,
                 .MultiLine = true,
                 .AccessibleName = "Macro text"}),
          Command1(ControlKind::CommandButton, "Command1",
                   {.Caption = "Send",
                    .Left = 240,
                    .Top = 1320,
                    .Width = 1815,
                    .Height = 495,
                    .Font = kBold975}),
          Command3(ControlKind::CommandButton, "Command3",
                   {.Caption = "Clipboard",
                    .Left = 2520,
                    .Top = 1320,
                    .Width = 1815,
                    .Height = 495,
                    .Font = kBold975}),
          Command2(ControlKind::CommandButton, "Command2",
                   {.Caption = "Cancel",
                    .Left = 4680,
                    .Top = 1320,
                    .Width = 1815,
                    .Height = 495,
                    .Font = kBold975,
                    .Cancel = true}),
          Timer1("Timer1", kWatchMilliseconds, true) {
        SetCaption("Macro");
        // Below the buttons as much room as above the caption.
        DesignDialog(*this, BorderStyle::Sizable, 6735, 1935);
        Declare(Label1);
        Declare(Text1);
        Declare(Command1);
        Declare(Command3);
        Declare(Command2);
        Declare(Timer1);
    }

    Control Label1;
    Control Text1;      // the macro text, a key string
    Control Command1;   // Send
    Control Command3;   // Clipboard
    Control Command2;   // Cancel
    TimerModel Timer1;  // the foreground watch

    // Until the composer has been the window in front once, the window in front is still
    // the one it was opened from, not one the user brought forward.
    bool SeenInFront = false;

  private:
    static constexpr int kWatchMilliseconds = 200;
    static constexpr FontModel kBold975{9.75f, true};
};

}  // namespace quovel
