#include "access/scan_everywhere.h"

#include <algorithm>

#include "access/scanning.h"
#include "core/additions_file.h"
#include "core/flag.h"
#include "core/while_running.h"
#include "delivery/activation.h"
#include "layouts/scan_state.h"

namespace quovel {
namespace {

// The step over the Delay Time dialog before any step time was ever set: the time that
// dialog offers when it opens.
constexpr int kFirstDialogStep = 750;

bool IsListKind(ControlKind kind) {
    return kind == ControlKind::ListBox || kind == ControlKind::DirListBox ||
           kind == ControlKind::FileListBox;
}

// Shown and enabled, and so is every frame it sits in.
bool Usable(const Control& control) {
    for (const Control* c = &control; c; c = c->Container())
        if (!c->Visible() || !c->Enabled()) return false;
    return true;
}

bool Usable(const MenuItem& item) {
    return item.Visible() && item.Enabled() && !item.IsSeparator();
}

// A caption as it is said: without its access-key marks and the blanks around it.
std::string Said(const std::string& caption) {
    std::string said;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] != '&') continue;
        said += caption[i];
    }
    const auto first = said.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return said.substr(first, said.find_last_not_of(' ') - first + 1);
}

std::string SpokenControl(const Control& control) {
    const std::string& name = control.Properties().AccessibleName;
    if (!name.empty()) return name;
    const std::string caption = Said(control.Caption());
    return caption.empty() ? control.Name() : caption;
}

bool KeyboardTakesPart(const Keyboard& keyboard) {
    return keyboard.Main.Visible() && keyboard.Main.State() != WindowState::Minimised;
}

FormModel* FrontDialog(const Keyboard& keyboard) {
    if (!keyboard.Dialogs) return nullptr;
    FormModel* front = nullptr;
    for (FormModel* dialog : keyboard.Dialogs())
        if (dialog && dialog->Visible()) front = dialog;
    return front;
}

std::vector<ScanStop> StopsHere(Keyboard& keyboard) {
    const ScanCycle& cycle = keyboard.Cycle;
    switch (cycle.Level) {
        case ScanLevel::MenuBar:
            return MenuBarStops(keyboard.Main);
        case ScanLevel::Menu:
            if (cycle.OpenMenus.empty()) return {};
            return MenuStops(*cycle.OpenMenus.back());
        case ScanLevel::Dialog:
            if (!cycle.Dialog) return {};
            return DialogStops(*cycle.Dialog, KeyboardTakesPart(keyboard));
        case ScanLevel::Box:
            return BoxStops(keyboard.Platform.Forms.OpenBoxButtons());
        default:
            return {};
    }
}

void Speak(Keyboard& keyboard, const std::string& text) {
    if (!text.empty()) SpeakScanStep(keyboard, text);
}

