#include "help/about.h"

#include "core/center_form.h"
#include "core/while_running.h"
#include "delivery/tracking.h"

// The build passes its configured web address and version in.
#ifndef QUOVEL_HOMEPAGE
#define QUOVEL_HOMEPAGE "https://quovel.github.io/"
#endif
#ifndef QUOVEL_VERSION
#define QUOVEL_VERSION "6.0"
#endif

namespace quovel {
namespace {

constexpr const char* kAddressLine1 = "Free software: you may share and change it";
constexpr const char* kAddressLine2 = "under its licence. It comes with no warranty.";

void FirstLoad(Keyboard& keyboard, AboutBox& about) {
    about.Command1.OnClick =
        WhileRunning(keyboard, [&keyboard, &about] { AboutBox_Ok(keyboard, about); });
    about.lblWebSite.OnClick = WhileRunning(keyboard, [&keyboard] { OpenWebSite(keyboard); });
    // The window manager's close box is the about box's OK.
    about.OnUnload = about.Command1.OnClick;
    about.Load(keyboard.Platform.Forms);
    CenterForm(keyboard.Platform.Forms, about);
    about.Label2.SetCaption(std::string("Version ") + QUOVEL_VERSION);
    about.Label7.SetCaption(kAddressLine1);
    about.Label8.SetCaption(kAddressLine2);
}

}  // namespace

std::string WebAddress() {
    return QUOVEL_HOMEPAGE;
}

void AboutCom_Click(Keyboard& keyboard, AboutBox& about) {
    if (keyboard.State.ScanOn != kFalse) keyboard.Main.Timer2.SetEnabled(false);
    keyboard.Main.Timer3.SetEnabled(false);
    if (!about.Loaded()) FirstLoad(keyboard, about);
    about.Show();
    keyboard.Platform.Forms.SetFocus(about.Command1);
    keyboard.Main.Hide();
}

void AboutBox_Ok(Keyboard& keyboard, AboutBox& about) {
    if (keyboard.State.ScanOn != kFalse) keyboard.Main.Timer2.SetEnabled(true);
    about.Hide();
    keyboard.Main.Show();
    keyboard.Main.Timer3.SetEnabled(true);
    ReactivateTarget(keyboard);
}

void OpenWebSite(Keyboard& keyboard) {
    const std::string address = WebAddress();
    const std::string document = keyboard.Platform.Instance.FindDataFile(kPointerPage).value_or("");
    const Result<> opened = keyboard.Platform.Web.OpenWebPage(address, document);
    if (opened) return;
    keyboard.Platform.Forms.MessageBox(
        "Quovel is unable to open " + address + " in a web browser: " + opened.Error().Reason + ".",
        "Error", MsgButtons::Ok, MsgIcon::Exclamation);
}

}  // namespace quovel
