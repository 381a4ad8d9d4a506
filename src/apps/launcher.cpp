#include "apps/launcher.h"

#include <algorithm>

#include "core/center_form.h"
#include "core/flag.h"
#include "core/while_running.h"
#include "delivery/tracking.h"

namespace quovel {
namespace {

// Each level of the folder tree is shown indented by this much.
constexpr const char* kIndent = "  ";

bool EndsInSeparator(const std::string& path) {
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

// "/", "/home", "/home/user" for "/home/user".
std::vector<std::string> FoldersDownTo(const std::string& path) {
    std::vector<std::string> chain{"/"};
    std::string sofar;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) {
            // Appended piece by piece: GCC's optimiser warns falsely of "/" + a temporary.
            sofar += '/';
            sofar.append(path, start, end - start);
            chain.push_back(sofar);
        }
        start = end + 1;
    }
    return chain;
}

std::string LastName(const std::string& path) {
    if (path == "/") return path;
    return path.substr(path.find_last_of('/') + 1);
}

std::string Indented(std::size_t depth, const std::string& name) {
    std::string entry;
    for (std::size_t i = 0; i < depth; ++i) entry += kIndent;
    return entry + name;
}

// The directory list as a forms toolkit shows it: the folders above the open one, the
// open one, and the folders in it, one level deeper each.
void FillDirList(Keyboard& keyboard, Form3P& dialog) {
    const std::vector<std::string> chain = FoldersDownTo(dialog.Dir1.Path());
    std::vector<std::string> entries;
    dialog.DirPaths.clear();
    for (std::size_t depth = 0; depth < chain.size(); ++depth) {
        entries.push_back(Indented(depth, LastName(chain[depth])));
        dialog.DirPaths.push_back(chain[depth]);
    }
    dialog.OpenEntry = static_cast<int>(chain.size()) - 1;
    for (const std::string& folder : keyboard.Platform.Directories.Folders(chain.back())) {
        entries.push_back(Indented(chain.size(), folder));
        dialog.DirPaths.push_back(ProgramPath(chain.back(), folder));
    }
    dialog.Dir1.SetList(std::move(entries));
    dialog.Dir1.SetListIndex(dialog.OpenEntry);
}

// The programs of the file list's folder, the selected one kept when it is still there.
void FillFileList(Keyboard& keyboard, Form3P& dialog) {
    Control& files = dialog.File1;
    const int selected = files.ListIndex();
    const std::string keep = selected >= 0 && selected < files.ListCount()
                                 ? files.List()[static_cast<std::size_t>(selected)]
                                 : std::string();
    std::vector<std::string> programs =
        keyboard.Platform.Directories.Programs(files.Path(), files.Pattern());
    const auto found = std::find(programs.begin(), programs.end(), keep);
    const int index =
        keep.empty() || found == programs.end() ? -1 : static_cast<int>(found - programs.begin());
    files.SetList(std::move(programs));
    files.SetListIndex(index);
}

void OpenHighlightedFolder(Form3P& dialog) {
    const int highlighted = dialog.Dir1.ListIndex();
    if (highlighted < 0 || highlighted == dialog.OpenEntry ||
        highlighted >= static_cast<int>(dialog.DirPaths.size()))
        return;
    dialog.Dir1.SetPath(dialog.DirPaths[static_cast<std::size_t>(highlighted)]);
}

void ConnectEvents(Keyboard& keyboard, Form3P& dialog) {
    dialog.Dir1.OnChange = WhileRunning(keyboard, [&keyboard, &dialog] {
        FillDirList(keyboard, dialog);
        dialog.File1.SetPath(dialog.Dir1.Path());
    });
    dialog.Dir1.OnClick =
        WhileRunning(keyboard, [&dialog] { dialog.File1.SetPath(dialog.Dir1.Path()); });
    // A double click on a folder opens it, as a directory list does.
    dialog.Dir1.OnDblClick = WhileRunning(keyboard, [&dialog] { OpenHighlightedFolder(dialog); });
    dialog.File1.OnChange =
        WhileRunning(keyboard, [&keyboard, &dialog] { FillFileList(keyboard, dialog); });
    dialog.File1.OnDblClick =
        WhileRunning(keyboard, [&keyboard, &dialog] { Form3P_Ok(keyboard, dialog); });
    dialog.Command1.OnClick =
        WhileRunning(keyboard, [&keyboard, &dialog] { Form3P_Ok(keyboard, dialog); });
    dialog.Command2.OnClick =
        WhileRunning(keyboard, [&keyboard, &dialog] { Form3P_Cancel(keyboard, dialog); });
    // The window manager's close box cancels.
    dialog.OnUnload = dialog.Command2.OnClick;
}

// Back to the keyboard, its tracking and scanning running again: the dialog hidden first,
// then the keyboard shown.
void ReturnToKeyboard(Keyboard& keyboard, Form3P& dialog) {
    if (keyboard.State.ScanOn != kFalse) keyboard.Main.Timer2.SetEnabled(true);
    keyboard.Main.Timer3.SetEnabled(true);
    dialog.Hide();
    keyboard.Main.Show();
}

}  // namespace

std::string ProgramPath(const std::string& folder, const std::string& name) {
    return EndsInSeparator(folder) ? folder + name : folder + "/" + name;
}

void LoadCom_Click(Keyboard& keyboard, Form3P& dialog) {
    if (keyboard.State.ScanOn != kFalse) keyboard.Main.Timer2.SetEnabled(false);
    keyboard.Main.Timer3.SetEnabled(false);
    keyboard.Main.Hide();
    if (!dialog.Loaded()) {
        ConnectEvents(keyboard, dialog);
        dialog.Load(keyboard.Platform.Forms);
        CenterForm(keyboard.Platform.Forms, dialog);
        dialog.File1.SetPattern(keyboard.Platform.Directories.ProgramPattern());
        dialog.Dir1.SetPath(keyboard.Platform.Directories.CurrentDirectory());
    } else {
        // The folder may have gained or lost programs since the last time.
        FillFileList(keyboard, dialog);
    }
    dialog.Show();
}

void Form3P_Ok(Keyboard& keyboard, Form3P& dialog) {
    const int highlighted = dialog.Dir1.ListIndex();
    if (highlighted >= 0 && highlighted != dialog.OpenEntry) {
        OpenHighlightedFolder(dialog);
        return;
    }
    const int selected = dialog.File1.ListIndex();
    if (selected < 0 || selected >= dialog.File1.ListCount()) return;
    const std::string path =
        ProgramPath(dialog.Dir1.Path(), dialog.File1.List()[static_cast<std::size_t>(selected)]);
    const Result<> started = keyboard.Platform.Programs.StartProgram(path);
    if (!started) {
        // The dialog stays open, so that another program can be chosen or Cancel pressed.
        keyboard.Platform.Forms.MessageBox(
            "Quovel is unable to start " + path + ": " + started.Error().Reason + ".", "Error",
            MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    keyboard.Main.CloseCom.SetEnabled(true);
    keyboard.Main.Show();
    (void)keyboard.Platform.Windows.ActivateByTitle(keyboard.Main.Caption(), ActivationWait::None);
    ReturnToKeyboard(keyboard, dialog);
}

void Form3P_Cancel(Keyboard& keyboard, Form3P& dialog) {
    ReturnToKeyboard(keyboard, dialog);
    ReactivateTarget(keyboard);
}

}  // namespace quovel
