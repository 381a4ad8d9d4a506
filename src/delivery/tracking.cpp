#include "delivery/tracking.h"

#include "core/settings.h"
#include "platform/text.h"

namespace quovel {
void Timer3_Tick(Program& program) {
    QuovelM& main = program.Main;
    ProgramState& state = program.State;
    Toolkit& forms = program.Platform.Forms;

    if (main.State() == WindowState::Maximised) main.SetState(WindowState::Normal);

    const WindowHandle foreground = program.Platform.Windows.ForegroundWindow();
    if (foreground != 0 && foreground != forms.Handle(main) && foreground != state.TargetWnd) {
        state.TargetWnd = foreground;
        main.CloseCom.Enabled = true;
    }

    ApplyStackingBand(program);

    if (main.Activated == kFalse) {
        main.Activated = kTrue;
        program.Platform.Windows.ActivateByTitle(main.Caption, ActivationWait::None);
    }
}

std::string GetTargetTitle(Program& program) {
    const WindowHandle target = program.State.TargetWnd;
    if (target == 0) return "";
    return TitleCut(program.Platform.Windows.WindowTitle(target));
}

bool CheckConnected(Program& program, const std::string& title) {
    const WindowHandle target = program.State.TargetWnd;
    if (target != 0 && title != "Program Manager" &&
        !program.Platform.Windows.IsDesktopWindow(target))
        return true;
    program.Platform.Forms.MessageBox("No application is connected to Quovel.",
                                      "No Application Connected", MsgButtons::Ok, MsgIcon::None);
    return false;
}

void PopUpCom_Click(Program& program) {
    ProgramState& state = program.State;
    state.PopUpOn = ToFlag(state.PopUpOn == kFalse);
    program.Main.PopUpCom.Checked = state.PopUpOn != kFalse;
    ApplyStackingBand(program);
    SaveSettings(program);
}

void ApplyStackingBand(Program& program) {
    program.Platform.Forms.SetTopmost(program.Main, program.State.PopUpOn != kFalse);
}

void Text1_GotFocus(Program& program) {
    const std::string title = GetTargetTitle(program);
    // Failures are ignored here: the highlight box only hands the focus back.
    (void)program.Platform.Windows.ActivateByTitle(title, ActivationWait::None);
    program.Platform.Forms.SetFocus(program.Main.KeyButton, 0);
}

}  // namespace quovel