// Lays the highlight where the cycle stands, and says it.
void Mark(Keyboard& keyboard) {
    ScanCycle& cycle = keyboard.Cycle;
    QuovelM& m = keyboard.Main;
    Toolkit& forms = keyboard.Platform.Forms;
    if (cycle.Level == ScanLevel::Keys) {
        forms.ShowScanMark({});
        m.Text1.SetVisible(keyboard.State.ScanOn != kFalse);
        return;
    }
    m.Text1.SetVisible(false);
    ScanMark mark;
    std::string said;
    if (cycle.Level == ScanLevel::DialogRow) {
        mark = {.What = ScanMark::On::Window, .Form = cycle.Dialog};
        said = cycle.Dialog ? Said(cycle.Dialog->Caption()) : std::string();
    } else if (cycle.Level == ScanLevel::MenuBarRow) {
        mark = {.What = ScanMark::On::MenuBar, .Form = &m};
        said = "menu bar";
    } else {
        const std::vector<ScanStop> stops = StopsHere(keyboard);
        if (stops.empty()) {
            forms.ShowScanMark({});
            return;
        }
        cycle.Stop = std::clamp(cycle.Stop, 0, static_cast<int>(stops.size()) - 1);
        const ScanStop& stop = stops[static_cast<std::size_t>(cycle.Stop)];
        switch (stop.What) {
            case ScanStop::Kind::Item:
                mark = {.What = ScanMark::On::MenuItem, .Form = &m, .Item = stop.Item};
                break;
            case ScanStop::Kind::CloseMenu:
                // Clicking the title of an open menu closes it: the title stands for that.
                mark = {
                    .What = ScanMark::On::MenuItem, .Form = &m, .Item = cycle.OpenMenus.front()};
                break;
            case ScanStop::Kind::Control:
                mark = {.What = ScanMark::On::Control,
                        .Form = cycle.Dialog,
                        .Target = stop.Target,
                        .Part = stop.Part};
                break;
            case ScanStop::Kind::Back:
                mark = {.What = ScanMark::On::Window, .Form = cycle.Dialog};
                break;
            case ScanStop::Kind::BoxButton:
                mark = {.What = ScanMark::On::BoxButton, .Button = stop.Button};
                break;
        }
        said = SpokenStop(stop, forms.OpenBoxButtons());
    }
    mark.Said = said;
    forms.ShowScanMark(mark);
    Speak(keyboard, said);
}

void ReadSwitch(Keyboard& keyboard) {
    ScanCycle& cycle = keyboard.Cycle;
    const bool wanted =
        ScanEverywhereActive(keyboard) &&
        (cycle.Dialog || cycle.Level == ScanLevel::Menu || cycle.Level == ScanLevel::Box);
    if (wanted == cycle.ReadingSwitch) return;
    cycle.ReadingSwitch = wanted;
    Keyboard& k = keyboard;
    if (wanted)
        keyboard.Platform.Forms.ReadSwitch(
            WhileRunning(k, [&k](bool pressed) { ScanEverywhere_Switch(k, pressed); }));
    else
        keyboard.Platform.Forms.ReadSwitch({});
}

// A new level, from its first stop, with a full step before the next.
void Enter(Keyboard& keyboard, ScanLevel level) {
    ScanCycle& cycle = keyboard.Cycle;
    cycle.Level = level;
    cycle.Stop = 0;
    cycle.Passes = 0;
    TimerModel& timer = keyboard.Main.ScanEverywhereTimer;
    if (timer.Enabled()) timer.Restart();
    Mark(keyboard);
    ReadSwitch(keyboard);
}

void CloseMenus(Keyboard& keyboard) {
    ScanCycle& cycle = keyboard.Cycle;
    if (cycle.OpenMenus.empty()) return;
    cycle.OpenMenus.clear();
    keyboard.Platform.Forms.OpenScanMenu(keyboard.Main, nullptr);
}

// Back to the keyboard's first row, as after the Delay Time dialog's OK.
void ReturnToKeys(Keyboard& keyboard) {
    ProgramState& state = keyboard.State;
    QuovelM& m = keyboard.Main;
    CloseMenus(keyboard);
    keyboard.Cycle.Level = ScanLevel::Keys;
    keyboard.Cycle.Stop = 0;
    state.RowScanOn = kTrue;
    state.ScanRow = 0;
    state.ScanColumn = 0;
    const ScanTable table = ScanTable::Of(state);
    if (table.Rows() > 0) state.ScanKey = static_cast<std::int16_t>(table.KeyAt(0, 0));
    if (m.Timer2.Enabled()) m.Timer2.Restart();
    Mark(keyboard);
    LayHighlightOver(keyboard, state.ScanKey, true);
    if (const Control* key = m.KeyNumbered(state.ScanKey); key && state.ScanOn != kFalse)
        Speak(keyboard, SpokenHighlight(state, key->Caption()));
    ReadSwitch(keyboard);
}

