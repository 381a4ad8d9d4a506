#pragma once
// The about box: the program's name and version, who makes it under which licence, and a
// link to the project's web site. Loaded once per run; hidden, not unloaded, when closed.

#include <string>

#include "core/keyboard.h"

namespace quovel {

class AboutBox : public FormModel {
  public:
    AboutBox();

    Control Picture1;
    Control Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8;
    Control lblWebSite;
    Control Command1;  // OK
};

// The project's web address, as the build was configured.
std::string WebAddress();
inline constexpr const char* kPointerPage = "Pointer.html";

void AboutCom_Click(Keyboard& keyboard, AboutBox& about);
void AboutBox_Ok(Keyboard& keyboard, AboutBox& about);
// Opens the project's web site in the user's web browser.
void OpenWebSite(Keyboard& keyboard);

}  // namespace quovel
