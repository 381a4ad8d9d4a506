#pragma once
// Where scanning everywhere stands: on the keyboard's keys (the classic scan), on a row of
// its own (a dialog's, the menu bar's), along the menu bar, in an open menu, among a
// dialog's controls or on a message box's buttons. Plain data; the scanning step and the
// selections in access/ move it on.

#include <vector>

#include "platform/forms.h"

namespace quovel {

enum class ScanLevel {
    Keys,        // the classic scan over the keyboard's rows and keys
    DialogRow,   // the row phase on the open dialog, after the keyboard's rows
    MenuBarRow,  // the row phase on the menu bar, the last row
    MenuBar,     // along the menu bar's items
    Menu,        // along the items of the menu opened last
    Dialog,      // along the controls of the open dialog
    Box,         // along the buttons of the open message box
};

struct ScanCycle {
    ScanLevel Level = ScanLevel::Keys;
    int Stop = 0;    // the highlighted stop of the level
    int Passes = 0;  // passes over the level's stops since it was entered
    // The menus open, from the menu-bar title to the submenu opened last.
    std::vector<const MenuItem*> OpenMenus;
    // The dialog scanned, the one in front of the others; null when none is open.
    FormModel* Dialog = nullptr;
    // Where the scan stood when a message box came up, to go back to when it closes.
    ScanLevel BeforeBox = ScanLevel::Keys;
    int StopBeforeBox = 0;
    // The last step time in use, for the scan over the Delay Time dialog, which stops the
    // keyboard's own step while it is open; milliseconds.
    int LastStep = 0;
    // Start-up found scanning off: the first step opens the dialog that starts it.
    bool OpenScanDialog = false;
    // The switch is read everywhere, away from the keyboard's own clicks.
    bool ReadingSwitch = false;
};

}  // namespace quovel
