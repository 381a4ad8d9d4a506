#include "app/wiring.h"

#include "access/hover.h"
#include "access/hover_dialog.h"
#include "access/scan_dialog.h"
#include "access/scanning.h"
#include "app/startup.h"
#include "apps/close_com.h"
#include "apps/launcher.h"
#include "core/while_running.h"
#include "custom/design_key.h"
#include "custom/designer.h"
#include "delivery/activation.h"
#include "delivery/tracking.h"
#include "help/about.h"
#include "help/viewer.h"
#include "layouts/arrangement.h"
#include "layouts/commands.h"
#include "layouts/spoken_names.h"
#include "layouts/window_place.h"
#include "macro/composer.h"
#include "predict/suggestions.h"

namespace quovel {

void WireQuovelM(Program& program) {
    QuovelM& m = program.Main;
    Program& p = program;
    m.OnResize = WhileRunning(p, [&p] { QuovelM_Resize(p); });
    m.OnUnload = WhileRunning(p, [&p] { QuovelM_Unload(p); });
    m.KeyButton.OnClick = WhileRunning(p, [&p](int index) { ButtonClicked(p, index); });
    m.KeyButton.OnMouseDown =
        WhileRunning(p, [&p](int, MouseButton, float, float) { KeyButton_MouseDown(p); });
    m.KeyButton.OnMouseMove =
        WhileRunning(p, [&p](int index, float x, float y) { KeyButton_MouseMove(p, index, x, y); });
    m.KeyButton.OnMouseLeave = WhileRunning(p, [&p](int index) { KeyButton_MouseLeave(p, index); });
    m.OnMouseMove = WhileRunning(p, [&p](float, float) { QuovelM_MouseMove(p); });
    m.OnMenuOpened = WhileRunning(p, [&p] { QuovelM_MenuOpened(p); });
    m.OnClick = WhileRunning(p, [&p] { QuovelM_Click(p); });
    m.Text1.OnClick = WhileRunning(p, [&p] { Text1_Click(p); });
    m.KeyButton.SpokenName = SpokenKeyName;
    m.SuggestionKey.OnClick = WhileRunning(p, [&p](int index) { SuggestionClicked(p, index); });
    m.SuggestionKey.OnMouseMove = WhileRunning(
        p, [&p](int index, float x, float y) { SuggestionKey_MouseMove(p, index, x, y); });
    m.SuggestionKey.OnMouseDown =
        WhileRunning(p, [&p](int, MouseButton, float, float) { KeyButton_MouseDown(p); });
    m.Text1.OnGotFocus = WhileRunning(p, [&p] { Text1_GotFocus(p); });
    m.Timer1.OnTick = WhileRunning(p, [&p] { Timer1_Tick(p); });
    m.Timer2.OnTick = WhileRunning(p, [&p] { Timer2_Tick(p); });
    m.Timer3.OnTick = WhileRunning(p, [&p] { Timer3_Tick(p); });

    m.ExitCom.OnClick = WhileRunning(p, [&p] { ExitCom_Click(p); });
    m.PopUpCom.OnClick = WhileRunning(p, [&p] { PopUpCom_Click(p); });
    m.ScanCom.OnClick = WhileRunning(p, [&p] { ScanCom_Click(p, p.ScanForm); });
    m.mnuHover.OnClick = WhileRunning(p, [&p] { mnuHover_Click(p, p.HoverForm); });
    m.mnuHoverEverywhere.OnClick = WhileRunning(p, [&p] { mnuHoverEverywhere_Click(p); });
    m.mnuSpeakHighlight.OnClick = WhileRunning(p, [&p] { mnuSpeakHighlight_Click(p); });
    m.mnuFM1.OnClick = WhileRunning(p, [&p] { FontMagnificationCommand(p, 1.0f); });
    m.mnuFM12.OnClick = WhileRunning(p, [&p] { FontMagnificationCommand(p, 1.2f); });
    m.mnuFM14.OnClick = WhileRunning(p, [&p] { FontMagnificationCommand(p, 1.4f); });
    m.mnuFM16.OnClick = WhileRunning(p, [&p] { FontMagnificationCommand(p, 1.6f); });
    m.mnuBiggerKeys.OnClick = WhileRunning(p, [&p] { BiggerKeysCommand(p); });
    m.mnuSmallerKeys.OnClick = WhileRunning(p, [&p] { SmallerKeysCommand(p); });
    m.mnuMoveToTop.OnClick = WhileRunning(p, [&p] { MoveToTopCommand(p); });
    m.mnuMoveToBottom.OnClick = WhileRunning(p, [&p] { MoveToBottomCommand(p); });
    m.mnuFullKeyboard.OnClick = WhileRunning(p, [&p] { KeyboardCommand(p, kFullKeyboard); });
    m.mnuLettersKeyboard.OnClick = WhileRunning(p, [&p] { KeyboardCommand(p, kLettersKeyboard); });
    m.mnuNumbersKeyboard.OnClick = WhileRunning(p, [&p] { KeyboardCommand(p, kNumbersKeyboard); });
    m.mnuQWERTYKeyboard.OnClick = WhileRunning(p, [&p] { KeyboardCommand(p, kQwertyKeyboard); });
    m.mnuCustom.OnClick = WhileRunning(p, [&p] { KeyboardCommand(p, kCustomKeyboard); });
    m.ShiftCom.OnClick = WhileRunning(p, [&p] { ToggleShift(p); });
    m.CtrlCom.OnClick = WhileRunning(p, [&p] { ToggleCtrl(p); });
    m.AltCom.OnClick = WhileRunning(p, [&p] { ToggleAlt(p); });
    m.HigherANSIFunc.OnClick = WhileRunning(p, [&p] { HigherANSIFunc_Click(p); });
    m.SpecialCom.OnClick = WhileRunning(p, [&p] { SpecialCom_Click(p); });
    m.mnuResend.OnClick = WhileRunning(p, [&p] { mnuResend_Click(p); });
    m.MacroFunc.OnClick = WhileRunning(p, [&p] { MacroFunc_Click(p, p.Composer); });
    m.LoadCom.OnClick = WhileRunning(p, [&p] { LoadCom_Click(p, p.Launcher); });
    m.CloseCom.OnClick = WhileRunning(p, [&p] { CloseCom_Click(p); });
    m.InstructionsCom.OnClick = WhileRunning(p, [&p] { InstructionsCom_Click(p, p.Viewer); });
    m.AboutCom.OnClick = WhileRunning(p, [&p] { AboutCom_Click(p, p.About); });
    m.mnuWordPrediction.OnClick = WhileRunning(p, [&p] { mnuWordPrediction_Click(p); });
    m.mnuLanguageEnglish.OnClick = WhileRunning(p, [&p] { PredictionLanguageCommand(p, "en"); });
    m.mnuLanguageSpanish.OnClick = WhileRunning(p, [&p] { PredictionLanguageCommand(p, "es"); });
    m.mnuLanguageItalian.OnClick = WhileRunning(p, [&p] { PredictionLanguageCommand(p, "it"); });
    m.mnuLearnFromTyping.OnClick = WhileRunning(p, [&p] { mnuLearnFromTyping_Click(p); });
    m.mnuForgetLearned.OnClick = WhileRunning(p, [&p] { mnuForgetLearned_Click(p); });

    p.ScanDelayBox = &p.ScanForm.Text1;
    p.ShowScanningHelp = [&p] { ShowScanningInstructions(p, p.Viewer); };
    m.mnuDesignCustom.OnClick = WhileRunning(p, [&p] { OpenDesigner(p, p.Designer); });
    p.SelectDesignKey = [&p](int index) {
        if (p.Designer) SelectDesignKey(p.State, *p.Designer, index);
    };

    m.Load(p.Platform.Forms);
}

}  // namespace quovel
