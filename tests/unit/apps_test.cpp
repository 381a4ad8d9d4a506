#include <gtest/gtest.h>

#include "apps/close_com.h"
#include "apps/launcher.h"
#include "program_fixture.h"

namespace quovel::testing {
namespace {

// The keyboard with the editor connected, and a file system of a few folders and programs.
class LoadTest : public ProgramTest {
  protected:
    LoadTest() {
        ConnectEditor();
        fake.Directories.Current = "/home/user";
        fake.Directories.AddFolder("/home/user", {"notes.sh", "todo"});
        fake.Directories.AddFolder("/home/user/My Programs", {"run me; now", "calc"});
        fake.Directories.AddFolder("/home/user/Documents");
        fake.Directories.AddFolder("/opt", {"tool"});
    }
    Form3P& Dialog() { return program.Launcher; }
    void Load() { program.Main.LoadCom.OnClick(); }
    // The user highlights an entry, as a click on it does.
    void HighlightFolder(const std::string& entry) {
        const auto& list = Dialog().Dir1.List();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].find_first_not_of(' ') != std::string::npos &&
                list[i].substr(list[i].find_first_not_of(' ')) == entry) {
                Dialog().Dir1.SetListIndex(static_cast<int>(i));
                return;
            }
        FAIL() << "no folder entry " << entry;
    }
    void SelectProgram(const std::string& name) {
        const auto& list = Dialog().File1.List();
        const auto found = std::find(list.begin(), list.end(), name);
        ASSERT_NE(found, list.end()) << name;
        Dialog().File1.SetListIndex(static_cast<int>(found - list.begin()));
    }
    void Ok() { Dialog().Command1.OnClick(); }
    bool OnKeyboard() const {
        return program.Main.Visible() && !program.Launcher.Visible() &&
               program.Main.Timer3.Enabled();
    }
};

TEST_F(LoadTest, ReplacesTheKeyboardWithTheListsOfTheCurrentFolder) {
    program.State.ScanOn = kTrue;
    program.Main.Timer2.SetEnabled(true);
    program.Main.Show();
    Load();
    EXPECT_FALSE(program.Main.Visible());
    EXPECT_FALSE(program.Main.Timer2.Enabled());
    EXPECT_FALSE(program.Main.Timer3.Enabled());
    EXPECT_TRUE(Dialog().Visible());
    EXPECT_EQ(Dialog().Caption(), "Load Application");
    EXPECT_FLOAT_EQ(Dialog().Left(), (28800 - 4800) / 2.0f);
    EXPECT_FLOAT_EQ(Dialog().Top(), 7192) << "(16200 - 1815) / 2 in whole twips, half to even";
    EXPECT_EQ(Dialog().Dir1.Path(), "/home/user");
    EXPECT_EQ(Dialog().Dir1.List(),
              (std::vector<std::string>{"/", "  home", "    user", "      Documents",
                                        "      My Programs"}));
    EXPECT_EQ(Dialog().Dir1.ListIndex(), 2) << "the open folder is highlighted";
    EXPECT_EQ(Dialog().File1.Path(), "/home/user");
    EXPECT_EQ(Dialog().File1.Pattern(), "*");
    EXPECT_EQ(Dialog().File1.List(), (std::vector<std::string>{"notes.sh", "todo"}));
    EXPECT_EQ(Dialog().File1.ListIndex(), -1);
}

TEST_F(LoadTest, OkOnAHighlightedFolderOpensItAndStartsNothing) {
    Load();
    HighlightFolder("My Programs");
    EXPECT_EQ(Dialog().Dir1.Path(), "/home/user") << "a highlight alone opens nothing";
    Ok();
    EXPECT_EQ(Dialog().Dir1.Path(), "/home/user/My Programs");
    EXPECT_EQ(Dialog().File1.Path(), "/home/user/My Programs");
    EXPECT_EQ(Dialog().File1.List(), (std::vector<std::string>{"calc", "run me; now"}));
    EXPECT_TRUE(fake.Programs.Started.empty());
    EXPECT_TRUE(Dialog().Visible());
    // Up the tree, by a double click as well.
    HighlightFolder("/");
    Dialog().Dir1.OnDblClick();
    EXPECT_EQ(Dialog().Dir1.Path(), "/");
    EXPECT_EQ(Dialog().Dir1.List(), (std::vector<std::string>{"/", "  home", "  opt"}));
}

