#include "custom/designer.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/center_form.h"
#include "core/flag.h"
#include "core/settings.h"
#include "core/while_running.h"
#include "custom/character_list.h"
#include "custom/custom_keyboard_file.h"
#include "delivery/tracking.h"
#include "layouts/arrangement.h"
#include "layouts/catalogue.h"
#include "layouts/commands.h"
#include "platform/numeric.h"

namespace quovel {
namespace {

constexpr const char* kInvalidRows = "Invalid number of rows.";
constexpr const char* kInvalidColumns = "Invalid number of columns.";
constexpr const char* kTooManyKeys =
    "Too many keys. Rows times columns must not be more than 32767.";
constexpr const char* kNoKeySelected =
    "You must select a key on the keypad to assign a character to before you select the "
    "character.";
constexpr const char* kCancelQuestion =
    "You can activated the Cancel button. You are about to cancel all changes and additions "
    "you have made in the custom keyboard and return to the main keyboard. Nothing you have "
    "done since you activated the keyboard customization screen will be saved. Are you sure "
    "you want to do this.";

struct KeyboardSize {
    std::int16_t Rows, Columns;
};

// The size a new custom keyboard starts with: that of the keyboard on screen. QWERTY is
// laid out in rows of 14 indexes, so its first 84 keys in rows of 14 are the keyboard as
// shown, gaps and all.
KeyboardSize StartingSize(std::int16_t keyboardType) {
    switch (keyboardType) {
        case kLettersKeyboard:
            return {5, 6};
        case kNumbersKeyboard:
            return {5, 3};
        case kQwertyKeyboard:
            return {6, 14};
        default:
            // The Full keyboard, and the Full keyboard's size for a type no keyboard has.
            return {4, 26};
    }
}

// The items of the main menu that are disabled while the designer is open; Help stays.
std::array<MenuItem*, 9> DesignerLockedMenus(QuovelM& m) {
    return {&m.ShiftCom,   &m.AltCom,         &m.CtrlCom,   &m.Files,    &m.OptionsCom,
            &m.SpecialCom, &m.HigherANSIFunc, &m.MacroFunc, &m.mnuResend};
}

void EnableLockedMenus(QuovelM& m, bool enabled) {
    for (MenuItem* item : DesignerLockedMenus(m)) item->SetEnabled(enabled);
}

void RestoreTimers(Keyboard& keyboard) {
    keyboard.Main.Timer2.SetEnabled(keyboard.State.SavedScanTimer != kFalse);
    keyboard.Main.Timer3.SetEnabled(keyboard.State.SavedTrackTimer != kFalse);
}

// The keyboard of KeyboardType afresh, built from CustomKeys for the custom keyboard.
void RebuildKeyboard(Keyboard& keyboard) {
    ResetUpperAnsi(keyboard);
    RemoveKeys(keyboard);
    SetUpKeys(keyboard);
    PositionKeys(keyboard);
}

void StartFromKeyboardOnScreen(Keyboard& keyboard) {
    ProgramState& state = keyboard.State;
    const ControlArray& keys = keyboard.Main.KeyButton;
    const KeyboardSize size = StartingSize(state.KeyboardType);
    state.CustomRows = size.Rows;
    state.CustomColumns = size.Columns;
    state.CustomKeys.assign(static_cast<std::size_t>(size.Rows * size.Columns), std::string());
    for (int k = 0; k < size.Rows * size.Columns; ++k) {
        if (!keys.Exists(k)) break;
        // A gap of the QWERTY grid holds no key of its own: it becomes a blank key.
        if (state.KeyboardType == kQwertyKeyboard && IsQwertyGap(k)) continue;
        state.CustomKeys[static_cast<std::size_t>(k)] = keys[k].Caption();
    }
}

bool Overlap(float start, float length, float otherStart, float otherLength) {
    return start < otherStart + otherLength && otherStart < start + length;
}

// The designer opens at the top of the screen, centred across; where the keyboard lies
// there, and would cover it (it stays above other windows), it opens below the keyboard,
// or above it when there is no room below.
float DesignerTop(Keyboard& keyboard, const CustomForm& designer) {
    const QuovelM& m = keyboard.Main;
    const float height = designer.Height();
    if (!Overlap(CustomForm::kTop, height, m.Top(), m.Height()) ||
        !Overlap(designer.Left(), designer.Width(), m.Left(), m.Width()))
        return CustomForm::kTop;
    const float below = m.Top() + m.Height();
    if (below + height <= keyboard.Platform.Forms.Screen().HeightTwips) return below;
    const float above = m.Top() - height;
    return above >= 0 ? above : CustomForm::kTop;
}

// Where the designer covers the keyboard, the keyboard moves below it while the designer
// is open, when there is room for it there: its keys are what the designer works on.
void MoveKeyboardAside(Keyboard& keyboard, CustomForm& designer) {
    QuovelM& m = keyboard.Main;
    if (!Overlap(designer.Top(), designer.Height(), m.Top(), m.Height()) ||
        !Overlap(designer.Left(), designer.Width(), m.Left(), m.Width()))
        return;
    const float below = designer.Top() + designer.Height();
    if (below + m.Height() > keyboard.Platform.Forms.Screen().HeightTwips) return;
    designer.MovedKeyboardTop = m.Top();
    m.SetTop(below);
}

// The keyboard back where it was before the designer opened.
void PutKeyboardBack(Keyboard& keyboard, CustomForm& designer) {
    if (!designer.MovedKeyboardTop) return;
    keyboard.Main.SetTop(*designer.MovedKeyboardTop);
    designer.MovedKeyboardTop.reset();
}

void ShowError(Keyboard& keyboard, const std::string& text) {
    keyboard.Platform.Forms.MessageBox(text, "Error", MsgButtons::Ok, MsgIcon::Stop);
}

// The captions of the keyboard being designed, key by key in the order Save writes them:
// what the user assigned on the keys, and the list's entry where a key has none.
std::vector<std::string> CaptionsAsSaved(Keyboard& keyboard) {
    const ProgramState& state = keyboard.State;
    const ControlArray& keys = keyboard.Main.KeyButton;
    const int keyCount = std::max(0, static_cast<int>(state.CustomRows) * state.CustomColumns);
    std::vector<std::string> captions = state.CustomKeys;
    captions.resize(static_cast<std::size_t>(keyCount));
    for (int k = 0; k < keyCount; ++k)
        if (keys.Exists(k)) captions[static_cast<std::size_t>(k)] = keys[k].Caption();
    return captions;
}

bool HasCaption(const std::string& caption) {
    return caption.find_first_not_of(' ') != std::string::npos;
}

// A smaller keyboard drops the keys past its last one: where they carry captions, the
// user says first whether they may go.
bool ConfirmDroppedCaptions(Keyboard& keyboard, const std::vector<std::string>& captions,
                            std::size_t keyCount) {
    if (captions.size() <= keyCount) return true;
    const auto dropped = std::count_if(captions.begin() + static_cast<std::ptrdiff_t>(keyCount),
                                       captions.end(), HasCaption);
    if (dropped == 0) return true;
    const MsgAnswer answer = keyboard.Platform.Forms.MessageBox(
        "Arrange removes " + std::to_string(dropped) + " keys that have captions. Arrange anyway?",
        "WARNING!", MsgButtons::YesNo, MsgIcon::Question);
    return answer == MsgAnswer::Yes && !keyboard.Ended;
}

}  // namespace

void LoadDesigner(Keyboard& keyboard, CustomForm& designer) {
    ProgramState& state = keyboard.State;
    QuovelM& m = keyboard.Main;

    state.SavedScanTimer = ToFlag(m.Timer2.Enabled());
    state.SavedTrackTimer = ToFlag(m.Timer3.Enabled());
    m.Timer2.SetEnabled(false);
    m.Timer3.SetEnabled(false);
    state.ScanRow = 0;
    state.ScanColumn = 0;
    state.SpecialKeysOn = kFalse;
    EnableLockedMenus(m, false);
    state.DesignOn = kTrue;
    state.DesignKey = -1;
    designer.List1.SetList(CharacterList());

    designer.SavedKeyboardType = state.KeyboardType;
    designer.SavedRows = state.CustomRows;
    designer.SavedColumns = state.CustomColumns;
    designer.SavedKeys = state.CustomKeys;
    if (state.CustomRows == 0 || state.CustomColumns == 0) StartFromKeyboardOnScreen(keyboard);
    state.KeyboardType = kCustomKeyboard;
    RebuildKeyboard(keyboard);
    if (keyboard.Ended) return;

    designer.Text1.SetText(std::to_string(state.CustomRows));
    designer.Text2.SetText(std::to_string(state.CustomColumns));
    CenterForm(keyboard.Platform.Forms, designer);
    designer.SetTop(DesignerTop(keyboard, designer));
    MoveKeyboardAside(keyboard, designer);
}

void ArrangeKeys(Keyboard& keyboard, CustomForm& designer) {
    ProgramState& state = keyboard.State;
    const double rows = LeadingNumber(designer.Text1.Text());
    if (rows < 1) {
        ShowError(keyboard, kInvalidRows);
        return;
    }
    const double columns = LeadingNumber(designer.Text2.Text());
    if (columns < 1) {
        ShowError(keyboard, kInvalidColumns);
        return;
    }
    const double wholeRows = RoundHalfEven(rows);
    const double wholeColumns = RoundHalfEven(columns);
    if (wholeRows * wholeColumns > kMostCustomKeys) {
        ShowError(keyboard, kTooManyKeys);
        return;
    }
    const auto keyCount = static_cast<std::size_t>(wholeRows * wholeColumns);
    std::vector<std::string> captions = CaptionsAsSaved(keyboard);
    if (!ConfirmDroppedCaptions(keyboard, captions, keyCount)) return;
    state.CustomRows = static_cast<std::int16_t>(wholeRows);
    state.CustomColumns = static_cast<std::int16_t>(wholeColumns);
    state.KeyboardType = kCustomKeyboard;

    RemoveKeys(keyboard);
    // Captions are kept by index: with another number of columns they move to other rows.
    captions.resize(keyCount);
    state.CustomKeys = std::move(captions);
    for (std::string& caption : state.CustomKeys)
        if (caption.empty()) caption.push_back(' ');
    SetUpKeys(keyboard);
    PositionKeys(keyboard);
}

void AssignCharacter(Keyboard& keyboard, CustomForm& designer) {
    const int key = keyboard.State.DesignKey;
    if (key < 0) {
        ShowError(keyboard, kNoKeySelected);
        return;
    }
    // The selection is cleared whenever a key is selected, so that the next click on any
    // entry, the one chosen last included, assigns it.
    const int entry = designer.List1.ListIndex();
    if (entry < 0) return;
    ControlArray& keys = keyboard.Main.KeyButton;
    if (keys.Exists(key))
        keys[key].SetCaption(
            CaptionOfEntry(designer.List1.List()[static_cast<std::size_t>(entry)]));
}

void StepSize(Control& sizeBox, int step) {
    const double now = RoundHalfEven(LeadingNumber(sizeBox.Text()));
    const double next = std::clamp(now + step, 1.0, static_cast<double>(kMostCustomKeys));
    sizeBox.SetText(std::to_string(static_cast<int>(next)));
}

void SaveDesign(Keyboard& keyboard, CustomForm& designer) {
    ProgramState& state = keyboard.State;
    QuovelM& m = keyboard.Main;
    PutKeyboardBack(keyboard, designer);
    EnableLockedMenus(m, true);
    m.mnuCustom.SetEnabled(true);
    state.KeyboardType = kCustomKeyboard;
    CheckKeyboardMenu(keyboard);
    SaveSettings(keyboard);
    if (const Result<> written = WriteCustomKeyboard(keyboard); !written)
        keyboard.Platform.Forms.MessageBox(
            "Quovel could not save the custom keyboard in " + CustomKeyboardPath(keyboard) + ": " +
                written.Error().Reason +
                ". The keyboard you designed stays in use until Quovel ends; the file is as it "
                "was before.",
            "Error", MsgButtons::Ok, MsgIcon::Exclamation);
    RestoreTimers(keyboard);
    state.DesignOn = kFalse;
}

bool CancelDesign(Keyboard& keyboard, CustomForm& designer) {
    ProgramState& state = keyboard.State;
    QuovelM& m = keyboard.Main;
    m.Hide();
    const MsgAnswer answer = keyboard.Platform.Forms.MessageBox(
        kCancelQuestion, "WARNING!", MsgButtons::YesNo, MsgIcon::Question);
    m.Show();
    if (answer != MsgAnswer::Yes || keyboard.Ended) return false;

    PutKeyboardBack(keyboard, designer);
    EnableLockedMenus(m, true);
    state.CustomRows = designer.SavedRows;
    state.CustomColumns = designer.SavedColumns;
    state.KeyboardType = designer.SavedKeyboardType;
    CheckKeyboardMenu(keyboard);
    // What the keyboard held when the designer opened, unless the file says otherwise; a
    // file that cannot be read leaves the keyboard as it was then.
    state.CustomKeys = designer.SavedKeys;
    (void)ReadCustomKeyboardAgain(keyboard);
    RebuildKeyboard(keyboard);
    if (keyboard.Ended) return true;
    RestoreTimers(keyboard);
    state.DesignOn = kFalse;
    return true;
}

// Each opening builds the designer afresh; Save and Cancel unload it, as their last act.
void OpenDesigner(Keyboard& keyboard, std::optional<CustomForm>& designer) {
    if (designer) return;
    Keyboard& k = keyboard;
    std::optional<CustomForm>& d = designer;
    CustomForm& form = designer.emplace();
    form.Command1.OnClick = WhileRunning(k, [&k, &d] { ArrangeKeys(k, *d); });
    form.List1.OnClick = WhileRunning(k, [&k, &d] { AssignCharacter(k, *d); });
    form.FewerRows.OnClick = WhileRunning(k, [&d] { StepSize(d->Text1, -1); });
    form.MoreRows.OnClick = WhileRunning(k, [&d] { StepSize(d->Text1, +1); });
    form.FewerColumns.OnClick = WhileRunning(k, [&d] { StepSize(d->Text2, -1); });
    form.MoreColumns.OnClick = WhileRunning(k, [&d] { StepSize(d->Text2, +1); });
    // Unloading the designer destroys these handlers while they run: what they use after
    // it is copied first.
    form.Command3.OnClick = WhileRunning(k, [&k, &d] {
        Keyboard& running = k;
        SaveDesign(running, *d);
        d.reset();
        ReactivateTarget(running);
    });
    form.Command2.OnClick = WhileRunning(k, [&k, &d] {
        Keyboard& running = k;
        if (!CancelDesign(running, *d)) return;
        d.reset();
        ReactivateTarget(running);
    });
    // The window manager's close box cancels.
    form.OnUnload = form.Command2.OnClick;
    form.Load(k.Platform.Forms);
    LoadDesigner(k, form);
    if (!k.Ended) form.Show();
}

}  // namespace quovel
