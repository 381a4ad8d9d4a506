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
      SuggestionKey(ControlKind::CommandButton, "SuggestionKey",
                    {.Caption = "",
                     .Width = 290,
                     .Height = 300,
                     .Visible = false,
                     .Font = {8.25f, true},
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
      LoadCom("&Load"),
      CloseCom("&Unload"),
      DummyCom("-"),
      ExitCom("E&xit"),
      Files("&Files", {&LoadCom, &CloseCom, &DummyCom, &ExitCom}),
      PopUpCom("&Pop Up"),
      ScanCom("&Scan"),
      mnuHover("&Hover"),
      mnuHoverEverywhere("Hover &Everywhere"),
      mnuSpeakHighlight("Spea&k Highlight"),
      mnuFM1("1"),
      mnuFM12("1.2"),
      mnuFM14("1.4"),
      mnuFM16("1.6"),
      mnuFontMagnification("Font &Magnification", {&mnuFM1, &mnuFM12, &mnuFM14, &mnuFM16}),
      mnuBiggerKeys("&Bigger Keys"),
      mnuSmallerKeys("Sm&aller Keys"),
      mnuMoveToTop("Move to &Top"),
      mnuMoveToBottom("Move to B&ottom"),
      OptionsDummy1("-"),
      mnuFullKeyboard("&Full Keyboard"),
      mnuLettersKeyboard("&Letters Keyboard"),
      mnuNumbersKeyboard("&Numbers Keyboard"),
      mnuQWERTYKeyboard("&QWERTY Keyboard"),
      mnuCustom("&Custom Keyboard"),
      mnuKeyboard("&Keyboard ", {&mnuFullKeyboard, &mnuLettersKeyboard, &mnuNumbersKeyboard,
                                 &mnuQWERTYKeyboard, &mnuCustom}),
      OptionsDummy2("-"),
      mnuDesignCustom("&Design Custom"),
      OptionsDummy3("-"),
      mnuWordPrediction("&Word Prediction"),
      mnuLanguageEnglish("&English"),
      mnuLanguageSpanish("&Spanish"),
      mnuLanguageItalian("&Italian"),
      mnuPredictionLanguage("Prediction &Language",
                            {&mnuLanguageEnglish, &mnuLanguageSpanish, &mnuLanguageItalian}),
      mnuLearnFromTyping("Learn From &Typing"),
      mnuForgetLearned("&Forget Learned Words"),
      OptionsCom(
          "&Options",
          {&PopUpCom, &ScanCom, &mnuHover, &mnuHoverEverywhere, &mnuSpeakHighlight,
           &mnuFontMagnification, &mnuBiggerKeys, &mnuSmallerKeys, &mnuMoveToTop, &mnuMoveToBottom,
           &OptionsDummy1, &mnuKeyboard, &OptionsDummy2, &mnuDesignCustom, &OptionsDummy3,
           &mnuWordPrediction, &mnuPredictionLanguage, &mnuLearnFromTyping, &mnuForgetLearned}),
      ShiftCom("Shift "),
      CtrlCom("Ctrl "),
      AltCom("Alt "),
      HigherANSIFunc("&Upper ANSI"),
      SpecialCom("&KeyType"),
      mnuResend("&Resend"),
      MacroFunc("&Macro"),
      InstructionsCom("&Instructions"),
      AboutCom("&About"),
      HelpTop("&Help", {&InstructionsCom, &AboutCom}) {
    SetCaption("Quovel");
    Border = BorderStyle::Sizable;
    MaxButton = false;
    TakesFocus = false;
    BackColor = kBackColour;
    // Design place; start-up moves it. The inner height assumes the classic frame
    // allowance (caption, menu bar and borders) until a toolkit reports the real one.
    SetDesignGeometry(1035, 3705, 7680, 1530, 1530 - 690);

    Declare(KeyButton);
    Declare(SuggestionKey);
    Declare(Text1);
    Timer3.FollowsWindowChanges = true;
    Timer2.HoldsWhileBoxOpen = true;
    Declare(Timer1);
    Declare(Timer2);
    Declare(Timer3);

    CloseCom.SetEnabled(false);
    // What a screen reader says; armed or not shows as their pressed state, not in the name.
    ShiftCom.SetAccessibleName("Shift");
    CtrlCom.SetAccessibleName("Ctrl");
    AltCom.SetAccessibleName("Alt");
    mnuResend.SetAccessibleName("Resend");
    for (MenuItem* toggle : {&ShiftCom, &CtrlCom, &AltCom, &mnuResend}) toggle->Toggles = true;
    DeclareMenuBar({&Files, &OptionsCom, &ShiftCom, &CtrlCom, &AltCom, &HigherANSIFunc, &SpecialCom,
                    &mnuResend, &MacroFunc, &HelpTop});
}

Control* QuovelM::KeyNumbered(int number) {
    if (IsSuggestionNumber(number)) {
        const int suggestion = SuggestionOf(number);
        return SuggestionKey.Exists(suggestion) ? &SuggestionKey[suggestion] : nullptr;
    }
    return number >= 0 && KeyButton.Exists(number) ? &KeyButton[number] : nullptr;
}

}  // namespace quovel
