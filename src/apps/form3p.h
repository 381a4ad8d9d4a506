#pragma once
// Starting a program from a folder list and a list of the programs in the chosen folder.
// The dialog is hidden, not unloaded, when it closes, and keeps its folder and selection.

#include <string>
#include <vector>

#include "core/keyboard.h"

namespace quovel {

class Form3P : public FormModel {
  public:
    Form3P();

    Control Dir1;      // the folders from the top of the file system to the open one, and its own
    Control File1;     // the programs of the folder Dir1 has open
    Control Command1;  // OK
    Control Command2;  // Cancel

    // What the directory list shows as its entries: the folder each entry stands for, and
    // the entry of the folder it has open (its Path).
    std::vector<std::string> DirPaths;
    int OpenEntry = -1;
};

void LoadCom_Click(Keyboard& keyboard, Form3P& dialog);
// OK, and a double click on a program.
void Form3P_Ok(Keyboard& keyboard, Form3P& dialog);
void Form3P_Cancel(Keyboard& keyboard, Form3P& dialog);

// The path of a program in a folder: the folder, one separator, the file name.
std::string ProgramPath(const std::string& folder, const std::string& name);

}  // namespace quovel
