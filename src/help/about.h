#pragma once
// The about box: the program's name and version, who makes it under which licence, and a
// link to the project's web site. Loaded once per run; hidden, not unloaded, when closed.

#include "core/keyboard.h"
#include "help/about_box.h"

namespace quovel {

inline constexpr const char* kPointerPage = "Pointer.html";

void AboutCom_Click(Keyboard& keyboard, AboutBox& about);
void AboutBox_Ok(Keyboard& keyboard, AboutBox& about);
// Opens the project's web site in the user's web browser.
void OpenWebSite(Keyboard& keyboard);

}  // namespace quovel
