#include "app/startup.h"

#include <string>

#include "access/hover.h"
#include "core/additions_file.h"
#include "core/center_form.h"
#include "core/flag.h"
#include "core/settings.h"
#include "custom/custom_keyboard_file.h"
#include "delivery/tracking.h"
#include "layouts/catalogue.h"
#include "layouts/commands.h"
#include "platform/numeric.h"
#include "predict/suggestions.h"

namespace quovel {
namespace {

constexpr const char* kAlreadyRunning =
    "A copy of Quovel is already running. There is no value to running two copies at once. "
    "This copy will now terminate.";
constexpr const char* kNoSettingsDirectory =
    "Unable to find or make the settings folder (~/.config/quovel). Program aborting.";
constexpr double kLowestTopShare = 0.9;

// From the settings read on, a failing step is skipped and start-up goes on; nothing runs
// once the program has ended.
template <class Step>
void Attempt(Program& program, Step step) {
    if (program.Ended) return;
    try {
        step();
    } catch (...) {
    }
}

std::string WithSeparator(std::string directory) {
    if (!directory.empty() && directory.back() != '/' && directory.back() != '\\') directory += '/';
    return directory;
}

void LayHighlightOverKeyZero(QuovelM& m) {
    const Control& key0 = m.KeyButton[0];
    m.Text1.Move(key0.Left(), key0.Top(), key0.Width(), key0.Height());
    m.Text1.SetText(key0.Caption());
}

bool LiesOffScreen(const SettingsValues& place, const ScreenInfo& screen) {
    const double left = place.Left, top = place.Top, halfWidth = place.Width / 2.0;
    return left < -halfWidth || top < 0 || left > screen.WidthTwips - halfWidth ||
           top > screen.HeightTwips * kLowestTopShare;
}

void TakeDefaultPlace(Program& program, const SettingsValues& values) {
    QuovelM& m = program.Main;
    Attempt(program, [&] { m.SetWidth(static_cast<float>(values.Width)); });
    Attempt(program, [&] { CenterForm(program.Platform.Forms, m); });
}

// Restoring keeps the key arrangement from saving a half-applied place; each statement is
// its own step, so one that fails leaves the others to put the window back.
void TakeSavedPlace(Program& program, const SettingsValues& values) {
    QuovelM& m = program.Main;
    program.State.Restoring = kTrue;
    Attempt(program, [&] { m.SetWidth(static_cast<float>(values.Width)); });
    Attempt(program, [&] { m.Timer2.SetInterval(RoundHalfEven32(values.ScanInterval)); });
    Attempt(program, [&] { m.SetLeft(static_cast<float>(values.Left)); });
    Attempt(program, [&] { m.SetTop(static_cast<float>(values.Top)); });
    Attempt(program, [&] { m.SetHeight(static_cast<float>(values.Height)); });
    Attempt(program, [&] {
        if (LiesOffScreen(values, program.Platform.Forms.Screen()))
            CenterForm(program.Platform.Forms, m);
    });
    Attempt(program, [&] { program.Platform.Forms.Refresh(m); });
    program.State.Restoring = kFalse;
}

void PlaceWindow(Program& program, const SettingsValues& values) {
    if (values.Outcome == SettingsOutcome::Read)
        TakeSavedPlace(program, values);
    else
        TakeDefaultPlace(program, values);
}

}  // namespace

void Load(Program& program) {
    Services& platform = program.Platform;
    ProgramState& state = program.State;
    QuovelM& m = program.Main;

    if (platform.Instance.AnotherInstanceRunning()) {
        platform.Forms.MessageBox(kAlreadyRunning, "Sorry", MsgButtons::Ok, MsgIcon::Stop);
        EndProgram(program);
        return;
    }
    state.AppDir = WithSeparator(platform.Instance.DataDirectory());
    const std::optional<std::string> settingsDirectory = platform.Instance.SettingsDirectory();
    if (!settingsDirectory || settingsDirectory->empty()) {
        platform.Forms.MessageBox(kNoSettingsDirectory, "Alert", MsgButtons::Ok,
                                  MsgIcon::Exclamation);
        EndProgram(program, EXIT_FAILURE);
        return;
    }
    state.WinDir = WithSeparator(*settingsDirectory);

    SettingsValues values;
    Attempt(program, [&] { values.Width = DefaultWindowWidth(program); });
    Attempt(program, [&] { values = ReadSettings(program); });
    Attempt(program, [&] { ReadAdditions(program); });
    Attempt(program, [&] { FollowHoverEverywhere(program); });
    Attempt(program, [&] { m.mnuSpeakHighlight.SetChecked(program.Extras.SpeakHighlight); });
    // Read after every outcome of the settings read, so that mnuCustom always tells
    // whether there is a custom keyboard.
    bool customKeyboardDamaged = false;
    Attempt(program, [&] { customKeyboardDamaged = ReadCustomKeyboardAtStartUp(program); });
    Attempt(program, [&] { SetUpKeys(program); });
    Attempt(program, [&] { StartPredictionAtStartUp(program); });
    Attempt(program, [&] { LayHighlightOverKeyZero(m); });
    Attempt(program, [&] { state.RowScanOn = kTrue; });
    Attempt(program, [&] { CheckKeyboardMenu(program); });
    Attempt(program, [&] { PlaceWindow(program, values); });
    Attempt(program, [&] {
        // Any non-zero flag in the file counts as on; the commands toggle -1 and 0 only.
        state.ScanOn = ToFlag(values.ScanFlag != 0);
        state.PopUpOn = ToFlag(values.PopUpFlag != 0);
        m.ScanCom.SetChecked(state.ScanOn != kFalse);
        if (state.ScanOn != kFalse) {
            m.Text1.SetVisible(true);
            state.DialogTarget = kNoDialogTakesKeys;
        }
    });
    Attempt(program, [&] {
        m.PopUpCom.SetChecked(state.PopUpOn != kFalse);
        ApplyStackingBand(program);
    });
    Attempt(program, [&] {
        m.Timer2.SetEnabled(state.ScanOn != kFalse);
        m.Timer3.SetEnabled(true);
    });
    // The default place creates or replaces the file once the whole state is set, so that
    // it holds the Pop Up flag and the scan flag as this run has them.
    // A damaged custom keyboard file saved the settings before the window had its place:
    // the file gets the place now.
    if (values.Outcome != SettingsOutcome::Read || customKeyboardDamaged)
        Attempt(program, [&] { SaveSettings(program); });
}

void ExitCom_Click(Program& program) {
    SaveSettings(program);
    EndProgram(program);
}

void QuovelM_Unload(Program& program) {
    program.Main.SetState(WindowState::Normal);
    SaveSettings(program);
    EndProgram(program);
}

void EndProgram(Program& program, int exitStatus) {
    program.Ended = true;
    program.Platform.Forms.EndProgram(exitStatus);
}

}  // namespace quovel