void Reset(Keyboard& keyboard) {
    ScanCycle& cycle = keyboard.Cycle;
    CloseMenus(keyboard);
    cycle.Dialog = nullptr;
    if (cycle.Level != ScanLevel::Keys) {
        cycle.Level = ScanLevel::Keys;
        cycle.Stop = 0;
        keyboard.Platform.Forms.ShowScanMark({});
        keyboard.Main.Text1.SetVisible(keyboard.State.ScanOn != kFalse);
    }
    ReadSwitch(keyboard);
}

// Follows what opened and closed since the last look: a message box takes the scan until
// it closes; a dialog coming to the front takes it; the last dialog closing gives it back
// to the keys.
void Follow(Keyboard& keyboard) {
    ScanCycle& cycle = keyboard.Cycle;
    if (keyboard.Platform.Forms.OpenBoxButtons() > 0) {
        if (cycle.Level != ScanLevel::Box) {
            cycle.BeforeBox = cycle.Level;
            cycle.StopBeforeBox = cycle.Stop;
            Enter(keyboard, ScanLevel::Box);
        }
        return;
    }
    if (cycle.Level == ScanLevel::Box) {
        cycle.Level = cycle.BeforeBox;
        cycle.Stop = cycle.StopBeforeBox;
        Mark(keyboard);
    }
    FormModel* dialog = FrontDialog(keyboard);
    if (dialog != cycle.Dialog) {
        const bool hadDialog = cycle.Dialog != nullptr;
        cycle.Dialog = dialog;
        if (dialog) {
            CloseMenus(keyboard);
            Enter(keyboard, KeyboardTakesPart(keyboard) ? ScanLevel::DialogRow : ScanLevel::Dialog);
        } else if (hadDialog) {
            ReturnToKeys(keyboard);
        }
    }
    ReadSwitch(keyboard);
}

// The next stop of the level; after the passes a row allows, back to the level's row.
void NextStop(Keyboard& keyboard) {
    ScanCycle& cycle = keyboard.Cycle;
    const int count = static_cast<int>(StopsHere(keyboard).size());
    const bool alone = cycle.Level == ScanLevel::Box ||
                       (cycle.Level == ScanLevel::Dialog && !KeyboardTakesPart(keyboard));
    if (count == 0) {
        if (!alone)
            Enter(keyboard,
                  cycle.Level == ScanLevel::Dialog ? ScanLevel::DialogRow : ScanLevel::MenuBarRow);
        return;
    }
    cycle.Stop = (cycle.Stop + 1) % count;
    const int passesAllowed = keyboard.State.HorizontalScans;
    if (cycle.Stop == 0 && !alone && passesAllowed > 0 && ++cycle.Passes >= passesAllowed) {
        if (cycle.Level == ScanLevel::Dialog) {
            Enter(keyboard, ScanLevel::DialogRow);
        } else {
            CloseMenus(keyboard);
            Enter(keyboard, ScanLevel::MenuBarRow);
        }
        return;
    }
    Mark(keyboard);
}

// What a click on the control does, done to the model, which raises the control's events.
void Click(Keyboard& keyboard, Control& control, int part) {
    switch (control.Kind()) {
        case ControlKind::CommandButton:
        case ControlKind::LinkLabel: {
            const std::function<void()> click = control.OnClick;
            if (click) click();
            break;
        }
        case ControlKind::OptionButton:
            (void)control.SetValue(1);
            break;
        case ControlKind::CheckBox:
            (void)control.SetValue(control.Value() != 0 ? 0 : 1);
            break;
        case ControlKind::VScrollBar: {
            const ControlDesign& p = control.Properties();
            (void)control.SetValue(std::clamp(p.Value + part * p.SmallChange, p.Min, p.Max));
            break;
        }
        case ControlKind::TextBox:
            keyboard.Platform.Forms.SetFocus(control);
            break;
        default:
            if (IsListKind(control.Kind()) && control.ListCount() > 0) {
                const int last = control.ListCount() - 1;
                const int now = control.ListIndex();
                const int next = now < 0 ? (part > 0 ? 0 : last) : now + part;
                control.SetListIndex(std::clamp(next, 0, last));
            }
            break;
    }
}

