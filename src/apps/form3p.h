#pragma once
// The Load Application dialog's window: a folder list, the programs of the chosen folder,
// OK and Cancel.

#include <string>
#include <vector>

#include "core/dialog_design.h"

namespace quovel {

class Form3P : public FormModel {
  public:
    Form3P()
        : FormModel("Form3P"),
          Dir1(ControlKind::DirListBox, "Dir1",
               {.Left = 60, .Top = 60, .Width = 1875, .Height = 1215}),
          File1(ControlKind::FileListBox, "File1",
                {.Left = 1995, .Top = 60, .Width = 1875, .Height = 1215}),
          Command1(ControlKind::CommandButton, "Command1",
                   {.Caption = "OK", .Left = 3990, .Top = 60, .Width = 720, .Height = 375}),
          Command2(ControlKind::CommandButton, "Command2",
                   {.Caption = "Cancel", .Left = 3990, .Top = 495, .Width = 720, .Height = 375}) {
        SetCaption("Load Application");
        DesignDialog(*this, BorderStyle::FixedSingle, 4740, 1395);
        Declare(Dir1);
        Declare(File1);
        Declare(Command1);
        Declare(Command2);
    }

    Control Dir1;      // the folders from the top of the file system to the open one, and its own
    Control File1;     // the programs of the folder Dir1 has open
    Control Command1;  // OK
    Control Command2;  // Cancel

    // What the directory list shows as its entries: the folder each entry stands for, and
    // the entry of the folder it has open (its Path).
    std::vector<std::string> DirPaths;
    int OpenEntry = -1;
};

}  // namespace quovel
