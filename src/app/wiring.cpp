#include "app/wiring.h"

#include "app/startup.h"
#include "apps/close_com.h"
#include "custom/design_key.h"
#include "custom/designer.h"
#include "delivery/activation.h"
#include "delivery/tracking.h"
#include "layouts/arrangement.h"
#include "layouts/commands.h"
#include "layouts/spoken_names.h"

namespace quovel {
namespace {
// A handler that must not run once the program has ended.
template <class F>
auto Guarded(Program& program, F handler) {
    return [&program, handler](auto... args) {
        if (!program.Ended) handler(args...);
    };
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
    m.KeyButton.SpokenName = SpokenKeyName;
    m.Text1.OnGotFocus = Guarded(p, [&p] { Text1_GotFocus(p); });
    m.Timer3.OnTick = Guarded(p, [&p] { Timer3_Tick(p); });

    m.ExitCom.OnClick = Guarded(p, [&p] { ExitCom_Click(p); });
    m.PopUpCom.OnClick = Guarded(p, [&p] { PopUpCom_Click(p); });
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

    p.ScanDelayBox = &p.ScanForm.Text1;
    m.mnuDesignCustom.OnClick = Guarded(p, [&p] { OpenDesigner(p); });
    p.SelectDesignKey = [&p](int index) {
        if (p.Designer) SelectDesignKey(p.State, *p.Designer, index);
    };

    m.Load(p.Platform.Forms);
}

}  // namespace quovel
