#include "app/wiring.h"

#include "access/hover.h"
#include "access/hover_dialog.h"
#include "access/scan_dialog.h"
#include "access/scanning.h"
#include "app/startup.h"
#include "apps/close_com.h"
#include "custom/design_key.h"
#include "custom/designer.h"
#include "delivery/activation.h"
#include "delivery/tracking.h"
#include "layouts/arrangement.h"
#include "layouts/commands.h"
#include "layouts/spoken_names.h"
#include "predict/suggestions.h"

namespace quovel {
namespace {
// A handler that must not run once the program has ended.
template <class F>
auto Guarded(Program& program, F handler) {
    return [&program, handler](auto... args) {
        if (!program.Ended) handler(args...);
    };
}

void WireForm5(Program& p) {
    Form5& f = p.ScanForm;
    f.VScroll1.OnChange = Guarded(p, [&f] { Form5_VScroll1_Change(f); });
    f.Text1.OnKeyPress =
        Guarded(p, [&p, &f](int keyAscii) { Form5_Text1_KeyPress(p, f, keyAscii); });
    f.Command1.OnClick = Guarded(p, [&p, &f] { Form5_Command1_Click(p, f); });
    f.Command2.OnClick = Guarded(p, [&p, &f] { Form5_Command2_Click(p, f); });
    f.Command3.OnClick = Guarded(p, [&p] { Form5_Command3_Click(p); });
    f.Text2.OnChange = Guarded(p, [&f] { Form5_Text2_Change(f); });
    f.VScroll2.OnChange = Guarded(p, [&f] { Form5_VScroll2_Change(f); });
}

// The dialog is built afresh at each opening; its handlers reach it through the program,
// where it lives until OK or Cancel unloads it.
void WireHoverTimeForm(Program& p) {
    HoverTimeForm& f = *p.HoverForm;
    f.Option1.OnClick = Guarded(p, [&p] { HoverTimeForm_Option1_Click(*p.HoverForm); });
    f.Option2.OnClick = Guarded(p, [&p] { HoverTimeForm_Option2_Click(p, *p.HoverForm); });
    f.Text1.OnChange = Guarded(p, [&p] { HoverTimeForm_Text1_Change(p, *p.HoverForm); });
    f.VScroll1.OnChange = Guarded(p, [&p] { HoverTimeForm_VScroll1_Change(*p.HoverForm); });
    f.Command1.OnClick = Guarded(p, [&p] { HoverTimeForm_Command1_Click(p, p.HoverForm); });
    f.Command2.OnClick = Guarded(p, [&p] { HoverTimeForm_Command2_Click(p, p.HoverForm); });
}

void mnuHover(Program& p) {
    if (!p.HoverForm) {
        p.HoverForm.emplace();
        WireHoverTimeForm(p);
    }
    mnuHover_Click(p, *p.HoverForm);
}

// Each opening builds the designer afresh; Save and Cancel unload it, as their last act.
void OpenDesigner(Program& program) {
    if (program.Designer) return;
    CustomForm& d = program.Designer.emplace();
    Program& p = program;
    d.Command1.OnClick = Guarded(p, [&p] { ArrangeKeys(p, *p.Designer); });
    d.List1.OnClick = Guarded(p, [&p] { AssignCharacter(p, *p.Designer); });
    d.FewerRows.OnClick = Guarded(p, [&p] { StepSize(p.Designer->Text1, -1); });
    d.MoreRows.OnClick = Guarded(p, [&p] { StepSize(p.Designer->Text1, +1); });
    d.FewerColumns.OnClick = Guarded(p, [&p] { StepSize(p.Designer->Text2, -1); });
    d.MoreColumns.OnClick = Guarded(p, [&p] { StepSize(p.Designer->Text2, +1); });
    d.Command3.OnClick = Guarded(p, [&p] {
        Program& running = p;
        SaveDesign(running, *running.Designer);
        running.Designer.reset();
    });
    d.Command2.OnClick = Guarded(p, [&p] {
        Program& running = p;
        if (CancelDesign(running, *running.Designer)) running.Designer.reset();
    });
    // A window manager may offer a close box all the same: closing the designer cancels.
    d.OnUnload = d.Command2.OnClick;
    d.Load(p.Platform.Forms);
    LoadDesigner(p, d);
    if (!p.Ended) d.Show();
}
}  // namespace

void WireQuovelM(Program& program) {
    QuovelM& m = program.Main;
    Program& p = program;
    m.OnResize = Guarded(p, [&p] { QuovelM_Resize(p); });
    m.OnUnload = Guarded(p, [&p] { QuovelM_Unload(p); });
    m.KeyButton.OnClick = Guarded(p, [&p](int index) { ButtonClicked(p, index); });
    m.KeyButton.OnMouseDown =
        Guarded(p, [&p](int, MouseButton, float, float) { KeyButton_MouseDown(p); });
    m.KeyButton.OnMouseMove =
        Guarded(p, [&p](int index, float x, float y) { KeyButton_MouseMove(p, index, x, y); });
    m.OnMouseMove = Guarded(p, [&p](float, float) { QuovelM_MouseMove(p); });
    m.OnClick = Guarded(p, [&p] { QuovelM_Click(p); });
    m.Text1.OnClick = Guarded(p, [&p] { Text1_Click(p); });
    m.KeyButton.SpokenName = SpokenKeyName;
    m.SuggestionKey.OnClick = Guarded(p, [&p](int index) { SuggestionClicked(p, index); });
    m.SuggestionKey.OnMouseDown =
        Guarded(p, [&p](int, MouseButton, float, float) { KeyButton_MouseDown(p); });
    m.Text1.OnGotFocus = Guarded(p, [&p] { Text1_GotFocus(p); });
    m.Timer1.OnTick = Guarded(p, [&p] { Timer1_Tick(p); });
    m.Timer2.OnTick = Guarded(p, [&p] { Timer2_Tick(p); });
    m.Timer3.OnTick = Guarded(p, [&p] { Timer3_Tick(p); });

    m.ExitCom.OnClick = Guarded(p, [&p] { ExitCom_Click(p); });
    m.PopUpCom.OnClick = Guarded(p, [&p] { PopUpCom_Click(p); });
    m.ScanCom.OnClick = Guarded(p, [&p] { ScanCom_Click(p, p.ScanForm); });
    m.mnuHover.OnClick = Guarded(p, [&p] { mnuHover(p); });
    m.mnuFM1.OnClick = Guarded(p, [&p] { FontMagnificationCommand(p, 1.0f); });
    m.mnuFM12.OnClick = Guarded(p, [&p] { FontMagnificationCommand(p, 1.2f); });
    m.mnuFM14.OnClick = Guarded(p, [&p] { FontMagnificationCommand(p, 1.4f); });
    m.mnuFM16.OnClick = Guarded(p, [&p] { FontMagnificationCommand(p, 1.6f); });
    m.mnuFullKeyboard.OnClick = Guarded(p, [&p] { KeyboardCommand(p, kFullKeyboard); });
    m.mnuLettersKeyboard.OnClick = Guarded(p, [&p] { KeyboardCommand(p, kLettersKeyboard); });
    m.mnuNumbersKeyboard.OnClick = Guarded(p, [&p] { KeyboardCommand(p, kNumbersKeyboard); });
    m.mnuQWERTYKeyboard.OnClick = Guarded(p, [&p] { KeyboardCommand(p, kQwertyKeyboard); });
    m.mnuCustom.OnClick = Guarded(p, [&p] { KeyboardCommand(p, kCustomKeyboard); });
    m.ShiftCom.OnClick = Guarded(p, [&p] { ToggleShift(p); });
    m.CtrlCom.OnClick = Guarded(p, [&p] { ToggleCtrl(p); });
    m.AltCom.OnClick = Guarded(p, [&p] { ToggleAlt(p); });
    m.HigherANSIFunc.OnClick = Guarded(p, [&p] { HigherANSIFunc_Click(p); });
    m.SpecialCom.OnClick = Guarded(p, [&p] { SpecialCom_Click(p); });
    m.mnuResend.OnClick = Guarded(p, [&p] { mnuResend_Click(p); });
    m.MacroFunc.OnClick = Guarded(p, [&p] { MacroFunc_Click(p, p.Composer); });
    m.LoadCom.OnClick = Guarded(p, [&p] { LoadCom_Click(p, p.Launcher); });
    m.CloseCom.OnClick = Guarded(p, [&p] { CloseCom_Click(p); });
    m.InstructionsCom.OnClick = Guarded(p, [&p] { InstructionsCom_Click(p, p.Viewer); });
    m.AboutCom.OnClick = Guarded(p, [&p] { AboutCom_Click(p, p.About); });
    m.mnuWordPrediction.OnClick = Guarded(p, [&p] { mnuWordPrediction_Click(p); });
    m.mnuLanguageEnglish.OnClick = Guarded(p, [&p] { PredictionLanguageCommand(p, "en"); });
    m.mnuLanguageSpanish.OnClick = Guarded(p, [&p] { PredictionLanguageCommand(p, "es"); });
    m.mnuLanguageItalian.OnClick = Guarded(p, [&p] { PredictionLanguageCommand(p, "it"); });
    m.mnuLearnFromTyping.OnClick = Guarded(p, [&p] { mnuLearnFromTyping_Click(p); });
    m.mnuForgetLearned.OnClick = Guarded(p, [&p] { mnuForgetLearned_Click(p); });

    p.ScanDelayBox = &p.ScanForm.Text1;
    p.ShowScanningHelp = [&p] { ShowScanningInstructions(p, p.Viewer); };
    WireForm5(p);
    m.mnuDesignCustom.OnClick = Guarded(p, [&p] { OpenDesigner(p); });
    p.SelectDesignKey = [&p](int index) {
        if (p.Designer) SelectDesignKey(p.State, *p.Designer, index);
    };

    m.Load(p.Platform.Forms);
}

}  // namespace quovel
