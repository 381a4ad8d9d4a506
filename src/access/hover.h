#pragma once
// The hover trigger: a key is typed when the pointer rests on it for the dwell set in the
// Set Hover dialog. The one-shot dwell is Timer1 of the keyboard.

#include "core/keyboard.h"

namespace quovel {

// The pointer moved over key button index, x and y in twips relative to the key: a new key,
// or any move in a key's margin, starts a full dwell.
void KeyButton_MouseMove(Keyboard& keyboard, int index, float x, float y);
// The pointer moved over suggestion key index: as over a key, its number
// QuovelM::SuggestionNumber(index).
void SuggestionKey_MouseMove(Keyboard& keyboard, int index, float x, float y);
// The pointer moved over the keyboard's background, between keys: no dwell runs on.
void QuovelM_MouseMove(Keyboard& keyboard);
// The pointer left key button index (for another key, the background, the menu bar or
// out of the window): its dwell ends, as over the background.
void KeyButton_MouseLeave(Keyboard& keyboard, int index);
// A menu of the keyboard dropped down: it lies over the keys, and a dwell that ran out now
// would type into the menu.
void QuovelM_MenuOpened(Keyboard& keyboard);
// The dwell ran out: the key is typed when the pointer is still inside the keyboard window,
// below its caption and menu bar.
void Timer1_Tick(Keyboard& keyboard);

// Key index activated by hover: as a click, but delivered after an activation of the
// connected window by its handle alone.
void ButtonHovered(Keyboard& keyboard, int index);

// The key whose dwell runs shows how far it has come, after the dwell interval changed
// while it runs.
void FollowDwellInterval(Keyboard& keyboard);

// The front end's dwell on menus and dialogs follows hover and Hover Everywhere: it runs
// with the hover interval while both are on.
void FollowHoverEverywhere(Keyboard& keyboard);
// Options, Hover Everywhere: switches it and keeps the choice in quovel.conf.
void mnuHoverEverywhere_Click(Keyboard& keyboard);

}  // namespace quovel
