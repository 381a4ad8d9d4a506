#include "help/about_box.h"

#include "core/center_form.h"
#include "core/flag.h"
#include "core/while_running.h"

// The build passes its configured web address and version in.
#ifndef QUOVEL_HOMEPAGE
#define QUOVEL_HOMEPAGE "https://quovel.github.io/"
#endif
#ifndef QUOVEL_VERSION
#define QUOVEL_VERSION "6.0"
#endif

namespace quovel {
namespace {

constexpr Colour kGrey = 0xC0C0C0;
constexpr Colour kBlue = 0x0000FF;
constexpr Colour kMagenta = 0xFF00FF;
constexpr float kInnerWidth = 6840;
constexpr const char* kAddressLine1 = "Free software: you may share and change it";
constexpr const char* kAddressLine2 = "under its licence. It comes with no warranty.";

ControlDesign Line(std::string caption, float top) {
    return {.Caption = std::move(caption),
            .Left = 0,
            .Top = top,
            .Width = kInnerWidth,
            .Height = 240,
            .Alignment = TextAlignment::Centre};
}

ControlDesign Coloured(ControlDesign design, Colour colour, FontModel font) {
    design.ForeColor = colour;
    design.Font = font;
    return design;
}

void FirstLoad(Keyboard& keyboard, AboutBox& about) {
    about.Command1.OnClick =
        WhileRunning(keyboard, [&keyboard, &about] { AboutBox_Ok(keyboard, about); });
    about.lblWebSite.OnClick = WhileRunning(keyboard, [&keyboard] { OpenWebSite(keyboard); });
    about.Load(keyboard.Platform.Forms);
    CenterForm(keyboard.Platform.Forms, about);
    about.Label2.SetCaption(std::string("Version ") + QUOVEL_VERSION);
    about.Label7.SetCaption(kAddressLine1);
    about.Label8.SetCaption(kAddressLine2);
}

}  // namespace

AboutBox::AboutBox()
    : FormModel("AboutBox"),
      Picture1(ControlKind::PictureBox, "Picture1",
               {.Left = 120,
                .Top = 120,
                .Width = 480,
                .Height = 480,
                .Picture = "io.github.quovel.Quovel",
                .AccessibleName = "Quovel"}),
      Label1(
          ControlKind::Label, "Label1",
          Coloured(Line("     Quovel for Windows 95/98/NT/Me/XP/2000", 120), kBlue, {13.5f, true})),
      Label2(ControlKind::Label, "Label2", Coloured(Line("", 540), kMagenta, {8.25f, true})),
      Label3(ControlKind::Label, "Label3",
             Line("Copyright \u00a9 2026 The Quovel developers", 795)),
      Label4(ControlKind::Label, "Label4", Line("by", 1035)),
      Label5(ControlKind::Label, "Label5", Line("The Quovel project", 1275)),
      Label6(ControlKind::Label, "Label6", Line("Licence: GPL-3.0-or-later", 1515)),
      Label7(ControlKind::Label, "Label7", Line("Address1", 1755)),
      Label8(ControlKind::Label, "Label8", Line("Address2", 1995)),
      lblWebSite(ControlKind::LinkLabel, "lblWebSite",
                 Coloured(Line(WebAddress(), 2250), kBlue, {9.75f, true})),
      Command1(ControlKind::CommandButton, "Command1",
               {.Caption = "OK", .Left = 2872, .Top = 2580, .Width = 1095, .Height = 375}) {
    SetCaption("About Quovel");
    Border = BorderStyle::FixedSingle;
    ControlBox = false;
    MinButton = false;
    MaxButton = false;
    BackColor = kGrey;
    SetDesignGeometry(0, 0, 6870, 3495, 3495 - 405);
    Declare(Picture1);
    Declare(Label1);
    Declare(Label2);
    Declare(Label3);
    Declare(Label4);
    Declare(Label5);
    Declare(Label6);
    Declare(Label7);
    Declare(Label8);
    Declare(lblWebSite);
    Declare(Command1);
}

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
