#pragma once
// Scanning: the highlight Text1 steps over the rows of the keyboard, then over the keys of
// a row, one step per tick of Timer2, and a click anywhere on the keyboard selects.

#include <string>

#include "core/keyboard.h"

namespace quovel {

// One step, unless the keyboard is minimised: the window in front is recorded as the
// connected application, and the highlight moves on.
void Timer2_Tick(Keyboard& keyboard);
// The step over the keys alone: the highlight moves on and is said.
void StepKeys(Keyboard& keyboard);
// Says text as the highlight's step where Speak Highlight is on; speech that is missing is
// reported once.
void SpeakScanStep(Keyboard& keyboard, const std::string& text);
// A press of any mouse button on any key: the highlight stands still until the click.
void KeyButton_MouseDown(Keyboard& keyboard);
// A click on the keyboard's background selects while scanning runs.
void QuovelM_Click(Keyboard& keyboard);
// A click on the highlight selects.
void Text1_Click(Keyboard& keyboard);

// What a step says of the highlight: the key by its spoken name, or in the row phase the
// row's number and its first key.
std::string SpokenHighlight(const ProgramState& state, const std::string& caption);
// Options, Speak Highlight: switches it and keeps the choice in quovel.conf.
void mnuSpeakHighlight_Click(Keyboard& keyboard);

// Lays the highlight exactly over key button index; withCaption: showing the key's caption.
void LayHighlightOver(Keyboard& keyboard, int index, bool withCaption);

}  // namespace quovel
