#pragma once
// The macro composer: a text written on the on-screen keyboard and delivered in one go, to
// the application connected when it opened, to a window the user brings to the front, or
// to the clipboard.

#include <optional>

#include "core/keyboard.h"
#include "macro/macro_form.h"

namespace quovel {

// The Macro command: opens the composer beside the keyboard and points the keys at it.
void MacroFunc_Click(Keyboard& keyboard, std::optional<MacroForm>& composer);

// The composer's events; each way out unloads it.
void MacroForm_Timer1_Tick(Keyboard& keyboard, std::optional<MacroForm>& composer);
void MacroForm_Send(Keyboard& keyboard, std::optional<MacroForm>& composer);
void MacroForm_Clipboard(Keyboard& keyboard, std::optional<MacroForm>& composer);
void MacroForm_Cancel(Keyboard& keyboard, std::optional<MacroForm>& composer);

}  // namespace quovel
