#pragma once
// The custom keyboard designer "Keyboard Customization Form": the keyboard's size with
// Arrange, the list of characters and key names to give the selected key, the row and
// column of that key, Save and Cancel. It has no keyboard of its own: the main keyboard
// shows the keyboard being designed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/dialog_design.h"

namespace quovel {

class CustomForm : public FormModel {
  public:
    CustomForm()
        : FormModel("CustomForm"),
          Label5(ControlKind::Label, "Label5",
                 Text("First, input the number of rows and columns you want on your keyboard below "
                      "and click on the Arrange button.",
                      120, 90, 6180, 450)),
          Frame1(
              ControlKind::Frame, "Frame1",
              {.Caption = "Keyboard Size", .Left = 120, .Top = 600, .Width = 2700, .Height = 1560}),
          Label1(ControlKind::Label, "Label1", Text("Rows", 150, 345, 900, 285)),
          Text1(ControlKind::TextBox, "Text1",
                {.Left = 1080, .Top = 300, .Width = 630, .Height = 345, .AccessibleName = "Rows"}),
          FewerRows(ControlKind::CommandButton, "FewerRows", Step("-", "Fewer rows", 1740, 300)),
          MoreRows(ControlKind::CommandButton, "MoreRows", Step("+", "More rows", 2160, 300)),
          Label2(ControlKind::Label, "Label2", Text("Columns", 150, 795, 900, 285)),
          Text2(
              ControlKind::TextBox, "Text2",
              {.Left = 1080, .Top = 750, .Width = 630, .Height = 345, .AccessibleName = "Columns"}),
          FewerColumns(ControlKind::CommandButton, "FewerColumns",
                       Step("-", "Fewer columns", 1740, 750)),
          MoreColumns(ControlKind::CommandButton, "MoreColumns",
                      Step("+", "More columns", 2160, 750)),
          Command1(ControlKind::CommandButton, "Command1",
                   {.Caption = "&Arrange", .Left = 150, .Top = 1155, .Width = 2400, .Height = 345}),
          Label6(ControlKind::Label, "Label6",
                 Text("Assign characters to the keys by clicking on the key on the main keyboard, "
                      "then clicking on the character to assign to that key on the list below.",
                      3000, 600, 3300, 1050)),
          List1(ControlKind::ListBox, "List1",
                {.Left = 3000,
                 .Top = 1710,
                 .Width = 3300,
                 .Height = 2130,
                 .AccessibleName = "Characters and keys"}),
          Label3(ControlKind::Label, "Label3", Text("Row", 150, 2460, 900, 285)),
          lblRow(ControlKind::Label, "lblRow",
                 {.Left = 1080,
                  .Top = 2460,
                  .Width = 900,
                  .Height = 285,
                  .ForeColor = kSelectedKeyColour}),
          Label4(ControlKind::Label, "Label4", Text("Column", 150, 2850, 900, 285)),
          lblColumn(ControlKind::Label, "lblColumn",
                    {.Left = 1080,
                     .Top = 2850,
                     .Width = 900,
                     .Height = 285,
                     .ForeColor = kSelectedKeyColour}),
          Command3(ControlKind::CommandButton, "Command3",
                   {.Caption = "&Save", .Left = 120, .Top = 3420, .Width = 1275, .Height = 420}),
          Command2(ControlKind::CommandButton, "Command2",
                   {.Caption = "&Cancel",
                    .Left = 1545,
                    .Top = 3420,
                    .Width = 1275,
                    .Height = 420,
                    .Cancel = true}) {
        SetCaption("Keyboard Customization Form");
        DesignDialog(*this, BorderStyle::FixedSingle, 6405, 3915);

        Declare(Label5);
        Declare(Frame1);
        Declare(Label1, &Frame1);
        Declare(Text1, &Frame1);
        Declare(FewerRows, &Frame1);
        Declare(MoreRows, &Frame1);
        Declare(Label2, &Frame1);
        Declare(Text2, &Frame1);
        Declare(FewerColumns, &Frame1);
        Declare(MoreColumns, &Frame1);
        Declare(Command1, &Frame1);
        Declare(Label6);
        Declare(List1);
        Declare(Label3);
        Declare(lblRow);
        Declare(Label4);
        Declare(lblColumn);
        Declare(Command3);
        Declare(Command2);
    }

    Control Label5;
    Control Frame1, Label1, Text1, FewerRows, MoreRows, Label2, Text2, FewerColumns, MoreColumns,
        Command1;
    Control Label6, List1;
    Control Label3, lblRow, Label4, lblColumn;
    Control Command3, Command2;

    // What the keyboard was when the designer opened; Cancel goes back to it.
    std::int16_t SavedKeyboardType = 0;
    std::int16_t SavedRows = 0, SavedColumns = 0;
    std::vector<std::string> SavedKeys;
    // Where the keyboard was when it had to make way for the designer, while it is moved.
    std::optional<float> MovedKeyboardTop;

    static constexpr float kTop = 100;  // twips from the top of the screen
    static constexpr Colour kSelectedKeyColour = 0xFF0000;

  private:
    static constexpr FontModel kPlain{8.25f, false};

    static ControlDesign Text(std::string caption, float left, float top, float width,
                              float height) {
        return {.Caption = std::move(caption),
                .Left = left,
                .Top = top,
                .Width = width,
                .Height = height,
                .Font = kPlain};
    }

    // The pointer alone sizes a keyboard with these: while the designer is open a clicked
    // key is selected, not typed, so the boxes cannot be filled from the on-screen keyboard.
    static ControlDesign Step(std::string caption, std::string spoken, float left, float top) {
        return {.Caption = std::move(caption),
                .Left = left,
                .Top = top,
                .Width = 390,
                .Height = 345,
                .AccessibleName = std::move(spoken)};
    }
};

}  // namespace quovel
