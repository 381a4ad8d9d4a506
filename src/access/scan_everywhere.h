#pragma once
// Scanning everywhere (Options, Scan Everywhere): the keyboard's rows end with the menu bar;
// a selected title opens its menu and the scan steps through its items, ending with a step
// that closes the menu again. While a dialog is open the scan steps through its controls:
// as a row of its own after the keyboard's rows while the keyboard stays in use beside it
// (the macro composer, Set Hover, the designer), alone when the dialog hides the keyboard
// (Delay Time, Load, the instructions, the about box). While a message box is open it steps
// through the box's buttons. A selection acts as a click; the highlight never takes the
// focus, and the switch is read everywhere while a menu, a dialog or a box is scanned.
// Only while scanning runs, or while the Delay Time dialog that starts it is open.

#include <string>
#include <vector>

#include "core/keyboard.h"

namespace quovel {

// One place the highlight stops at outside the keys.
struct ScanStop {
    enum class Kind { Item, CloseMenu, Control, Back, BoxButton };
    Kind What = Kind::Item;
    const MenuItem* Item = nullptr;
    Control* Target = nullptr;
    int Part = 0;  // a scroll bar's arrow or a list's neighbouring entry: -1 or +1
    int Button = 0;
};

// The stops of a menu bar, of one open menu (its close step last), of a dialog (with a
// last step back to the keyboard's rows when the keyboard takes part), of a message box.
std::vector<ScanStop> MenuBarStops(const FormModel& form);
std::vector<ScanStop> MenuStops(const MenuItem& menu);
std::vector<ScanStop> DialogStops(const FormModel& dialog, bool withKeyboard);
std::vector<ScanStop> BoxStops(int buttons);
// What Speak Highlight says of a stop.
std::string SpokenStop(const ScanStop& stop, int boxButtons);

bool ScanEverywhereActive(const Keyboard& keyboard);
// Brings the option to the menu, to the step timer outside the keys and to the front end:
// at start-up, after the menu command, and whenever scanning starts or stops.
void FollowScanEverywhere(Keyboard& keyboard);
void mnuScanEverywhere_Click(Keyboard& keyboard);

// The keys' own step from the last row: to the dialog's row or to the menu bar. True when
// the step was taken here.
bool ScanEverywhere_KeysStep(Keyboard& keyboard);
// One step outside the keys.
void ScanEverywhereTimer_Tick(Keyboard& keyboard);
// A click on the keyboard window while scanning: true when the highlight lies outside the
// keys and the click was taken here as its selection.
bool ScanEverywhere_Select(Keyboard& keyboard);
// The switch as the front end reads it everywhere: a press holds the highlight, the
// release selects.
void ScanEverywhere_Switch(Keyboard& keyboard, bool pressed);

}  // namespace quovel
