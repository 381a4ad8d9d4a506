#pragma once
// The Hover command and the Set Hover dialog. While the dialog is open it borrows the
// connected application: the keys activated on the keyboard are typed into it.

#include <optional>

#include "access/hover_time_form.h"
#include "core/keyboard.h"

namespace quovel {

// Opens the dialog beside the keyboard, built afresh with its handlers connected; an open
// one is only brought to the front.
void mnuHover_Click(Keyboard& keyboard, std::optional<HoverTimeForm>& dialog);

void HoverTimeForm_Load(Keyboard& keyboard, HoverTimeForm& dialog);
void HoverTimeForm_Option1_Click(HoverTimeForm& dialog);
void HoverTimeForm_Option2_Click(Keyboard& keyboard, HoverTimeForm& dialog);
void HoverTimeForm_Text1_Change(Keyboard& keyboard, HoverTimeForm& dialog);
void HoverTimeForm_VScroll1_Change(HoverTimeForm& dialog);
// OK and Cancel give the connected application back and unload the dialog.
void HoverTimeForm_Command1_Click(Keyboard& keyboard, std::optional<HoverTimeForm>& dialog);
void HoverTimeForm_Command2_Click(Keyboard& keyboard, std::optional<HoverTimeForm>& dialog);

}  // namespace quovel
