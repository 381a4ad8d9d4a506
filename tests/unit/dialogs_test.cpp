// What every dialog has in common: each way out of it (its buttons, the window manager's
// close box) brings the keyboard back and gives the connected application back, and its
// window holds its controls.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "program_fixture.h"

namespace quovel::testing {
namespace {

class DialogsTest : public ProgramTest {
  protected:
    DialogsTest() {
        ReadNoSettings();
        program.State.AppDir = "/usr/share/quovel/";
        ConnectEditor();
        fake.Directories.Current = "/home/user";
        fake.Directories.AddFolder("/home/user", {"notes.sh"});
        program.Main.Show();
    }
};

// A dialog: how the user opens it, the form it shows, and whether it is still open.
struct Dialog {
    const char* Name;
    std::function<void(Program&)> Open;
    std::function<FormModel*(Program&)> Form;
};

const std::vector<Dialog>& Dialogs() {
    static const std::vector<Dialog> dialogs = {
        {"Set Hover", [](Program& p) { p.Main.mnuHover.OnClick(); },
         [](Program& p) -> FormModel* { return p.HoverForm ? &*p.HoverForm : nullptr; }},
        {"Delay Time", [](Program& p) { p.Main.ScanCom.OnClick(); },
         [](Program& p) -> FormModel* { return p.ScanForm.Visible() ? &p.ScanForm : nullptr; }},
        {"Keyboard Customization Form", [](Program& p) { p.Main.mnuDesignCustom.OnClick(); },
         [](Program& p) -> FormModel* { return p.Designer ? &*p.Designer : nullptr; }},
        {"Macro", [](Program& p) { p.Main.MacroFunc.OnClick(); },
         [](Program& p) -> FormModel* { return p.Composer ? &*p.Composer : nullptr; }},
        {"Load Application", [](Program& p) { p.Main.LoadCom.OnClick(); },
         [](Program& p) -> FormModel* { return p.Launcher.Visible() ? &p.Launcher : nullptr; }},
        {"Instructions", [](Program& p) { p.Main.InstructionsCom.OnClick(); },
         [](Program& p) -> FormModel* { return p.Viewer ? &*p.Viewer : nullptr; }},
        {"About Quovel", [](Program& p) { p.Main.AboutCom.OnClick(); },
         [](Program& p) -> FormModel* { return p.About.Visible() ? &p.About : nullptr; }},
    };
    return dialogs;
}

// A way out: the window manager's close box, or the button it stands for (Cancel, or OK
// where a dialog has only OK).
struct WayOut {
    const char* Name;
    std::function<void(FormModel&)> Leave;
};

std::string WithoutAccessKey(std::string caption) {
    std::erase(caption, '&');
    return caption;
}

void PressCancelOrOnlyButton(FormModel& form) {
    const Control* ok = nullptr;
    for (const Control* control : form.Controls()) {
        if (control->Kind() != ControlKind::CommandButton) continue;
        const std::string caption = WithoutAccessKey(control->Caption());
        if (caption == "Cancel") {
            control->OnClick();
            return;
        }
        if (caption == "OK" || caption == "Ok") ok = control;
    }
    ASSERT_NE(ok, nullptr) << "no Cancel and no OK";
    ok->OnClick();
}

TEST_F(DialogsTest, EveryWayOutBringsTheKeyboardBackAndGivesTheApplicationBack) {
    const WayOut ways[] = {
        {"the close box",
         [](FormModel& form) {
             ASSERT_TRUE(form.OnUnload) << "the close box does nothing of the dialog's";
             form.OnUnload();
         }},
        {"Cancel or the only OK", PressCancelOrOnlyButton},
    };
    for (const Dialog& dialog : Dialogs()) {
        for (const WayOut& way : ways) {
            SCOPED_TRACE(std::string(dialog.Name) + ", left by " + way.Name);
            dialog.Open(program);
            FormModel* form = dialog.Form(program);
            ASSERT_NE(form, nullptr) << "not opened";
            EXPECT_EQ(form->Caption(), dialog.Name);
            fake.Windows.Log.clear();
            way.Leave(*form);
            EXPECT_EQ(dialog.Form(program), nullptr) << "still open";
            EXPECT_TRUE(program.Main.Visible()) << "the keyboard is not back";
            EXPECT_EQ(program.State.TargetWnd, kEditor);
            ASSERT_FALSE(fake.Windows.Log.empty()) << "the application is not given back";
            EXPECT_EQ(fake.Windows.Log.front(), "setactive:" + std::to_string(kEditor))
                << "the application is made active again first";
            EXPECT_EQ(program.State.ScanOn, kFalse) << "leaving switched scanning on";
            for (const ShownMessage& message : Messages())
                EXPECT_NE(message.Title, "Sorry.") << message.Text;
        }
    }
}

TEST_F(DialogsTest, EveryDialogHoldsItsControlsAndOffersNoMinimiseOrMaximise) {
    for (const Dialog& dialog : Dialogs()) {
        SCOPED_TRACE(dialog.Name);
        dialog.Open(program);
        FormModel* form = dialog.Form(program);
        ASSERT_NE(form, nullptr);
        EXPECT_FALSE(form->MinButton);
        EXPECT_FALSE(form->MaxButton);
        ASSERT_GT(form->InnerWidth, 0) << "not sized from its inner area";
        ASSERT_GT(form->InnerHeight, 0);
        for (const Control* control : form->Controls()) {
            if (control->Container() != nullptr) continue;  // placed inside its frame
            const ControlDesign& p = control->Properties();
            EXPECT_LE(p.Left + p.Width, form->InnerWidth) << control->Name() << " cut off";
            EXPECT_LE(p.Top + p.Height, form->InnerHeight) << control->Name() << " cut off";
        }
        PressCancelOrOnlyButton(*form);
    }
}

}  // namespace
}  // namespace quovel::testing
