#include "delivery/tracking.h"

#include "core/flag.h"
#include "core/settings.h"
#include "platform/text.h"

namespace quovel {
void Timer3_Tick(Keyboard& keyboard) {
    QuovelM& main = keyboard.Main;
    ProgramState& state = keyboard.State;
    Toolkit& forms = keyboard.Platform.Forms;

    if (main.State() == WindowState::Maximised) main.SetState(WindowState::Normal);

    const WindowHandle foreground = keyboard.Platform.Windows.ForegroundWindow();
    if (foreground != 0 && foreground != forms.Handle(main) && foreground != state.TargetWnd) {
        state.TargetWnd = foreground;
        main.CloseCom.SetEnabled(true);
    }

    ApplyStackingBand(keyboard);

    if (main.Activated == kFalse) {
        main.Activated = kTrue;
        keyboard.Platform.Windows.ActivateByTitle(main.Caption(), ActivationWait::None);
    }
}

std::string GetTargetTitle(Keyboard& keyboard) {
    const WindowHandle target = keyboard.State.TargetWnd;
    if (target == 0) return "";
    return TitleCut(keyboard.Platform.Windows.WindowTitle(target));
}

bool CheckConnected(Keyboard& keyboard, const std::string& title) {
    const WindowHandle target = keyboard.State.TargetWnd;
    if (target != 0 && title != "Program Manager" &&
        !keyboard.Platform.Windows.IsDesktopWindow(target))
        return true;
    keyboard.Platform.Forms.MessageBox("No application is connected to Quovel.",
                                       "No Application Connected", MsgButtons::Ok, MsgIcon::None);
    return false;
}

void PopUpCom_Click(Keyboard& keyboard) {
    ProgramState& state = keyboard.State;
    state.PopUpOn = ToFlag(state.PopUpOn == kFalse);
    keyboard.Main.PopUpCom.SetChecked(state.PopUpOn != kFalse);
    ApplyStackingBand(keyboard);
    SaveSettings(keyboard);
}

void ApplyStackingBand(Keyboard& keyboard) {
    keyboard.Platform.Forms.SetTopmost(keyboard.Main, keyboard.State.PopUpOn != kFalse);
}

void Text1_GotFocus(Keyboard& keyboard) {
    const std::string title = GetTargetTitle(keyboard);
    // Failures are ignored here: the highlight box only hands the focus back.
    (void)keyboard.Platform.Windows.ActivateByTitle(title, ActivationWait::None);
    keyboard.Platform.Forms.SetFocus(keyboard.Main.KeyButton[0]);
}

void ReactivateTarget(Keyboard& keyboard) {
    keyboard.Platform.Windows.SetActiveWindow(keyboard.State.TargetWnd);
}

}  // namespace quovel