TEST_F(LoadTest, OkWithNoProgramSelectedDoesNothing) {
    Load();
    Ok();
    EXPECT_TRUE(fake.Programs.Started.empty());
    EXPECT_TRUE(Dialog().Visible());
    EXPECT_FALSE(program.Main.Visible());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(LoadTest, OkOrADoubleClickStartsTheSelectedProgramByItsBarePath) {
    struct Case {
        const char* What;
        std::string Folder;  // opened from the start folder, empty: stays there
        std::string Program;
        bool DoubleClick;
        std::string Want;
    };
    const Case cases[] = {
        {.What = "OK",
         .Folder = "",
         .Program = "notes.sh",
         .DoubleClick = false,
         .Want = "/home/user/notes.sh"},
        {.What = "blanks and shell characters",
         .Folder = "My Programs",
         .Program = "run me; now",
         .DoubleClick = true,
         .Want = "/home/user/My Programs/run me; now"},
        {.What = "the root",
         .Folder = "/",
         .Program = "init",
         .DoubleClick = false,
         .Want = "/init"},
    };
    fake.Directories.AddFolder("/", {"init"});
    for (const Case& c : cases) {
        fake.Programs.Started.clear();
        fake.Windows.Log.clear();
        program.State.TargetWnd = kEditor;
        program.Main.CloseCom.SetEnabled(false);
        Load();
        if (!c.Folder.empty()) {
            HighlightFolder(c.Folder);
            Ok();
        }
        SelectProgram(c.Program);
        if (c.DoubleClick)
            Dialog().File1.OnDblClick();
        else
            Ok();
        EXPECT_EQ(fake.Programs.Started, (std::vector<std::string>{c.Want})) << c.What;
        EXPECT_TRUE(program.Main.CloseCom.Enabled()) << c.What;
        EXPECT_TRUE(OnKeyboard()) << c.What;
        EXPECT_EQ(fake.Windows.Log.back(), "activate:Quovel") << c.What;
        // Back where it was for the next case.
        fake.Directories.Current = "/home/user";
        Dialog().Dir1.SetPath("/home/user");
    }
    EXPECT_EQ(ProgramPath("C:\\", "calc.exe"), "C:\\calc.exe") << "no doubled separator";
}

TEST_F(LoadTest, AProgramThatCannotStartIsReportedAndTheDialogStaysOpen) {
    fake.Programs.Failures["/home/user/todo"] = "Permission denied";
    Load();
    SelectProgram("todo");
    Ok();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, "Quovel is unable to start /home/user/todo: Permission denied.");
    EXPECT_EQ(Messages()[0].Title, "Error");
    EXPECT_EQ(Messages()[0].Icon, MsgIcon::Exclamation);
    EXPECT_TRUE(Dialog().Visible());
    EXPECT_FALSE(program.Main.CloseCom.Enabled());
    Dialog().Command2.OnClick();
    EXPECT_TRUE(OnKeyboard()) << "Cancel still goes back to the keyboard";
}

TEST_F(LoadTest, CancelKeepsTheFolderAndSelectionForTheNextLoad) {
    program.State.ScanOn = kTrue;
    Load();
    HighlightFolder("My Programs");
    Ok();
    SelectProgram("calc");
    Dialog().Command2.OnClick();
    EXPECT_TRUE(OnKeyboard());
    EXPECT_TRUE(program.Main.Timer2.Enabled()) << "scanning runs again";
    EXPECT_TRUE(fake.Programs.Started.empty());

    fake.Directories.AddFolder("/home/user/My Programs", {"calc", "new one", "run me; now"});
    Load();
    EXPECT_EQ(std::count(fake.Forms.LoadLog.begin(), fake.Forms.LoadLog.end(), "Form3P"), 1);
    EXPECT_EQ(Dialog().Dir1.Path(), "/home/user/My Programs");
    EXPECT_EQ(Dialog().File1.List(), (std::vector<std::string>{"calc", "new one", "run me; now"}))
        << "the folder is read again";
    EXPECT_EQ(Dialog().File1.ListIndex(), 0) << "calc stays selected";
}

