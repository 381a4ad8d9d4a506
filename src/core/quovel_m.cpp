#include "core/quovel_m.h"

namespace quovel {

QuovelM::QuovelM()
    : FormModel("QuovelM"),
      KeyButton(ControlKind::CommandButton, "KeyButton",
                {.Caption = "0",
                 .Width = 290,
                 .Height = 300,
                 .Font = {8.25f, true},
                 // The keys never take the focus: the application typed into keeps it.
                 .TakesFocus = false}),
      Text1(ControlKind::TextBox, "Text1",
            {.Text = "0",
             .Left = 840,
             .Width = 375,
             .Height = 375,
             .Visible = false,
             .Font = {8.25f, true},
             .ForeColor = 0xFF0000,
             .BackColor = 0xC0C0C0,
             .Alignment = TextAlignment::Centre,
             .MultiLine = true,
             .Locked = true}),
      Timer1("Timer1", 5000),
      Timer2("Timer2", 0),
      Timer3("Timer3", 120),
      LoadCom("LoadCom", "&Load"),
      CloseCom("CloseCom", "&Unload"),
      DummyCom("DummyCom", "-"),
      ExitCom("ExitCom", "E&xit"),
      Files("Files", "&Files", {&LoadCom, &CloseCom, &DummyCom, &ExitCom}),
      PopUpCom("PopUpCom", "&Pop Up"),
      ScanCom("ScanCom", "&Scan"),
      mnuHover("mnuHover", "&Hover"),
      mnuFM1("mnuFM1", "1"),
      mnuFM12("mnuFM12", "1.2"),
      mnuFM14("mnuFM14", "1.4"),
      mnuFM16("mnuFM16", "1.6"),
      mnuFontMagnification("mnuFontMagnification", "Font &Magnification",
                           {&mnuFM1, &mnuFM12, &mnuFM14, &mnuFM16}),
      OptionsDummy1("OptionsDummy1", "-"),
      mnuFullKeyboard("mnuFullKeyboard", "&Full Keyboard"),
      mnuLettersKeyboard("mnuLettersKeyboard", "&Letters Keyboard"),
      mnuNumbersKeyboard("mnuNumbersKeyboard", "&Numbers Keyboard"),
      mnuQWERTYKeyboard("mnuQWERTYKeyboard", "&QWERTY Keyboard"),
      mnuCustom("mnuCustom", "&Custom Keyboard"),
      mnuKeyboard("mnuKeyboard", "&Keyboard ",
                  {&mnuFullKeyboard, &mnuLettersKeyboard, &mnuNumbersKeyboard, &mnuQWERTYKeyboard,
                   &mnuCustom}),
      OptionsDummy2("OptionsDummy2", "-"),
      mnuDesignCustom("mnuDesignCustom", "&Design Custom"),
      OptionsCom("OptionsCom", "&Options",
                 {&PopUpCom, &ScanCom, &mnuHover, &mnuFontMagnification, &OptionsDummy1,
                  &mnuKeyboard, &OptionsDummy2, &mnuDesignCustom}),
      ShiftCom("ShiftCom", "Shift "),
      CtrlCom("CtrlCom", "Ctrl "),
      AltCom("AltCom", "Alt "),
      HigherANSIFunc("HigherANSIFunc", "&Upper ANSI"),
      SpecialCom("SpecialCom", "&KeyType"),
      mnuResend("mnuResend", "&Resend"),
      MacroFunc("MacroFunc", "&Macro"),
      InstructionsCom("InstructionsCom", "&Instructions"),
      AboutCom("AboutCom", "&About"),
      HelpTop("HelpTop", "&Help", {&InstructionsCom, &AboutCom}) {
    SetCaption("Quovel");
    Border = BorderStyle::Sizable;
    MaxButton = false;
    TakesFocus = false;
    BackColor = kBackColour;
    // Design place; start-up moves it. The inner height assumes the classic frame
    // allowance (caption, menu bar and borders) until a toolkit reports the real one.
    SetDesignGeometry(1035, 3705, 7680, 1530, 1530 - 690);

    Declare(KeyButton);
    Declare(Text1);
    Timer3.FollowsWindowChanges = true;
    Timer2.HoldsWhileBoxOpen = true;
    Declare(Timer1);
    Declare(Timer2);
    Declare(Timer3);

    CloseCom.SetEnabled(false);
    DeclareMenuBar({&Files, &OptionsCom, &ShiftCom, &CtrlCom, &AltCom, &HigherANSIFunc, &SpecialCom,
                    &mnuResend, &MacroFunc, &HelpTop});
}

}  // namespace quovel
