#pragma once
// The about box's window: the program's name and version, who makes it under which licence,
// a link to the project's web site, and OK.

#include <string>

#include "core/dialog_design.h"

namespace quovel {

// The project's web address, as the build was configured.
std::string WebAddress();

class AboutBox : public FormModel {
  public:
    AboutBox()
        : FormModel("AboutBox"),
          Picture1(ControlKind::PictureBox, "Picture1",
                   {.Left = 120,
                    .Top = 120,
                    .Width = 480,
                    .Height = 480,
                    .Picture = "io.github.quovel.Quovel",
                    .AccessibleName = "Quovel"}),
          Label1(ControlKind::Label, "Label1",
                 Coloured(Line("     Quovel for Linux/X11", 120), kBlue, {13.5f, true})),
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
        DesignDialog(*this, BorderStyle::FixedSingle, kInnerWidth, 3090);
        BackColor = kGrey;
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

    Control Picture1;
    Control Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8;
    Control lblWebSite;
    Control Command1;  // OK

  private:
    static constexpr Colour kGrey = 0xC0C0C0;
    static constexpr Colour kBlue = 0x0000FF;
    static constexpr Colour kMagenta = 0xFF00FF;
    static constexpr float kInnerWidth = 6810;

    // A line of text across the whole box.
    static ControlDesign Line(std::string caption, float top) {
        return {.Caption = std::move(caption),
                .Left = 0,
                .Top = top,
                .Width = kInnerWidth,
                .Height = 240,
                .Alignment = TextAlignment::Centre};
    }

    static ControlDesign Coloured(ControlDesign design, Colour colour, FontModel font) {
        design.ForeColor = colour;
        design.Font = font;
        return design;
    }
};

}  // namespace quovel
