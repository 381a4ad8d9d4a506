#pragma once
// The scan settings dialog "Delay Time": the step time, the passes over a row, and the
// hold option. Hidden, not unloaded, when it closes: it keeps its contents for the next
// opening within a run.

#include "core/dialog_design.h"

namespace quovel {

class Form5 : public FormModel {
  public:
    // The passes box's spin arrows hold this many passes minus the passes, so that the up
    // arrow adds one.
    static constexpr int kMostPasses = 32767;

    Form5()
        : FormModel("Form5"),
          Label1(ControlKind::Label, "Label1",
                 {.Caption = "Delay time in seconds:",
                  .Left = 120,
                  .Top = 240,
                  .Width = 1095,
                  .Height = 375}),
          Text1(ControlKind::TextBox, "Text1",
                {.Text = " 0",
                 .Left = 1320,
                 .Top = 360,
                 .Width = 735,
                 .Height = 285,
                 .AccessibleName = "Delay time in seconds"}),
          VScroll1(ControlKind::VScrollBar, "VScroll1",
                   {.Left = 3720,
                    .Top = 120,
                    .Width = 255,
                    .Height = 2295,
                    .Min = 250,
                    .Max = 5000,
                    .SmallChange = 250,
                    .LargeChange = 1000,
                    .Value = 500,
                    .AccessibleName = "Delay time"}),
          Label2(ControlKind::Label, "Label2",
                 {.Caption = "Horizontal scans before returning to vertical scannning",
                  .Left = 120,
                  .Top = 840,
                  .Width = 1815,
                  .Height = 615}),
          Text2(ControlKind::TextBox, "Text2",
                {.Left = 2160,
                 .Top = 840,
                 .Width = 855,
                 .Height = 285,
                 .AccessibleName = "Horizontal scans before returning to vertical scanning"}),
          VScroll2(ControlKind::VScrollBar, "VScroll2",
                   {.Left = 3060,
                    .Top = 840,
                    .Width = 255,
                    .Height = 285,
                    .Min = 0,
                    .Max = kMostPasses,
                    .SmallChange = 1,
                    .LargeChange = 10,
                    .Value = kMostPasses,
                    .AccessibleName = "Horizontal scans"}),
          Check1(ControlKind::CheckBox, "Check1",
                 {.Caption = "Maintain horizontal scan if mouse button held more than 2 seconds",
                  .Left = 120,
                  .Top = 1800,
                  .Width = 3255,
                  .Height = 375}),
          Command1(ControlKind::CommandButton, "Command1",
                   {.Caption = "OK", .Left = 120, .Top = 2520, .Width = 1095, .Height = 495}),
          Command3(ControlKind::CommandButton, "Command3",
                   {.Caption = "&Help", .Left = 1440, .Top = 2520, .Width = 1095, .Height = 495}),
          Command2(ControlKind::CommandButton, "Command2",
                   {.Caption = "Cancel", .Left = 2880, .Top = 2520, .Width = 1095, .Height = 495}) {
        SetCaption("Delay Time");
        DesignDialog(*this, BorderStyle::FixedSingle, 4095, 3180);
        BackColor = 0xC0C0C0;
        for (Control* control : {&Label1, &Text1, &VScroll1, &Label2, &Text2, &VScroll2, &Check1,
                                 &Command1, &Command3, &Command2})
            Declare(*control);
    }

    Control Label1;
    Control Text1;  // the delay, focused before each key while the dialog is open
    Control VScroll1;
    Control Label2, Text2;
    // Spin arrows for the passes; hidden when that addition is switched off.
    Control VScroll2;
    Control Check1, Command1, Command3, Command2;

    // Set while the passes box's text moves the spin arrows, so that they do not write
    // the box back while the user is typing into it.
    bool PassesFollowText = false;
};

}  // namespace quovel
