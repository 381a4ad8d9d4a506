#include "access/scanning.h"

#include "core/flag.h"
#include "delivery/activation.h"
#include "layouts/scan_state.h"

namespace quovel {

void Timer2_Tick(Keyboard& keyboard) {
    QuovelM& m = keyboard.Main;
    ProgramState& state = keyboard.State;
    if (m.State() == WindowState::Minimised) return;
    const WindowHandle foreground = keyboard.Platform.Windows.ForegroundWindow();
    if (foreground != keyboard.Platform.Forms.Handle(m)) {
        state.TargetWnd = foreground;
        m.CloseCom.SetEnabled(true);
    }
    if (StepScan(state, m.RowPassCount)) LayHighlightOver(keyboard, state.ScanKey, true);
}

void KeyButton_MouseDown(Keyboard& keyboard) {
    keyboard.Main.Timer2.SetEnabled(false);
    keyboard.State.MouseDownTime =
        static_cast<float>(keyboard.Platform.Time.SecondsSinceMidnight());
}

void QuovelM_Click(Keyboard& keyboard) {
    if (keyboard.State.ScanOn != kFalse) ButtonClicked(keyboard, keyboard.State.ScanKey);
}

void Text1_Click(Keyboard& keyboard) {
    ButtonClicked(keyboard, keyboard.State.ScanKey);
}

void LayHighlightOver(Keyboard& keyboard, int index, bool withCaption) {
    QuovelM& m = keyboard.Main;
    const Control* found = m.KeyNumbered(index);
    if (found == nullptr) return;
    const Control& key = *found;
    if (withCaption) m.Text1.SetText(key.Caption());
    m.Text1.Move(key.Left(), key.Top(), key.Width(), key.Height());
}

}  // namespace quovel
