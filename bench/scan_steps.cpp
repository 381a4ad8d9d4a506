// How far a single-switch user is from every menu item and every dialog control with Scan
// Everywhere on: the scan steps (and so, at a given step time, the seconds) and the
// selections from where the highlight stands when the menu or dialog comes into reach, as
// the program itself steps, on the fake platform. Menu items are counted from the
// highlight on the keyboard's first row (as after Delay Time's OK); a dialog's controls
// from the highlight's first place once the dialog is open. Prints one line per target and
// a summary per group.
//
//     build/bench/scan_steps [keyboard type, default 0 (Full)]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "access/scan_everywhere.h"
#include "app/program.h"
#include "app/wiring.h"
#include "core/flag.h"
#include "layouts/commands.h"
#include "platform/fake/fake_platform.h"

namespace {

using namespace quovel;

constexpr int kStep = 1000;
constexpr int kGiveUp = 400;  // steps: a target never reached

struct Session {
    explicit Session(std::int16_t keyboardType) {
        WireQuovelM(program);
        program.State.FontMagnification = 1;
        program.State.WinDir = "/windows/";
        fake.Instance.DataFiles["quovel32.txt"] = "/data/quovel32.txt";
        fake.Files.Files["/data/quovel32.txt"] = "Quovel\r\n";
        fake.Directories.AddFolder("/home/user", {"editor"});
        program.Main.ReportGeometry(1500, 6000, 25920, 2400 + 690, 2400);
        program.Main.Show();
        KeyboardCommand(program, keyboardType);
        fake.Windows.AddWindow(0x2001, "Editor");
        fake.Windows.Foreground = 0x2001;
        program.State.TargetWnd = 0x2001;
        program.Extras.ScanEverywhere = true;
        program.State.ScanOn = kTrue;
        program.State.RowScanOn = kTrue;
        program.Main.Timer2.SetInterval(kStep);
        program.Main.Timer2.SetEnabled(true);
        program.Main.Text1.SetVisible(true);
        FollowScanEverywhere(program);
    }
    // The switch: through the front end's reader where it is read, else a click on the
    // keyboard's background.
    void Select() {
        ++selections;
        if (fake.Forms.Switch) {
            const auto press = fake.Forms.Switch;
            press(true);
            press(false);
        } else if (program.Main.OnClick) {
            const auto click = program.Main.OnClick;
            click();
        }
    }
    // Steps until reached() holds; false when it never does.
    bool StepUntil(const std::function<bool()>& reached) {
        for (int i = 0; i < kGiveUp; ++i) {
            if (reached()) return true;
            fake.Forms.Elapse(kStep);
            ++steps;
        }
        return reached();
    }
    bool On(const MenuItem* item) const {
        const ScanMark& mark = fake.Forms.ScanMarkShown;
        return mark.What == ScanMark::On::MenuItem && mark.Item == item;
    }
    bool OnMenuBar() const { return fake.Forms.ScanMarkShown.What == ScanMark::On::MenuBar; }

