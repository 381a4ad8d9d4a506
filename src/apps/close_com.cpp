#include "apps/close_com.h"

#include <string>

#include "delivery/activation.h"
#include "delivery/tracking.h"

namespace quovel {

void CloseCom_Click(Keyboard& keyboard) {
    ProgramState& state = keyboard.State;
    WindowSystem& windows = keyboard.Platform.Windows;
    Toolkit& forms = keyboard.Platform.Forms;
    if (state.TargetWnd == 0) {
        forms.MessageBox("No application is connected to Quovel.", "No Application Connected",
                         MsgButtons::Ok, MsgIcon::None);
        return;
    }
    windows.SetActiveWindow(state.TargetWnd);
    const std::string title = GetTargetTitle(keyboard);
    WaitForButtonsUp(keyboard);
    // A window that is gone, or has no title, cannot be addressed: it would be some other
    // window that got Alt+F4. So would the window in front when the target did not come
    // there: then nothing is typed, and nothing said.
    if (title.empty()) {
        forms.MessageBox("Unable to close program.", "Error", MsgButtons::Ok, MsgIcon::Exclamation);
    } else if (windows.ActivateByTitle(title, ActivationWait::UntilOwnWindowHandled)) {
        (void)keyboard.Platform.Keys.SendKeys("%{F4}", SendMode::WaitUntilProcessed);
    }
    (void)windows.ActivateByTitle(keyboard.Main.Caption(), ActivationWait::None);
    state.TargetWnd = 0;
    keyboard.Main.CloseCom.SetEnabled(false);
}

}  // namespace quovel
