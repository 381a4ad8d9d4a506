#include "delivery/tracking.h"

#include "core/settings.h"

namespace quovel {
namespace {

constexpr std::size_t kMaxTitleCharacters = 253;

// The first maxCharacters UTF-8 characters of text, cut on a character boundary.
std::string FirstCharacters(std::string text, std::size_t maxCharacters) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80) continue;
        if (characters == maxCharacters) {
            text.resize(i);
            break;
        }
        ++characters;
    }
    return text;
}

}  // namespace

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
    return FirstCharacters(program.Platform.Windows.WindowTitle(target), kMaxTitleCharacters);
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