void SelectMenuStop(Keyboard& keyboard, const ScanStop& stop) {
    ScanCycle& cycle = keyboard.Cycle;
    if (stop.What == ScanStop::Kind::CloseMenu) {
        CloseMenus(keyboard);
        Enter(keyboard, ScanLevel::MenuBarRow);
        return;
    }
    const MenuItem& item = *stop.Item;
    if (!item.Items().empty()) {
        cycle.OpenMenus.push_back(&item);
        keyboard.Platform.Forms.OpenScanMenu(keyboard.Main, &item);
        Enter(keyboard, ScanLevel::Menu);
        return;
    }
    // As a chosen menu item does, the menus close first; the next step goes on from the
    // menu bar's row, as it does from the row of a typed key.
    CloseMenus(keyboard);
    Enter(keyboard, ScanLevel::MenuBarRow);
    const std::function<void()> choose = item.OnClick;
    if (choose) choose();
}

// The classic selection of the keys, taken by the switch: in the designer a selected key
// is the one to edit.
void SelectKey(Keyboard& keyboard) {
    ProgramState& state = keyboard.State;
    if (state.DesignOn != kFalse && state.ScanOn != kFalse) {
        keyboard.Main.Timer2.SetEnabled(true);
        const std::optional<int> key = SelectScannedKey(
            state, keyboard.Platform.Time.SecondsSinceMidnight(), SelectionBy::Click);
        if (key && keyboard.SelectDesignKey) keyboard.SelectDesignKey(*key);
        return;
    }
    ButtonClicked(keyboard, state.ScanKey);
}

// The selection of the highlighted stop outside the keys.
void SelectHere(Keyboard& keyboard) {
    ScanCycle& cycle = keyboard.Cycle;
    switch (cycle.Level) {
        case ScanLevel::Keys:
            return;
        case ScanLevel::DialogRow:
            Enter(keyboard, ScanLevel::Dialog);
            return;
        case ScanLevel::MenuBarRow:
            Enter(keyboard, ScanLevel::MenuBar);
            return;
        default:
            break;
    }
    const std::vector<ScanStop> stops = StopsHere(keyboard);
    if (stops.empty()) return;
    const ScanStop stop = stops[static_cast<std::size_t>(
        std::clamp(cycle.Stop, 0, static_cast<int>(stops.size()) - 1))];
    switch (stop.What) {
        case ScanStop::Kind::Item:
        case ScanStop::Kind::CloseMenu:
            SelectMenuStop(keyboard, stop);
            break;
        case ScanStop::Kind::Control: {
            const FormModel* dialog = cycle.Dialog;
            Click(keyboard, *stop.Target, stop.Part);
            if (keyboard.Ended) return;
            // The click may have closed the dialog (and destroyed it), or changed what it
            // shows (a list's entries, the option that shows a box): the highlight is laid
            // again where it stands.
            Follow(keyboard);
            if (cycle.Level == ScanLevel::Dialog && cycle.Dialog == dialog) Mark(keyboard);
            break;
        }
        case ScanStop::Kind::Back:
            Enter(keyboard, ScanLevel::DialogRow);
            break;
        case ScanStop::Kind::BoxButton:
            keyboard.Platform.Forms.PressBoxButton(stop.Button);
            break;
    }
}

void RunTimer(Keyboard& keyboard, bool run) {
    TimerModel& timer = keyboard.Main.ScanEverywhereTimer;
    timer.SetEnabled(run && ScanEverywhereActive(keyboard));
}

}  // namespace

std::vector<ScanStop> MenuBarStops(const FormModel& form) {
    std::vector<ScanStop> stops;
    for (const MenuItem* item : form.MenuBar())
        if (Usable(*item)) stops.push_back({.What = ScanStop::Kind::Item, .Item = item});
    return stops;
}

