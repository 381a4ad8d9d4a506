#include "access/scanning.h"

#include "access/scan_everywhere.h"
#include "access/scan_plan.h"

#include "core/additions_file.h"
#include "core/flag.h"
#include "delivery/activation.h"
#include "layouts/scan_state.h"
#include "layouts/spoken_names.h"

namespace quovel {

namespace {

// Says where the highlight now lies.
void SpeakStep(Keyboard& keyboard) {
    const ControlArray& keys = keyboard.Main.KeyButton;
    const int key = keyboard.State.ScanKey;
    if (!keys.Exists(key)) return;
    SpeakScanStep(keyboard, SpokenHighlight(keyboard.State, keys[key].Caption()));
}

}  // namespace

void SpeakScanStep(Keyboard& keyboard, const std::string& text) {
    if (!keyboard.Extras.SpeakHighlight || !keyboard.Speaker || keyboard.SpeechGaveUp) return;
    const Result<> said = keyboard.Speaker->Say(text);
    if (said) return;
    // The run then scans on in silence.
    keyboard.SpeechGaveUp = true;
    keyboard.Platform.Forms.MessageBox("Speech is not available (" + said.Error().Reason +
                                           "). Quovel scans on without speaking the highlight.",
                                       "Speak Highlight", MsgButtons::Ok, MsgIcon::Exclamation);
}

void Timer2_Tick(Keyboard& keyboard) {
    QuovelM& m = keyboard.Main;
    ProgramState& state = keyboard.State;
    if (m.State() == WindowState::Minimised) return;
    // Outside the keys the scan has a step of its own.
    if (ScanEverywhereActive(keyboard) && keyboard.Cycle.Level != ScanLevel::Keys) return;
    const WindowHandle foreground = keyboard.Platform.Windows.ForegroundWindow();
    if (foreground != keyboard.Platform.Forms.Handle(m)) {
        state.TargetWnd = foreground;
        m.CloseCom.SetEnabled(true);
    }
    if (ScanEverywhere_KeysStep(keyboard)) return;
    StepKeys(keyboard);
    // Where nothing but the scan state decides the next steps, the front end may show them by
    // itself while the program sleeps.
    HandOverScanSteps(keyboard);
}

void StepKeys(Keyboard& keyboard) {
    if (!StepScan(keyboard.State, keyboard.Main.RowPassCount)) return;
    LayHighlightOver(keyboard, keyboard.State.ScanKey, true);
    SpeakStep(keyboard);
}

std::string SpokenHighlight(const ProgramState& state, const std::string& caption) {
    const std::string key = SpokenKeyName(caption);
    if (state.RowScanOn == kFalse) return key;
    return "row " + std::to_string(state.ScanRow + 1) + ", " + key;
}

void mnuSpeakHighlight_Click(Keyboard& keyboard) {
    ChangeAdditions(keyboard, [](Additions& additions) {
        additions.SpeakHighlight = !additions.SpeakHighlight;
    });
    keyboard.Main.mnuSpeakHighlight.SetChecked(keyboard.Extras.SpeakHighlight);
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