using UnloadTest = LoadTest;

TEST_F(UnloadTest, TypesAltF4IntoTheTargetThenBringsTheKeyboardBack) {
    struct Case {
        const char* What;
        WindowHandle Target;
        std::string Title;
        bool Desktop;
    };
    const Case cases[] = {
        {.What = "an application", .Target = 0x2010, .Title = "Notes - Editor 2", .Desktop = false},
        {.What = "the desktop", .Target = 0x2011, .Title = "Program Manager", .Desktop = true},
    };
    for (const Case& c : cases) {
        fake.Keys.Log.clear();
        fake.Windows.Log.clear();
        fake.Windows.ActivationWaits.clear();
        fake.Windows.AddWindow(c.Target, c.Title, c.Desktop);
        program.State.TargetWnd = c.Target;
        program.Main.CloseCom.SetEnabled(true);
        fake.Windows.ButtonPollsUntilUp = 2;
        program.Main.CloseCom.OnClick();
        EXPECT_EQ(Sent(), (std::vector<std::string>{"%{F4}"})) << c.What;
        EXPECT_EQ(sender.Moments.back().ButtonPollsLeft, 0) << "after the buttons are up";
        EXPECT_EQ(fake.Windows.Log,
                  (std::vector<std::string>{"setactive:" + std::to_string(c.Target),
                                            "activate:" + c.Title, "activate:Quovel"}))
            << c.What;
        EXPECT_EQ(fake.Windows.ActivationWaits.front(), ActivationWait::UntilOwnWindowHandled);
        EXPECT_EQ(program.State.TargetWnd, 0u);
        EXPECT_FALSE(program.Main.CloseCom.Enabled());
        EXPECT_TRUE(Messages().empty()) << c.What;
    }
}

TEST_F(UnloadTest, FailuresAreReportedOnlyWhenTheTargetCannotBeAddressed) {
    struct Case {
        const char* What;
        WindowHandle Target;
        bool FailActivation;
        std::vector<std::string> Messages;
    };
    constexpr WindowHandle kGone = 0x2020;
    const Case cases[] = {
        {.What = "no target",
         .Target = 0,
         .FailActivation = false,
         .Messages = {"No application is connected to Quovel."}},
        {.What = "a closed target",
         .Target = kGone,
         .FailActivation = false,
         .Messages = {"Unable to close program."}},
        {.What = "activation fails", .Target = kEditor, .FailActivation = true, .Messages = {}},
    };
    for (const Case& c : cases) {
        fake.Keys.Log.clear();
        fake.Forms.Messages.clear();
        fake.Windows.Log.clear();
        program.State.TargetWnd = c.Target;
        fake.Windows.FailActivationNumber = c.FailActivation ? fake.Windows.Activations + 1 : 0;
        program.Main.CloseCom.OnClick();
        EXPECT_TRUE(Sent().empty()) << c.What << ": no Alt+F4 into an unknown window";
        std::vector<std::string> texts;
        for (const ShownMessage& m : Messages()) texts.push_back(m.Text);
        EXPECT_EQ(texts, c.Messages) << c.What;
        if (c.Target == kGone) {
            EXPECT_EQ(Messages()[0].Title, "Error");
            EXPECT_EQ(Messages()[0].Icon, MsgIcon::Exclamation);
        }
        if (c.Target == 0) {
            EXPECT_EQ(Messages()[0].Title, "No Application Connected");
            EXPECT_EQ(Messages()[0].Icon, MsgIcon::None);
            continue;
        }
        EXPECT_EQ(fake.Windows.Log.back(), "activate:Quovel") << c.What;
        EXPECT_EQ(program.State.TargetWnd, 0u) << c.What;
    }
}

TEST_F(UnloadTest, TwiceInARowTheSecondFindsNoApplication) {
    program.Main.CloseCom.OnClick();
    EXPECT_TRUE(Messages().empty());
    program.Main.CloseCom.OnClick();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, "No application is connected to Quovel.");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"%{F4}"}));
}

}  // namespace
}  // namespace quovel::testing
