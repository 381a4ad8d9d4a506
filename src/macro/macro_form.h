#pragma once
// The macro composer: a text written on the on-screen keyboard and delivered in one go, to
// the application connected when it opened, to a window the user brings to the front, or
// to the clipboard.

#include <optional>

#include "core/keyboard.h"

namespace quovel {

class MacroForm : public FormModel {
  public:
    MacroForm();

    Control Label1;
    Control Text1;      // the macro text, a key string
    Control Command1;   // Send
    Control Command3;   // Clipboard
    Control Command2;   // Cancel
    TimerModel Timer1;  // the foreground watch

    // Until the composer has been the window in front once, the window in front is still
    // the one it was opened from, not one the user brought forward.
    bool SeenInFront = false;
};

// The Macro command: opens the composer beside the keyboard and points the keys at it.
void MacroFunc_Click(Keyboard& keyboard, std::optional<MacroForm>& composer);

// The composer's events; each way out unloads it.
void MacroForm_Timer1_Tick(Keyboard& keyboard, std::optional<MacroForm>& composer);
void MacroForm_Send(Keyboard& keyboard, std::optional<MacroForm>& composer);
void MacroForm_Clipboard(Keyboard& keyboard, std::optional<MacroForm>& composer);
void MacroForm_Cancel(Keyboard& keyboard, std::optional<MacroForm>& composer);

}  // namespace quovel
