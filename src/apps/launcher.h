#pragma once
// Starting a program from a folder list and a list of the programs in the chosen folder.
// The dialog is hidden, not unloaded, when it closes, and keeps its folder and selection.

#include <string>

#include "apps/form3p.h"
#include "core/keyboard.h"

namespace quovel {

void LoadCom_Click(Keyboard& keyboard, Form3P& dialog);
// OK, and a double click on a program.
void Form3P_Ok(Keyboard& keyboard, Form3P& dialog);
void Form3P_Cancel(Keyboard& keyboard, Form3P& dialog);

// The path of a program in a folder: the folder, one separator, the file name.
std::string ProgramPath(const std::string& folder, const std::string& name);

}  // namespace quovel