std::vector<ScanStop> MenuStops(const MenuItem& menu) {
    std::vector<ScanStop> stops;
    for (const MenuItem* item : menu.Items())
        if (Usable(*item)) stops.push_back({.What = ScanStop::Kind::Item, .Item = item});
    stops.push_back({.What = ScanStop::Kind::CloseMenu, .Item = &menu});
    return stops;
}

std::vector<ScanStop> DialogStops(const FormModel& dialog, bool withKeyboard) {
    std::vector<ScanStop> stops;
    for (Control* control : dialog.Controls()) {
        if (!Usable(*control)) continue;
        const ScanStop one{.What = ScanStop::Kind::Control, .Target = control};
        switch (control->Kind()) {
            case ControlKind::CommandButton:
            case ControlKind::LinkLabel:
            case ControlKind::OptionButton:
            case ControlKind::CheckBox:
                stops.push_back(one);
                break;
            case ControlKind::TextBox:
                // Only the keyboard's keys type into a box; without them it is skipped.
                if (withKeyboard && !control->Properties().Locked) stops.push_back(one);
                break;
            case ControlKind::VScrollBar:
                stops.push_back({.What = ScanStop::Kind::Control, .Target = control, .Part = -1});
                stops.push_back({.What = ScanStop::Kind::Control, .Target = control, .Part = +1});
                break;
            default:
                if (IsListKind(control->Kind()) && control->ListCount() > 0) {
                    stops.push_back(
                        {.What = ScanStop::Kind::Control, .Target = control, .Part = -1});
                    stops.push_back(
                        {.What = ScanStop::Kind::Control, .Target = control, .Part = +1});
                }
                break;
        }
    }
    if (withKeyboard) stops.push_back({.What = ScanStop::Kind::Back});
    return stops;
}

std::vector<ScanStop> BoxStops(int buttons) {
    std::vector<ScanStop> stops;
    for (int button = 0; button < buttons; ++button)
        stops.push_back({.What = ScanStop::Kind::BoxButton, .Button = button});
    return stops;
}

std::string SpokenStop(const ScanStop& stop, int boxButtons) {
    switch (stop.What) {
        case ScanStop::Kind::Item:
            return stop.Item->AccessibleName().empty() ? Said(stop.Item->Caption())
                                                       : stop.Item->AccessibleName();
        case ScanStop::Kind::CloseMenu:
            return "close menu";
        case ScanStop::Kind::Back:
            return "back to the keyboard";
        case ScanStop::Kind::BoxButton:
            if (boxButtons <= 1) return "OK";
            return stop.Button == 0 ? "Yes" : "No";
        case ScanStop::Kind::Control:
            break;
    }
    const std::string name = SpokenControl(*stop.Target);
    if (stop.Target->Kind() == ControlKind::VScrollBar)
        return name + (stop.Part < 0 ? " up" : " down");
    if (IsListKind(stop.Target->Kind())) return name + (stop.Part < 0 ? " previous" : " next");
    return name;
}

bool ScanEverywhereActive(const Keyboard& keyboard) {
    return keyboard.Extras.ScanEverywhere &&
           (keyboard.State.ScanOn != kFalse || keyboard.State.DialogTarget == kScanDialogTakesKeys);
}

void FollowScanEverywhere(Keyboard& keyboard) {
    QuovelM& m = keyboard.Main;
    ScanCycle& cycle = keyboard.Cycle;
    m.mnuScanEverywhere.SetChecked(keyboard.Extras.ScanEverywhere);
    if (m.Timer2.Interval() > 0) cycle.LastStep = m.Timer2.Interval();
    const bool active = ScanEverywhereActive(keyboard);
    if (!active) {
        m.ScanEverywhereTimer.SetEnabled(cycle.OpenScanDialog && keyboard.Extras.ScanEverywhere);
        if (m.ScanEverywhereTimer.Enabled())
            m.ScanEverywhereTimer.SetInterval(cycle.LastStep > 0 ? cycle.LastStep
                                                                 : kFirstDialogStep);
        Reset(keyboard);
        return;
    }
    m.ScanEverywhereTimer.SetInterval(cycle.LastStep > 0 ? cycle.LastStep : kFirstDialogStep);
    m.ScanEverywhereTimer.SetEnabled(true);
    Follow(keyboard);
}

