#include "macro/composer.h"

#include <string>

#include "core/center_form.h"
#include "core/while_running.h"
#include "delivery/activation.h"
#include "delivery/tracking.h"

namespace quovel {
namespace {

void ConnectEvents(Keyboard& keyboard, std::optional<MacroForm>& composer) {
    MacroForm& form = *composer;
    form.Timer1.OnTick = WhileRunning(
        keyboard, [&keyboard, &composer] { MacroForm_Timer1_Tick(keyboard, composer); });
    form.Command1.OnClick =
        WhileRunning(keyboard, [&keyboard, &composer] { MacroForm_Send(keyboard, composer); });
    form.Command3.OnClick =
        WhileRunning(keyboard, [&keyboard, &composer] { MacroForm_Clipboard(keyboard, composer); });
    form.Command2.OnClick =
        WhileRunning(keyboard, [&keyboard, &composer] { MacroForm_Cancel(keyboard, composer); });
    // The window manager's close box cancels.
    form.OnUnload = form.Command2.OnClick;
}

// Every way out ends the same: tracking on again, the composer unloaded.
void Close(Keyboard& keyboard, std::optional<MacroForm>& composer) {
    keyboard.Main.Timer3.SetEnabled(true);
    composer.reset();
}

}  // namespace

void MacroFunc_Click(Keyboard& keyboard, std::optional<MacroForm>& composer) {
    ProgramState& state = keyboard.State;
    Toolkit& forms = keyboard.Platform.Forms;
    if (composer) {
        // Open already: the application it keeps is the one to send to, not the composer.
        keyboard.Platform.Windows.SetActiveWindow(forms.Handle(*composer));
        return;
    }
    const std::string title = GetTargetTitle(keyboard);
    if (!CheckConnected(keyboard, title)) return;
    keyboard.Main.Timer3.SetEnabled(false);
    state.SavedTargetWnd = state.TargetWnd;

    composer.emplace();
    ConnectEvents(keyboard, composer);
    composer->Load(forms);
    // Placed before it is first shown, so that it does not appear elsewhere first.
    PlaceBesideKeyboard(forms, keyboard.Main, *composer);
    composer->Show();
    state.TargetWnd = forms.Handle(*composer);
    keyboard.Platform.Windows.SetActiveWindow(state.TargetWnd);
}

void MacroForm_Timer1_Tick(Keyboard& keyboard, std::optional<MacroForm>& composer) {
    if (!composer) return;
    WindowSystem& windows = keyboard.Platform.Windows;
    Toolkit& forms = keyboard.Platform.Forms;
    const std::string text = composer->Text1.Text();
    const WindowHandle front = windows.ForegroundWindow();
    const WindowHandle own = forms.Handle(*composer);
    if (front == own) composer->SeenInFront = true;
    if (front == 0 || front == own || front == forms.Handle(keyboard.Main)) return;
    // The program's own windows (a message box, another dialog) are no application brought
    // to the front, nor is the window the composer was opened from before it came up.
    if (!composer->SeenInFront || windows.IsOwnWindow(front)) return;

    composer->Timer1.SetEnabled(false);
    WaitForButtonsUp(keyboard);
    keyboard.State.TargetWnd = front;
    const std::string title = GetTargetTitle(keyboard);
    // Answered as Send answers it, and the text is left on the clipboard.
    if (!windows.ActivateByTitle(title, ActivationWait::None)) {
        ReportUndelivered(keyboard, title, text, {}, Delivery::Macro);
    } else if (const Result<> typed =
                   keyboard.Platform.Keys.SendKeys(text, SendMode::WaitUntilProcessed);
               !typed) {
        ReportUndelivered(keyboard, title, text, typed, Delivery::Macro);
    }
    Close(keyboard, composer);
}

void MacroForm_Send(Keyboard& keyboard, std::optional<MacroForm>& composer) {
    if (!composer) return;
    composer->Timer1.SetEnabled(false);
    keyboard.State.TargetWnd = keyboard.State.SavedTargetWnd;
    // The wait for the buttons handles no events, so the text read before it is the text
    // there after it.
    (void)SendToTarget(keyboard, composer->Text1.Text(), Delivery::Macro);
    Close(keyboard, composer);
}

void MacroForm_Clipboard(Keyboard& keyboard, std::optional<MacroForm>& composer) {
    if (!composer) return;
    (void)keyboard.Platform.Clip.SetText(composer->Text1.Text());
    // The target stays on the closed composer until tracking sees another window in front:
    // the application connected before is made that window, where the text is most likely
    // pasted, and the next key typed.
    Close(keyboard, composer);
    keyboard.Platform.Windows.SetActiveWindow(keyboard.State.SavedTargetWnd);
}

void MacroForm_Cancel(Keyboard& keyboard, std::optional<MacroForm>& composer) {
    if (!composer) return;
    ProgramState& state = keyboard.State;
    Close(keyboard, composer);
    state.TargetWnd = state.SavedTargetWnd;
    ReactivateTarget(keyboard);
    const std::string title = GetTargetTitle(keyboard);
    (void)keyboard.Platform.Windows.ActivateByTitle(title, ActivationWait::None);
}

}  // namespace quovel