    FakePlatform fake;
    Program program{fake.Bundle};
    int steps = 0;
    int selections = 0;
};

struct Figure {
    std::string Target;
    int Steps = 0, Selections = 0;
    bool Reached = true;
};

std::string Said(const std::string& caption) {
    std::string said;
    for (char c : caption)
        if (c != '&') said += c;
    while (!said.empty() && said.back() == ' ') said.pop_back();
    return said;
}

// The path of menu items from a menu-bar title to item.
bool PathTo(const MenuItem& from, const MenuItem* item, std::vector<const MenuItem*>& path) {
    path.push_back(&from);
    if (&from == item) return true;
    for (const MenuItem* child : from.Items())
        if (PathTo(*child, item, path)) return true;
    path.pop_back();
    return false;
}

Figure ReachMenuItem(std::int16_t keyboardType, const QuovelM& reference, const MenuItem& item,
                     const std::string& name) {
    Session s(keyboardType);
    // The same item of this session's own keyboard window: the menus are built alike.
    const std::vector<MenuItem*> ours = reference.AllMenuItems();
    const std::vector<MenuItem*> theirs = s.program.Main.AllMenuItems();
    const auto at = std::find(ours.begin(), ours.end(), &item);
    if (at == ours.end() || ours.size() != theirs.size()) return {name, 0, 0, false};
    const MenuItem* target = theirs[static_cast<std::size_t>(at - ours.begin())];
    std::vector<const MenuItem*> path;
    for (const MenuItem* title : s.program.Main.MenuBar())
        if (PathTo(*title, target, path)) break;
    if (path.empty()) return {name, 0, 0, false};
    Figure figure{name};
    figure.Reached = s.StepUntil([&] { return s.OnMenuBar(); });
    if (figure.Reached) s.Select();
    for (std::size_t i = 0; i < path.size() && figure.Reached; ++i) {
        figure.Reached = s.StepUntil([&] { return s.On(path[i]); });
        if (figure.Reached && i + 1 < path.size()) s.Select();
    }
    figure.Steps = s.steps;
    figure.Selections = s.selections + 1;  // and the selection of the item itself
    return figure;
}

// Opens a dialog with its command and walks its controls.
void ReachDialogStops(std::int16_t keyboardType, const std::string& dialogName,
                      MenuItem QuovelM::*command, std::vector<Figure>& figures) {
    for (int index = 0;; ++index) {
        Session s(keyboardType);
        const std::function<void()> open = (s.program.Main.*command).OnClick;
        if (open) open();
        FollowScanEverywhere(s.program);  // as after the selection that opened it
        FormModel* dialog = s.program.Cycle.Dialog;
        if (!dialog) {
            std::printf("%s: did not open\n", dialogName.c_str());
            return;
        }
        const bool withKeys = s.program.Main.Visible();
        const std::vector<ScanStop> stops = DialogStops(*dialog, withKeys);
        if (index >= static_cast<int>(stops.size())) return;
        const ScanStop& stop = stops[static_cast<std::size_t>(index)];
        Figure figure{dialogName + ": " + SpokenStop(stop, 0)};
        if (withKeys) {
            // The dialog's row first, then into its controls.
            figure.Reached = s.StepUntil([&] {
                return s.fake.Forms.ScanMarkShown.What == ScanMark::On::Window &&
                       s.program.Cycle.Level == ScanLevel::DialogRow;
            });
            if (figure.Reached) s.Select();
        }
        figure.Reached = figure.Reached && s.StepUntil([&] {
            return s.program.Cycle.Level == ScanLevel::Dialog && s.program.Cycle.Stop == index;
        });
        figure.Steps = s.steps;
        figure.Selections = s.selections + 1;
        figures.push_back(figure);
    }
}

void Report(const char* group, const std::vector<Figure>& figures) {
    std::printf("\n%-58s %6s %10s %9s\n", group, "steps", "selections", "s at 1 s");
    int most = 0, total = 0, count = 0, totalSelections = 0;
    for (const Figure& f : figures) {
        if (!f.Reached) {
            std::printf("%-58s never reached\n", f.Target.c_str());
            continue;
        }
        std::printf("%-58s %6d %10d %9d\n", f.Target.c_str(), f.Steps, f.Selections, f.Steps);
        most = std::max(most, f.Steps);
        total += f.Steps;
        totalSelections += f.Selections;
        ++count;
    }
    if (count)
        std::printf("%-58s %6.1f %10.1f   (most %d steps; %.1f steps per selection)\n", "mean",
                    static_cast<double>(total) / count,
                    static_cast<double>(totalSelections) / count, most,
                    static_cast<double>(total) / totalSelections);
}

}  // namespace

int main(int argc, char** argv) {
    const std::int16_t keyboardType =
        static_cast<std::int16_t>(argc > 1 ? std::atoi(argv[1]) : kFullKeyboard);
    std::printf("Scan Everywhere on keyboard type %d, HorizontalScans 0, from row 0\n",
                keyboardType);

    std::vector<Figure> menus;
    const QuovelM reference;
    for (const MenuItem* title : reference.MenuBar()) {
        if (title->Items().empty()) {
            menus.push_back(ReachMenuItem(keyboardType, reference, *title, Said(title->Caption())));
            continue;
        }
        const std::function<void(const MenuItem&, const std::string&)> each =
            [&](const MenuItem& menu, const std::string& prefix) {
                for (const MenuItem* item : menu.Items()) {
                    if (item->IsSeparator()) continue;
                    const std::string name = prefix + " > " + Said(item->Caption());
                    if (item->Items().empty())
                        menus.push_back(ReachMenuItem(keyboardType, reference, *item, name));
                    else
                        each(*item, name);
                }
            };
        each(*title, Said(title->Caption()));
    }
    Report("menu item", menus);

    std::vector<Figure> dialogs;
    ReachDialogStops(keyboardType, "Delay Time", &QuovelM::ScanCom, dialogs);
    ReachDialogStops(keyboardType, "Set Hover", &QuovelM::mnuHover, dialogs);
    ReachDialogStops(keyboardType, "Macro", &QuovelM::MacroFunc, dialogs);
    ReachDialogStops(keyboardType, "Designer", &QuovelM::mnuDesignCustom, dialogs);
    ReachDialogStops(keyboardType, "Load", &QuovelM::LoadCom, dialogs);
    ReachDialogStops(keyboardType, "Instructions", &QuovelM::InstructionsCom, dialogs);
    ReachDialogStops(keyboardType, "About", &QuovelM::AboutCom, dialogs);
    Report("dialog control (from the dialog's opening)", dialogs);
    return 0;
}
