#include "core/quovel_m.h"

namespace quovel {
namespace {
void Item(MenuItem& item, const char* name, const char* caption) {
    item.Name = name;
    item.Caption = caption;
}
}  // namespace

QuovelM::QuovelM() : FormModel("QuovelM") {
    Caption = "Quovel";
    // Design place; start-up moves it. The inner height assumes the classic frame
    // allowance (caption, menu bar and borders) until a toolkit reports the real one.
    SetDesignGeometry(1035, 3705, 7680, 1530, 1530 - 690);

    ButtonModel& key0 = KeyButton[0];
    key0.Caption = "0";
    key0.Left = 0;
    key0.Top = 0;
    key0.Width = 290;
    key0.Height = 300;
    key0.Font = {8.25f, true};

    Text1.Text = "0";
    Text1.Left = 840;
    Text1.Top = 0;
    Text1.Width = 375;
    Text1.Height = 375;
    Text1.Visible = false;
    Text1.Font = {8.25f, true};

    Timer1 = {false, 5000, {}};
    Timer2 = {false, 0, {}};
    Timer3 = {false, 120, {}};

    Item(Files, "Files", "&Files");
    Item(LoadCom, "LoadCom", "&Load");
    Item(CloseCom, "CloseCom", "&Unload");
    CloseCom.Enabled = false;
    Item(DummyCom, "DummyCom", "-");
    Item(ExitCom, "ExitCom", "E&xit");
    Files.Items = {&LoadCom, &CloseCom, &DummyCom, &ExitCom};

    Item(OptionsCom, "OptionsCom", "&Options");
    Item(PopUpCom, "PopUpCom", "&Pop Up");
    Item(ScanCom, "ScanCom", "&Scan");
    Item(mnuHover, "mnuHover", "&Hover");
    Item(mnuFontMagnification, "mnuFontMagnification", "Font &Magnification");
    Item(mnuFM1, "mnuFM1", "1");
    Item(mnuFM12, "mnuFM12", "1.2");
    Item(mnuFM14, "mnuFM14", "1.4");
    Item(mnuFM16, "mnuFM16", "1.6");
    mnuFontMagnification.Items = {&mnuFM1, &mnuFM12, &mnuFM14, &mnuFM16};
    Item(OptionsDummy1, "OptionsDummy1", "-");
    Item(mnuKeyboard, "mnuKeyboard", "&Keyboard ");
    Item(mnuFullKeyboard, "mnuFullKeyboard", "&Full Keyboard");
    Item(mnuLettersKeyboard, "mnuLettersKeyboard", "&Letters Keyboard");
    Item(mnuNumbersKeyboard, "mnuNumbersKeyboard", "&Numbers Keyboard");
    Item(mnuQWERTYKeyboard, "mnuQWERTYKeyboard", "&QWERTY Keyboard");
    Item(mnuCustom, "mnuCustom", "&Custom Keyboard");
    mnuKeyboard.Items = {&mnuFullKeyboard, &mnuLettersKeyboard, &mnuNumbersKeyboard,
                         &mnuQWERTYKeyboard, &mnuCustom};
    Item(OptionsDummy2, "OptionsDummy2", "-");
    Item(mnuDesignCustom, "mnuDesignCustom", "&Design Custom");
    OptionsCom.Items = {&PopUpCom,      &ScanCom,     &mnuHover,      &mnuFontMagnification,
                        &OptionsDummy1, &mnuKeyboard, &OptionsDummy2, &mnuDesignCustom};

    Item(ShiftCom, "ShiftCom", "Shift ");
    Item(CtrlCom, "CtrlCom", "Ctrl ");
    Item(AltCom, "AltCom", "Alt ");
    Item(HigherANSIFunc, "HigherANSIFunc", "&Upper ANSI");
    Item(SpecialCom, "SpecialCom", "&KeyType");
    Item(mnuResend, "mnuResend", "&Resend");
    Item(MacroFunc, "MacroFunc", "&Macro");

    Item(HelpTop, "HelpTop", "&Help");
    Item(InstructionsCom, "InstructionsCom", "&Instructions");
    Item(AboutCom, "AboutCom", "&About");
    HelpTop.Items = {&InstructionsCom, &AboutCom};

    MenuBar = {&Files,          &OptionsCom, &ShiftCom,  &CtrlCom,   &AltCom,
               &HigherANSIFunc, &SpecialCom, &mnuResend, &MacroFunc, &HelpTop};
}

std::vector<MenuItem*> QuovelM::AllMenuItems() {
    std::vector<MenuItem*> all;
    const std::function<void(MenuItem*)> visit = [&](MenuItem* item) {
        all.push_back(item);
        for (MenuItem* child : item->Items) visit(child);
    };
    for (MenuItem* item : MenuBar) visit(item);
    return all;
}

}  // namespace quovel