void mnuScanEverywhere_Click(Keyboard& keyboard) {
    ChangeAdditions(keyboard, [](Additions& additions) {
        additions.ScanEverywhere = !additions.ScanEverywhere;
    });
    FollowScanEverywhere(keyboard);
}

bool ScanEverywhere_KeysStep(Keyboard& keyboard) {
    const ProgramState& state = keyboard.State;
    if (!ScanEverywhereActive(keyboard) || keyboard.Cycle.Level != ScanLevel::Keys) return false;
    const int rows = ScanTable::Of(state).Rows();
    if (state.RowScanOn == kFalse || rows == 0 || state.ScanRow != rows - 1) return false;
    const bool dialogRow = keyboard.Cycle.Dialog && KeyboardTakesPart(keyboard);
    Enter(keyboard, dialogRow ? ScanLevel::DialogRow : ScanLevel::MenuBarRow);
    return true;
}

void ScanEverywhereTimer_Tick(Keyboard& keyboard) {
    if (keyboard.Cycle.OpenScanDialog) {
        keyboard.Cycle.OpenScanDialog = false;
        if (keyboard.Extras.ScanEverywhere && keyboard.State.ScanOn == kFalse) {
            const std::function<void()> scan = keyboard.Main.ScanCom.OnClick;
            if (scan) scan();
            return;
        }
    }
    if (!ScanEverywhereActive(keyboard)) {
        FollowScanEverywhere(keyboard);
        return;
    }
    Follow(keyboard);
    ScanCycle& cycle = keyboard.Cycle;
    switch (cycle.Level) {
        case ScanLevel::Keys:
            // A dialog that stops the keys' own step (the designer) still has the keys
            // scanned beside it.
            if (cycle.Dialog && !keyboard.Main.Timer2.Enabled() && KeyboardTakesPart(keyboard) &&
                !ScanEverywhere_KeysStep(keyboard))
                StepKeys(keyboard);
            break;
        case ScanLevel::DialogRow:
            Enter(keyboard, ScanLevel::MenuBarRow);
            break;
        case ScanLevel::MenuBarRow:
            ReturnToKeys(keyboard);
            break;
        default:
            NextStop(keyboard);
            break;
    }
}

bool ScanEverywhere_Select(Keyboard& keyboard) {
    if (!ScanEverywhereActive(keyboard)) return false;
    Follow(keyboard);
    if (keyboard.Cycle.Level == ScanLevel::Keys) return false;
    SelectHere(keyboard);
    if (!keyboard.Ended) {
        // The press on a key stopped the keys' step, as a selection of a key starts it.
        if (keyboard.State.ScanOn != kFalse && !keyboard.Cycle.Dialog)
            keyboard.Main.Timer2.SetEnabled(true);
        Follow(keyboard);
    }
    return true;
}

void ScanEverywhere_Switch(Keyboard& keyboard, bool pressed) {
    if (!ScanEverywhereActive(keyboard)) return;
    Follow(keyboard);
    if (pressed) {
        RunTimer(keyboard, false);
        if (keyboard.Cycle.Level == ScanLevel::Keys)
            KeyButton_MouseDown(keyboard);
        else
            keyboard.State.MouseDownTime =
                static_cast<float>(keyboard.Platform.Time.SecondsSinceMidnight());
        return;
    }
    if (keyboard.Cycle.Level == ScanLevel::Keys)
        SelectKey(keyboard);
    else
        SelectHere(keyboard);
    if (keyboard.Ended) return;
    RunTimer(keyboard, true);
    Follow(keyboard);
}

}  // namespace quovel
