#pragma once
// What the designer does: its opening, which shows the keyboard being designed on the main
// keyboard; Arrange, which gives it a size; the list click, which gives the selected key a
// caption; Save and Cancel, after which the caller unloads the form.

#include <optional>

#include "core/keyboard.h"
#include "custom/custom_form.h"

namespace quovel {

// Design Custom: the designer built afresh with its handlers connected, loaded and shown;
// nothing when it is open already.
void OpenDesigner(Keyboard& keyboard, std::optional<CustomForm>& designer);

// The load of the designer, after the form was loaded into the toolkit: timers off, most
// menus disabled, DesignOn set, the list filled, and the keyboard rebuilt as the custom
// keyboard (started from the keyboard on screen when there is none yet).
void LoadDesigner(Keyboard& keyboard, CustomForm& designer);

// Arrange: reads the rows and columns boxes and rebuilds the keyboard with that size.
void ArrangeKeys(Keyboard& keyboard, CustomForm& designer);

// The list click: the selected key gets the chosen entry as its caption.
void AssignCharacter(Keyboard& keyboard, CustomForm& designer);

// The pointer's way to change a size box: the number in it, one more or one less, kept
// between 1 and the most keys a keyboard can have.
void StepSize(Control& sizeBox, int step);

// Save: the custom keyboard becomes the current one and is written to its file; a file
// that cannot be written is reported, and the keyboard stays in use for this run.
void SaveDesign(Keyboard& keyboard, CustomForm& designer);

// Cancel: asks first; true when the user confirmed, and the keyboard shown before the
// designer opened is back.
[[nodiscard]] bool CancelDesign(Keyboard& keyboard, CustomForm& designer);

}  // namespace quovel
