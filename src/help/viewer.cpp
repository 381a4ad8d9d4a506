#include "help/viewer.h"

#include "core/center_form.h"
#include "core/flag.h"
#include "core/while_running.h"
#include "delivery/activation.h"
#include "delivery/tracking.h"
#include "platform/text.h"

namespace quovel {
namespace {

constexpr std::int16_t kOpenedFromScanDialog = 2;
constexpr std::int16_t kOpenedFromHelpMenu = 0;
constexpr std::string_view kSectionStart =
    "If the user is unable to move the mouse at all, Quovel provides ";
constexpr std::string_view kSectionEnd = "Hover option";
// No manual is anywhere near this long; a file that is, is shown up to here.
constexpr std::size_t kLongestManual = 4u << 20;

// Shown afresh each time: the viewer is unloaded when it closes.
Instform& OpenViewer(Keyboard& keyboard, std::optional<Instform>& viewer) {
    if (!viewer) {
        viewer.emplace();
        viewer->Command1.OnClick =
            WhileRunning(keyboard, [&keyboard, &viewer] { Instform_Ok(keyboard, viewer); });
        // The window manager's close box is the viewer's OK.
        viewer->OnUnload = viewer->Command1.OnClick;
        viewer->Load(keyboard.Platform.Forms);
        CenterForm(keyboard.Platform.Forms, *viewer);
    }
    viewer->Show();
    return *viewer;
}

}  // namespace

Result<std::string> ReadManual(Keyboard& keyboard) {
    const std::optional<std::string> path =
        keyboard.Platform.Instance.FindDataFile(kManualFileName);
    if (!path) return Failure{std::string(kManualFileName) + " is not installed"};
    Result<std::string> bytes = keyboard.Platform.Files.Read(*path, kLongestManual);
    if (!bytes) return bytes;
    // The last byte, the file's closing line break, is not shown; an empty file shows an
    // empty text.
    const std::string_view shown =
        bytes->empty() ? std::string_view() : std::string_view(*bytes).substr(0, bytes->size() - 1);
    return Cp1252ToUtf8(shown);
}

std::string ScanningSection(std::string_view manual) {
    const std::size_t start = manual.find(kSectionStart);
    if (start != std::string_view::npos) manual.remove_prefix(start);
    const std::size_t end = manual.find(kSectionEnd);
    if (end != std::string_view::npos) manual = manual.substr(0, end);
    return std::string(manual);
}

void InstructionsCom_Click(Keyboard& keyboard, std::optional<Instform>& viewer) {
    if (keyboard.State.ScanOn != kFalse) keyboard.Main.Timer2.SetEnabled(false);
    keyboard.Main.Timer3.SetEnabled(false);
    keyboard.State.HelpCaller = kOpenedFromHelpMenu;
    Instform& form = OpenViewer(keyboard, viewer);
    keyboard.Main.Hide();
    const Result<std::string> manual = ReadManual(keyboard);
    form.Text1.SetText(manual ? *manual : std::string(kManualMissing));
    keyboard.Platform.Forms.SetFocus(form.Command1);
}

void ShowScanningInstructions(Keyboard& keyboard, std::optional<Instform>& viewer) {
    keyboard.State.HelpCaller = kOpenedFromScanDialog;
    Instform& form = OpenViewer(keyboard, viewer);
    const Result<std::string> manual = ReadManual(keyboard);
    form.Text1.SetText(manual ? ScanningSection(*manual) : std::string(kManualMissing));
    keyboard.Platform.Forms.SetFocus(form.Command1);
}

void Instform_Ok(Keyboard& keyboard, std::optional<Instform>& viewer) {
    // Unloaded first: shown while the viewer still had the focus, the keyboard, which
    // refuses it, would leave the window manager nowhere to put it.
    viewer.reset();
    if (keyboard.State.HelpCaller == kOpenedFromScanDialog) {
        // Back to the scan settings dialog it was opened over.
        FocusScanDelayBox(keyboard);
        return;
    }
    if (keyboard.State.ScanOn != kFalse) keyboard.Main.Timer2.SetEnabled(true);
    keyboard.Main.Timer3.SetEnabled(true);
    keyboard.Main.Show();
    ReactivateTarget(keyboard);
}

}  // namespace quovel
