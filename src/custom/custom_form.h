#pragma once
// The custom keyboard designer "Keyboard Customization Form": the keyboard's size with
// Arrange, the list of characters and key names to give the selected key, the row and
// column of that key, Save and Cancel. It has no keyboard of its own: the main keyboard
// shows the keyboard being designed.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/forms.h"

namespace quovel {

class CustomForm : public FormModel {
  public:
    CustomForm();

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

    static constexpr float kTop = 100;  // twips from the top of the screen
    static constexpr Colour kSelectedKeyColour = 0xFF0000;
};

}  // namespace quovel
