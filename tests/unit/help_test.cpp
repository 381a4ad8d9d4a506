#include <gtest/gtest.h>

#include "help/about.h"
#include "help/viewer.h"
#include "program_fixture.h"

namespace quovel::testing {
namespace {

constexpr const char* kManualPath = "/usr/share/quovel/quovel32.txt";
constexpr const char* kMarker = "If the user is unable to move the mouse at all, Quovel provides ";

class HelpTest : public ProgramTest {
  protected:
    HelpTest() {
        ConnectEditor();
        program.Main.Show();
    }
    void Ship(const std::string& bytes) {
        fake.Files.Files[kManualPath] = bytes;
        fake.Instance.DataFiles["quovel32.txt"] = kManualPath;
    }
    Instform& Viewer() { return *program.Viewer; }
    void Ok() { Viewer().Command1.OnClick(); }
};

TEST_F(HelpTest, TheManualIsAllOfTheFileButItsLastByteInWindows1252) {
    struct Case {
        const char* What;
        std::optional<std::string> File;  // nullopt: no manual shipped
        std::string Shown;
    };
    const Case cases[] = {
        {.What = "missing", .File = std::nullopt, .Shown = kManualMissing},
        {.What = "empty", .File = "", .Shown = ""},
        {.What = "a line feed last", .File = "Quovel\nmanual\n", .Shown = "Quovel\nmanual"},
        {.What = "any character last", .File = "Quovel!", .Shown = "Quovel"},
        {.What = "upper characters", .File = "caf\xe9 \x80 5\n", .Shown = "café € 5"},
    };
    for (const Case& c : cases) {
        fake.Instance.DataFiles.clear();
        if (c.File) Ship(*c.File);
        program.Main.InstructionsCom.OnClick();
        ASSERT_TRUE(program.Viewer.has_value());
        EXPECT_EQ(Viewer().Text1.Text(), c.Shown) << c.What;
        Ok();
    }
}

TEST_F(HelpTest, TheScanningSectionRunsFromTheMarkerToTheFirstHoverOption) {
    struct Case {
        const char* What;
        std::string Manual;
        std::string Section;
    };
    const std::string marker = kMarker;
    const Case cases[] = {
        {.What = "both markers",
         .Manual = "Intro.\n" + marker + "scanning.\nHover option\nhover. Hover option again",
         .Section = marker + "scanning.\n"},
        {.What = "no start marker",
         .Manual = "Intro.\nscanning.\nHover option\nhover.",
         .Section = "Intro.\nscanning.\n"},
        {.What = "no end marker",
         .Manual = "Intro.\n" + marker + "scanning.",
         .Section = marker + "scanning."},
        {.What = "lower case ends nothing",
         .Manual = marker + "the hover option is another.\nHover option",
         .Section = marker + "the hover option is another.\n"},
        {.What = "the first start marker",
         .Manual = "Hover option? " + marker + "one " + marker + "two Hover option",
         .Section = marker + "one " + marker + "two "},
        {.What = "the marker without its blank",
         .Manual = "x" + marker.substr(0, marker.size() - 1),
         .Section = "x" + marker.substr(0, marker.size() - 1)},
    };
    for (const Case& c : cases) EXPECT_EQ(ScanningSection(c.Manual), c.Section) << c.What;
}

TEST_F(HelpTest, FromTheHelpMenuTheManualReplacesTheKeyboardUntilOk) {
    Ship("The manual.\n");
    program.State.ScanOn = kTrue;
    program.Main.Timer2.SetEnabled(true);
    program.Main.InstructionsCom.OnClick();
    ASSERT_TRUE(program.Viewer.has_value());
    EXPECT_EQ(program.State.HelpCaller, 0);
    EXPECT_FALSE(program.Main.Visible());
    EXPECT_FALSE(program.Main.Timer2.Enabled());
    EXPECT_FALSE(program.Main.Timer3.Enabled());
    EXPECT_TRUE(Viewer().Visible());
    EXPECT_EQ(Viewer().Caption(), "Instructions");
    EXPECT_TRUE(Viewer().Text1.Properties().Locked);
    EXPECT_FLOAT_EQ(Viewer().Left(), 10178) << "centred, 10177.5 to the even neighbour";
    EXPECT_EQ(Viewer().Text1.Text(), "The manual.");
    EXPECT_EQ(fake.Forms.FocusLog.back(), "Command1");
    Ok();
    EXPECT_FALSE(program.Viewer.has_value());
    EXPECT_EQ(fake.Forms.UnloadLog.back(), "Instform");
    EXPECT_TRUE(program.Main.Visible());
    EXPECT_TRUE(program.Main.Timer2.Enabled());
    EXPECT_TRUE(program.Main.Timer3.Enabled());
}

TEST_F(HelpTest, FromTheScanDialogTheSectionShowsAndOkLeavesTheKeyboardAsItWas) {
    Ship(std::string("Intro.\n") + kMarker + "steps.\nHover option\nrest\n");
    // The scan settings dialog has the keyboard hidden and its timers off.
    program.Main.Hide();
    program.Main.Timer3.SetEnabled(false);
    ShowScanningInstructions(program, program.Viewer);
    ASSERT_TRUE(program.Viewer.has_value());
    EXPECT_EQ(program.State.HelpCaller, 2);
    EXPECT_EQ(Viewer().Text1.Text(), std::string(kMarker) + "steps.\n");
    EXPECT_EQ(fake.Forms.FocusLog.back(), "Command1");
    Ok();
    EXPECT_FALSE(program.Viewer.has_value());
    EXPECT_FALSE(program.Main.Visible());
    EXPECT_FALSE(program.Main.Timer3.Enabled());

    // The Help menu afterwards still brings the keyboard back.
    program.Main.InstructionsCom.OnClick();
    Ok();
    EXPECT_TRUE(program.Main.Visible());
    EXPECT_TRUE(program.Main.Timer3.Enabled());

    fake.Instance.DataFiles.clear();
    ShowScanningInstructions(program, program.Viewer);
    EXPECT_EQ(Viewer().Text1.Text(), kManualMissing);
}

TEST_F(HelpTest, TheAboutBoxIsLoadedOnceAndShowsTheVersionEachTime) {
    program.State.ScanOn = kTrue;
    program.Main.Timer2.SetEnabled(true);
    for (int showing = 1; showing <= 2; ++showing) {
        program.Main.AboutCom.OnClick();
        AboutBox& about = program.About;
        EXPECT_TRUE(about.Visible());
        EXPECT_FALSE(program.Main.Visible());
        EXPECT_FALSE(program.Main.Timer2.Enabled());
        EXPECT_FALSE(program.Main.Timer3.Enabled());
        EXPECT_EQ(about.Caption(), "About Quovel");
        EXPECT_EQ(about.Label1.Caption(), "     Quovel for Linux/X11");
        EXPECT_EQ(about.Label2.Caption(), "Version 6.0");
        EXPECT_NE(about.Label7.Caption(), "Address1");
        EXPECT_NE(about.Label8.Caption(), "Address2");
        EXPECT_EQ(about.lblWebSite.Caption(), WebAddress());
        EXPECT_EQ(about.lblWebSite.Kind(), ControlKind::LinkLabel);
        EXPECT_EQ(fake.Forms.FocusLog.back(), "Command1");
        about.Command1.OnClick();
        EXPECT_FALSE(about.Visible());
        EXPECT_TRUE(program.Main.Visible());
        EXPECT_TRUE(program.Main.Timer2.Enabled());
        EXPECT_TRUE(program.Main.Timer3.Enabled());
    }
    EXPECT_EQ(std::count(fake.Forms.LoadLog.begin(), fake.Forms.LoadLog.end(), "AboutBox"), 1);
}

TEST_F(HelpTest, TheLinkOpensTheWebAddressOrSaysWhyItCannot) {
    fake.Instance.DataFiles["Pointer.html"] = "/usr/share/quovel/Pointer.html";
    program.Main.AboutCom.OnClick();
    program.About.lblWebSite.OnClick();
    ASSERT_EQ(fake.Web.Log.size(), 1u);
    EXPECT_EQ(fake.Web.Log[0].Address, WebAddress());
    EXPECT_EQ(fake.Web.Log[0].Document, "/usr/share/quovel/Pointer.html");
    EXPECT_TRUE(Messages().empty());

    fake.Instance.DataFiles.clear();
    fake.Web.Failure = "no program that opens web pages was found";
    program.About.lblWebSite.OnClick();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, "Quovel is unable to open " + WebAddress() +
                                      " in a web browser: no program that opens web pages was "
                                      "found.");
    EXPECT_EQ(Messages()[0].Icon, MsgIcon::Exclamation);
    program.About.Command1.OnClick();
    EXPECT_TRUE(program.Main.Visible()) << "the keyboard stays usable";
}

}  // namespace
}  // namespace quovel::testing
