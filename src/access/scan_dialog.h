#pragma once
// The Scan command and the Delay Time dialog: scanning is switched on through the dialog,
// which replaces the keyboard while it is open, and off by the command itself.

#include "access/form5.h"
#include "core/keyboard.h"

namespace quovel {

void ScanCom_Click(Keyboard& keyboard, Form5& dialog);

void Form5_Load(Keyboard& keyboard, Form5& dialog);
void Form5_VScroll1_Change(Form5& dialog);
void Form5_Text1_KeyPress(Keyboard& keyboard, Form5& dialog, int keyAscii);
// OK: scanning starts with the highlight over key 0.
void Form5_Command1_Click(Keyboard& keyboard, Form5& dialog);
// Cancel: scanning stays off.
void Form5_Command2_Click(Keyboard& keyboard, Form5& dialog);
// Help: the instructions at their scanning section, over the dialog.
void Form5_Command3_Click(Keyboard& keyboard);
// The passes box and its spin arrows keep each other in step.
void Form5_Text2_Change(Form5& dialog);
void Form5_VScroll2_Change(Form5& dialog);

}  // namespace quovel
