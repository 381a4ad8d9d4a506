#pragma once
// The Set Hover dialog: whether resting the pointer on a key types it, and after how many
// seconds. Built afresh at each opening and unloaded when it closes.

#include "core/dialog_design.h"

namespace quovel {

class HoverTimeForm : public FormModel {
  public:
    // The scroll bar holds this many milliseconds minus the dwell.
    static constexpr int kLongestDwell = 30000;

    HoverTimeForm()
        : FormModel("HoverTimeForm"),
          Label1(ControlKind::Label, "Label1",
                 {.Caption = "Set whether you want hovering over a key with the mouse to trigger "
                             "the key, and if so, how long in seconds you must hover to trigger "
                             "the key.",
                  .Left = 120,
                  .Top = 120,
                  .Width = 5175,
                  .Height = 735,
                  .Font = kLarger}),
          Option1(ControlKind::OptionButton, "Option1",
                  {.Caption = "Hover trigger off",
                   .Left = 120,
                   .Top = 960,
                   .Width = 2175,
                   .Height = 375,
                   .Font = kLarger}),
          Option2(ControlKind::OptionButton, "Option2",
                  {.Caption = "Hover trigger on",
                   .Left = 120,
                   .Top = 1320,
                   .Width = 2175,
                   .Height = 375,
                   .Font = kLarger}),
          Label2(ControlKind::Label, "Label2",
                 {.Caption = "Interval (e.g., 4.5)",
                  .Left = 120,
                  .Top = 1800,
                  .Width = 1935,
                  .Height = 255,
                  .Visible = false}),
          Text1(ControlKind::TextBox, "Text1",
                {.Left = 2160,
                 .Top = 1800,
                 .Width = 1095,
                 .Height = 285,
                 .Visible = false,
                 .AccessibleName = "Interval in seconds"}),
          // Two arrows and no room between them: a spin button beside the seconds.
          VScroll1(ControlKind::VScrollBar, "VScroll1",
                   {.Left = 3360,
                    .Top = 1800,
                    .Width = 255,
                    .Height = 255,
                    .Visible = false,
                    .Min = 0,
                    .Max = kLongestDwell,
                    .SmallChange = 100,
                    .LargeChange = 1000,
                    .Value = 0,
                    .AccessibleName = "Interval"}),
          Label3(ControlKind::Label, "Label3",
                 {.Caption = "seconds",
                  .Left = 3720,
                  .Top = 1800,
                  .Width = 1215,
                  .Height = 255,
                  .Visible = false}),
          Command1(ControlKind::CommandButton, "Command1",
                   {.Caption = "&Ok",
                    .Left = 120,
                    .Top = 2160,
                    .Width = 1095,
                    .Height = 495,
                    .Default = true}),
          Command2(ControlKind::CommandButton, "Command2",
                   {.Caption = "&Cancel",
                    .Left = 4200,
                    .Top = 2160,
                    .Width = 1095,
                    .Height = 495,
                    .Cancel = true}) {
        SetCaption("Set Hover");
        DesignDialog(*this, BorderStyle::FixedSingle, 5460, 2805);
        for (Control* control : {&Label1, &Option1, &Option2, &Label2, &Text1, &VScroll1, &Label3,
                                 &Command1, &Command2})
            Declare(*control);
    }

    Control Label1, Option1, Option2, Label2, Text1, VScroll1, Label3, Command1, Command2;

  private:
    static constexpr FontModel kLarger{9.75f, true};
};

}  // namespace quovel
