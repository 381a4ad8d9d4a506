// The custom keyboard designer, driven as the user drives it: the Design Custom command,
// clicks on the main keyboard's keys, the size boxes with Arrange, the list, Save and Cancel.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/settings.h"
#include "custom/character_list.h"
#include "custom/custom_keyboard_file.h"
#include "program_fixture.h"

namespace quovel::testing {
namespace {

const std::string kDataDir = "/home/user/.local/share/quovel/";
const std::string kCustomPath = kDataDir + "CUSTOMQV.DAT";
constexpr const char* kCancelQuestion =
    "You can activated the Cancel button. You are about to cancel all changes and additions "
    "you have made in the custom keyboard and return to the main keyboard. Nothing you have "
    "done since you activated the keyboard customization screen will be saved. Are you sure "
    "you want to do this.";

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

int EntryIndex(const std::string& entry) {
    const std::vector<std::string>& list = CharacterList();
    return static_cast<int>(std::find(list.begin(), list.end(), entry) - list.begin());
}

class DesignerTest : public ProgramTest {
  protected:
    DesignerTest() {
        ReadNoSettings();
        program.State.AppDir = kDataDir;
        SizeWindow(7800, 2400);
        ConnectEditor();
    }

    void Open(std::int16_t keyboardType = kFullKeyboard) {
        Build(keyboardType);
        program.Main.mnuDesignCustom.OnClick();
        ASSERT_TRUE(program.Designer.has_value());
    }
    CustomForm& Designer() { return *program.Designer; }
    // Arrange as the user clicks it; a question before keys with captions go is answered
    // by the script of answers (Yes when empty).
    void ArrangeAsked(const std::string& rows, const std::string& columns) {
        Designer().Text1.SetText(rows);
        Designer().Text2.SetText(columns);
        Designer().Command1.OnClick();
    }
    // Arrange by a user who lets every key go: the question is not kept among the messages
    // a test looks at.
    void Arrange(const std::string& rows, const std::string& columns) {
        ArrangeAsked(rows, columns);
        std::erase_if(fake.Forms.Messages, [](const ShownMessage& message) {
            return message.Text.starts_with("Arrange removes ");
        });
    }
    // Selects the key on the main keyboard, then the entry on the list.
    void Assign(int key, const std::string& entry) {
        ClickIndex(key);
        Designer().List1.SetListIndex(EntryIndex(entry));
    }
    void Save() { Designer().Command3.OnClick(); }
    void Cancel(MsgAnswer answer) {
        fake.Forms.Answers.push_back(answer);
        Designer().Command2.OnClick();
    }
    std::vector<std::string> Captions() {
        std::vector<std::string> captions;
        for (int k = 0; k < Keys().UpperBound(); ++k)
            if (Keys().Exists(k)) captions.push_back(Key(k).Caption());
        return captions;
    }
    std::vector<MenuItem*> LockedMenus() {
        QuovelM& m = program.Main;
        return {&m.ShiftCom,   &m.AltCom,         &m.CtrlCom,   &m.Files,    &m.OptionsCom,
                &m.SpecialCom, &m.HigherANSIFunc, &m.MacroFunc, &m.mnuResend};
    }
    // Line n (from 1) of the settings file.
    std::string SettingsLine(int n) {
        const std::string& text = fake.Files.Files.at("/windows/QUOVEL32.INI");
        std::size_t start = 0;
        for (int line = 1; line < n; ++line) start = text.find("\r\n", start) + 2;
        return text.substr(start, text.find("\r\n", start) - start);
    }
    const ProgramState& state = program.State;
};

TEST(CharacterList, HoldsTheKeysAndCharactersInTheirOrder) {
    const std::vector<std::string>& list = CharacterList();
    ASSERT_EQ(list.size(), 1000u);
    struct Case {
        int Index;
        const char* Entry;
    };
    const Case cases[] = {
        {0, "Space"},
        {1, "Enter"},
        {5, "Esc"},
        {6, "!"},
        {11, "&"},
        {37, "@"},
        {101, "\xe2\x82\xac"},
        {227, "\xc3\xbe"},
        {228, "Up"},
        {237, "Break"},
        {238, "F1"},
        {249, "F12"},
        {250, "Alt+Space"},
        {500, "Ctr+Space"},
        {511, "Ctr+&"},
        {750, "Sh+Space"},
        {999, "Sh+F12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list[static_cast<std::size_t>(c.Index)], c.Entry) << c.Index;
    EXPECT_EQ(CaptionOfEntry("Space"), " ");
    EXPECT_EQ(CaptionOfEntry("&"), "&&");
    EXPECT_EQ(CaptionOfEntry("Alt+Space"), "Alt+Space");
    EXPECT_EQ(CaptionOfEntry("Alt+&"), "Alt+&");
}

TEST_F(DesignerTest, OpensOnTheKeyboardShownWhenThereIsNoCustomKeyboard) {
    struct Case {
        const char* What;
        std::int16_t Type;
        int Rows, Columns;
        std::vector<std::pair<int, std::string>> Keys;
    };
    const Case cases[] = {
        {"Full", kFullKeyboard, 4, 26, {{0, "A"}, {92, "&&"}, {94, "Enter"}, {103, "F5"}}},
        {"Letters", kLettersKeyboard, 5, 6, {{0, "a"}, {26, " "}, {28, "BkSp"}, {29, " "}}},
        {"Numbers", kNumbersKeyboard, 5, 3, {{0, "1"}, {9, "0"}, {14, "BkSp"}}},
        // Rows of 14, as QWERTY lays its keys out; its gaps are blank keys.
        {"QWERTY",
         kQwertyKeyboard,
         6,
         14,
         {{7, "&&"}, {42, " "}, {54, "Enter"}, {68, " "}, {70, " "}, {75, "?"}, {83, " "}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        FakeProgram run;
        run.ReadNoSettings();
        run.program.State.AppDir = kDataDir;
        run.SizeWindow(7800, 2400);
        run.Build(c.Type);
        run.program.Main.mnuDesignCustom.OnClick();
        ASSERT_TRUE(run.program.Designer);
        const CustomForm& d = *run.program.Designer;
        EXPECT_EQ(d.Text1.Text(), std::to_string(c.Rows));
        EXPECT_EQ(d.Text2.Text(), std::to_string(c.Columns));
        EXPECT_EQ(run.program.State.KeyboardType, kCustomKeyboard);
        EXPECT_EQ(run.KeyCount(), c.Rows * c.Columns);
        for (const auto& [index, caption] : c.Keys) {
            EXPECT_EQ(run.Key(index).Caption(), caption) << index;
            EXPECT_TRUE(run.Key(index).Visible()) << index;
        }
        EXPECT_EQ(d.SavedKeyboardType, c.Type);
    }
}

TEST_F(DesignerTest, OpeningStopsTheTimersLocksTheMenusAndPlacesTheForm) {
    Build(kFullKeyboard);
    program.Main.HigherANSIFunc.OnClick();  // the Upper ANSI page
    program.State.ScanRow = 2;
    program.Main.mnuDesignCustom.OnClick();
    ASSERT_TRUE(program.Designer.has_value());
    const CustomForm& d = Designer();

    EXPECT_EQ(state.DesignOn, kTrue);
    EXPECT_EQ(state.DesignKey, -1);
    EXPECT_EQ(state.SavedTrackTimer, kTrue);
    EXPECT_EQ(state.SavedScanTimer, kFalse);
    EXPECT_FALSE(program.Main.Timer3.Enabled());
    EXPECT_FALSE(program.Main.Timer2.Enabled());
    EXPECT_EQ(state.ScanRow, 0);
    for (const MenuItem* item : LockedMenus()) EXPECT_FALSE(item->Enabled()) << item->Caption();
    EXPECT_TRUE(program.Main.HelpTop.Enabled());
    EXPECT_EQ(d.List1.List(), CharacterList());
    EXPECT_EQ(d.Caption(), "Keyboard Customization Form");
    EXPECT_EQ(d.Left(), 11168) << "centred across a screen of 28800 twips";
    EXPECT_EQ(d.Top(), 100);
    EXPECT_TRUE(d.Visible());
    EXPECT_EQ(Key(0).Caption(), "\xc2\xa1") << "the keys as shown, the upper page's included";
    EXPECT_EQ(program.Main.HigherANSIFunc.Caption(), "&Upper ANSI");
    EXPECT_FALSE(program.Main.HigherANSIFunc.Visible());
}

TEST_F(DesignerTest, AKeyboardWithNoRoomAboveOrBelowMakesWayUntilTheDesignerCloses) {
    struct Case {
        const char* What;
        std::function<void(CustomForm&)> Close;
    };
    const Case cases[] = {
        {"Save", [](CustomForm& d) { d.Command3.OnClick(); }},
        {"Cancel", [](CustomForm& d) { d.Command2.OnClick(); }},
        {"the close box", [](CustomForm& d) { d.OnUnload(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        FakeProgram run;
        run.ReadNoSettings();
        run.program.State.AppDir = kDataDir;
        // A screen 16200 twips high; the designer is 4335 high and opens at 100.
        run.program.Main.ReportGeometry(1000, 3000, 26000, 9000, 9000 - kFrame);
        run.Build(kNumbersKeyboard);
        run.program.Main.mnuDesignCustom.OnClick();
        ASSERT_TRUE(run.program.Designer.has_value());
        EXPECT_EQ(run.program.Designer->Top(), 100);
        EXPECT_EQ(run.program.Main.Top(), 100 + 4335) << "moved below the designer";
        c.Close(*run.program.Designer);
        EXPECT_FALSE(run.program.Designer.has_value());
        EXPECT_EQ(run.program.Main.Top(), 3000) << "back where it was";
    }
}

TEST_F(DesignerTest, OpensBesideAKeyboardThatWouldCoverIt) {
    struct Case {
        const char* What;
        float KeyboardTop, KeyboardHeight;
        float Top;
    };
    // A screen 16200 twips high; the designer is 4335 high.
    const Case cases[] = {
        {"the keyboard lower down: at the top", 6000, 3090, 100},
        {"the keyboard at the top: below it", 0, 3090, 3090},
        {"the keyboard reaching the bottom: above it", 4400, 11000, 4400 - 4335},
        {"no room above or below: at the top", 2000, 12000, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        FakeProgram run;
        run.ReadNoSettings();
        run.program.State.AppDir = kDataDir;
        run.program.Main.ReportGeometry(1000, c.KeyboardTop, 26000, c.KeyboardHeight,
                                        c.KeyboardHeight - kFrame);
        run.Build(kNumbersKeyboard);
        run.program.Main.mnuDesignCustom.OnClick();
        EXPECT_EQ(run.program.Designer->Top(), c.Top);
    }
}

TEST_F(DesignerTest, AClickedKeyIsSelectedNotTyped) {
    Open(kLettersKeyboard);
    ClickIndex(13);
    EXPECT_EQ(state.DesignKey, 13);
    EXPECT_EQ(Designer().lblRow.Caption(), "3");
    EXPECT_EQ(Designer().lblColumn.Caption(), "2");
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DesignerTest, ArrangeReadsTheSizeBoxes) {
    struct Case {
        const char* Rows;
        const char* Columns;
        int WantRows, WantColumns;  // 0: refused with the message
        const char* Message = "";
    };
    const Case cases[] = {
        {"3.5", "2.5", 4, 2},
        {" 2 ", "3x", 2, 3},
        {"1.4", "1", 1, 1},
        {"181", "181", 181, 181},
        {"0", "3", 0, 0, "Invalid number of rows."},
        {"abc", "3", 0, 0, "Invalid number of rows."},
        {"0.5", "3", 0, 0, "Invalid number of rows."},
        {"3", "-2", 0, 0, "Invalid number of columns."},
        {"0", "-2", 0, 0, "Invalid number of rows."},
        {"200", "200", 0, 0, "Too many keys. Rows times columns must not be more than 32767."},
        {"40000", "1", 0, 0, "Too many keys. Rows times columns must not be more than 32767."},
        {"99999999999999999999", "1", 0, 0,
         "Too many keys. Rows times columns must not be more than 32767."},
    };
    Open(kNumbersKeyboard);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Rows) + " x " + c.Columns);
        Arrange("2", "2");
        fake.Forms.Messages.clear();
        Arrange(c.Rows, c.Columns);
        if (c.WantRows == 0) {
            ASSERT_EQ(Messages().size(), 1u);
            EXPECT_EQ(Messages()[0].Text, c.Message);
            EXPECT_EQ(Messages()[0].Title, "Error");
            EXPECT_EQ(Messages()[0].Icon, MsgIcon::Stop);
            EXPECT_EQ(state.CustomRows, 2) << "nothing changes";
            EXPECT_EQ(KeyCount(), 4);
            continue;
        }
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(state.CustomRows, c.WantRows);
        EXPECT_EQ(state.CustomColumns, c.WantColumns);
        EXPECT_EQ(KeyCount(), c.WantRows * c.WantColumns);
        const int last = c.WantRows * c.WantColumns - 1;
        EXPECT_TRUE(Key(last).Visible());
        EXPECT_FLOAT_EQ(Key(last).Top(), static_cast<float>(c.WantRows - 1) * 2400 / c.WantRows);
    }
}

TEST_F(DesignerTest, ArrangeKeepsTheEntriesByIndexAndBlanksNewKeys) {
    Open(kFullKeyboard);
    Arrange("2", "3");
    EXPECT_EQ(Captions(), (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));
    Arrange("3", "3");
    EXPECT_EQ(Captions(), (std::vector<std::string>{"A", "B", "C", "D", "E", "F", " ", " ", " "}));
    // What the user assigned on the keys stays through an Arrange, as Save would write it.
    Assign(0, "z");
    Arrange("3", "3");
    EXPECT_EQ(Key(0).Caption(), "z");
}

TEST_F(DesignerTest, ArrangeKeepsAssignmentsAndAsksBeforeDroppingKeysWithCaptions) {
    const auto question = [](int dropped) {
        return "Arrange removes " + std::to_string(dropped) +
               " keys that have captions. Arrange anyway?";
    };
    Open(kFullKeyboard);
    const std::vector<std::string> full = Captions();
    const auto withCaptions = std::count_if(full.begin() + 3, full.end(), [](const auto& c) {
        return c.find_first_not_of(' ') != std::string::npos;
    });
    ArrangeAsked("1", "3");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, question(static_cast<int>(withCaptions)));
    EXPECT_EQ(Messages()[0].Title, "WARNING!");
    EXPECT_EQ(Messages()[0].Buttons, MsgButtons::YesNo);
    EXPECT_EQ(Messages()[0].Icon, MsgIcon::Question);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"A", "B", "C"})) << "answered Yes";

    Assign(1, "Enter");
    Assign(2, "Tab");
    fake.Forms.Messages.clear();
    ArrangeAsked("1", "4");
    EXPECT_EQ(Captions(), (std::vector<std::string>{"A", "Enter", "Tab", " "}));
    // Row by row, as Save reads them: two columns carry the same keys in two rows.
    ArrangeAsked("2", "2");
    EXPECT_EQ(Captions(), (std::vector<std::string>{"A", "Enter", "Tab", " "}));
    EXPECT_FLOAT_EQ(Key(2).Top(), Key(3).Top());
    // Only blank keys go: nothing to ask.
    ArrangeAsked("1", "3");
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Captions(), (std::vector<std::string>{"A", "Enter", "Tab"}));

    // No keeps the keyboard as it is, its size included.
    fake.Forms.Answers.push_back(MsgAnswer::No);
    ArrangeAsked("1", "1");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, question(2));
    EXPECT_EQ(Captions(), (std::vector<std::string>{"A", "Enter", "Tab"}));
    EXPECT_EQ(state.CustomRows, 1);
    EXPECT_EQ(state.CustomColumns, 3);

    fake.Forms.Answers.push_back(MsgAnswer::Yes);
    ArrangeAsked("1", "2");
    EXPECT_EQ(Captions(), (std::vector<std::string>{"A", "Enter"}));
    Save();
    EXPECT_EQ(state.CustomKeys, (std::vector<std::string>{"A", "Enter"}));
}

TEST_F(DesignerTest, TheListGivesTheSelectedKeyItsCaption) {
    Open(kLettersKeyboard);
    struct Case {
        int Key;
        const char* Entry;
        const char* Caption;
    };
    const Case cases[] = {
        {0, "&", "&&"},
        {1, "Space", " "},
        {2, "Alt+Space", "Alt+Space"},
        {3, "Alt+&", "Alt+&"},
        {4, "Sh+F12", "Sh+F12"},
        {5, "\xc3\xa9", "\xc3\xa9"},
        {6, "Ctr+Enter", "Ctr+Enter"},
        {7, "Ctr+Enter", "Ctr+Enter"},  // chosen last, again
    };
    for (const Case& c : cases) {
        Assign(c.Key, c.Entry);
        EXPECT_EQ(Key(c.Key).Caption(), c.Caption) << c.Entry;
    }
    // The key stays selected: another entry re-assigns it.
    Designer().List1.SetListIndex(EntryIndex("q"));
    EXPECT_EQ(Key(7).Caption(), "q");
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Sent().empty());
}

TEST_F(DesignerTest, AListClickBeforeAnyKeyIsSelectedIsRefused) {
    Open(kLettersKeyboard);
    const std::vector<std::string> before = Captions();
    Designer().List1.SetListIndex(EntryIndex("q"));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text,
              "You must select a key on the keypad to assign a character to before you select "
              "the character.");
    EXPECT_EQ(Messages()[0].Title, "Error");
    EXPECT_EQ(Messages()[0].Icon, MsgIcon::Stop);
    EXPECT_EQ(Captions(), before);
}

TEST_F(DesignerTest, TheSizeButtonsStepTheBoxes) {
    Open(kNumbersKeyboard);
    struct Case {
        const char* Text;
        int Step;
        const char* Want;
    };
    const Case cases[] = {
        {"5", +1, "6"},   {"5", -1, "4"},   {"1", -1, "1"},         {"", +1, "1"},
        {"abc", -1, "1"}, {"2.5", +1, "3"}, {"32767", +1, "32767"}, {"1e9", +1, "2"},
    };
    for (const Case& c : cases) {
        Designer().Text1.SetText(c.Text);
        (c.Step > 0 ? Designer().MoreRows : Designer().FewerRows).OnClick();
        EXPECT_EQ(Designer().Text1.Text(), c.Want) << c.Text << " " << c.Step;
    }
    Designer().Text2.SetText("3");
    Designer().MoreColumns.OnClick();
    Designer().MoreColumns.OnClick();
    Designer().FewerColumns.OnClick();
    EXPECT_EQ(Designer().Text2.Text(), "4");
    Designer().Command1.OnClick();
    EXPECT_EQ(state.CustomColumns, 4) << "Arrange takes the stepped size";
}

TEST_F(DesignerTest, SaveWritesTheFileAndMakesTheCustomKeyboardCurrent) {
    Open(kLettersKeyboard);
    Arrange("2", "3");
    Assign(4, "Enter");
    Assign(5, "&");
    Save();

    EXPECT_EQ(fake.Files.Files.at(kCustomPath),
              Lines({"2", "3", "a", "b", "c", "d", "Enter", "&&"}));
    EXPECT_EQ(state.CustomKeys, (std::vector<std::string>{"a", "b", "c", "d", "Enter", "&&"}));
    EXPECT_EQ(state.KeyboardType, kCustomKeyboard);
    EXPECT_TRUE(program.Main.mnuCustom.Enabled());
    EXPECT_TRUE(program.Main.mnuCustom.Checked());
    EXPECT_FALSE(program.Main.mnuLettersKeyboard.Checked());
    for (const MenuItem* item : LockedMenus()) EXPECT_TRUE(item->Enabled()) << item->Caption();
    EXPECT_EQ(state.DesignOn, kFalse);
    EXPECT_TRUE(program.Main.Timer3.Enabled());
    EXPECT_FALSE(program.Main.Timer2.Enabled());
    EXPECT_FALSE(program.Designer.has_value()) << "Save unloads the designer";
    EXPECT_EQ(fake.Forms.UnloadLog, (std::vector<std::string>{"CustomForm"}));
    EXPECT_EQ(SettingsLine(8), "10") << "the settings name the custom keyboard";
    EXPECT_TRUE(Messages().empty());
    // The custom keyboard types through the same road as every keyboard.
    ClickIndex(5);
    ClickIndex(4);
    ClickIndex(0);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"&", "{ENTER}", "a"}));
}

TEST_F(DesignerTest, TheSavedKeyboardIsAKeyboardLikeTheOthers) {
    Open(kLettersKeyboard);
    Arrange("1", "4");
    Assign(0, "Alt+x");
    Assign(1, "Sh+F12");
    Assign(2, "Ctr+&");
    Assign(3, "Enter");
    Save();
    // Chosen again from the Keyboard menu after another keyboard.
    program.Main.mnuFullKeyboard.OnClick();
    EXPECT_EQ(KeyCount(), 121);
    program.Main.mnuCustom.OnClick();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Alt+x", "Sh+F12", "Ctr+&", "Enter"}));
    EXPECT_TRUE(program.Main.mnuCustom.Checked());
    // Its keys' own modifiers, the armed ones, and resend mode.
    ClickIndex(0);
    ClickIndex(1);
    program.Main.ShiftCom.OnClick();
    ClickIndex(2);
    program.Main.mnuResend.OnClick();
    ClickIndex(0);
    ClickIndex(3);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"%x", "+{F12}", "+^&", "%x", "%x{ENTER}"}));
}

TEST_F(DesignerTest, WhatSaveWroteComesBackAtTheNextStartByteForByte) {
    // Captions no list entry gives: blanks around them, and the code page's undefined codes.
    const std::string file =
        Lines({"2", "4", " ", "  a ", "\x80", "\xe9", "Alt+x", "\x81", "Ctr+Enter", "&&"});
    fake.Files.Files[kCustomPath] = file;
    ASSERT_FALSE(ReadCustomKeyboardAtStartUp(program));
    Open(kFullKeyboard);
    EXPECT_EQ(Designer().Text1.Text(), "2") << "the designer starts from the custom keyboard";
    Save();
    EXPECT_EQ(fake.Files.Files.at(kCustomPath), file);

    FakeProgram next;
    next.fake.Files.Files = fake.Files.Files;
    next.fake.Files.Files[std::string("/home/user/.config/quovel/") + kSettingsFileName] =
        fake.Files.Files.at("/windows/QUOVEL32.INI");
    Load(next.program);
    EXPECT_TRUE(next.Messages().empty());
    EXPECT_EQ(next.program.State.KeyboardType, kCustomKeyboard);
    EXPECT_EQ(next.program.State.CustomKeys, state.CustomKeys);
    EXPECT_EQ(next.Key(1).Caption(), "  a ");
    EXPECT_EQ(next.Key(2).Caption(), "\xe2\x82\xac");
    EXPECT_EQ(next.KeyCount(), 8);
}

TEST_F(DesignerTest, ASaveThatCannotWriteSaysSoAndKeepsTheDesignAndTheOldFile) {
    const std::string previous = Lines({"1", "2", "p", "q"});
    fake.Files.Files[kCustomPath] = previous;
    fake.Files.Unwritable.insert(kCustomPath);
    fake.Files.FailureText = "No space left on device";
    Open(kLettersKeyboard);
    Arrange("1", "3");
    Assign(2, "z");
    Save();

    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text,
              "Quovel could not save the custom keyboard in " + kCustomPath +
                  ": No space left on device. The keyboard you designed stays in use until "
                  "Quovel ends; the file is as it was before.");
    EXPECT_EQ(Messages()[0].Title, "Error");
    EXPECT_EQ(Messages()[0].Icon, MsgIcon::Exclamation);
    EXPECT_EQ(fake.Files.Files.at(kCustomPath), previous);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"a", "b", "z"}));
    EXPECT_EQ(state.CustomKeys, Captions());
    EXPECT_TRUE(program.Main.mnuCustom.Enabled());
    EXPECT_EQ(state.DesignOn, kFalse);
    EXPECT_FALSE(program.Designer.has_value());
    ClickIndex(2);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"z"})) << "the keyboard types";
}

TEST_F(DesignerTest, CancelAnsweredNoLeavesTheDesignerAsItWas) {
    Open(kLettersKeyboard);
    Arrange("2", "2");
    Cancel(MsgAnswer::No);

    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, kCancelQuestion);
    EXPECT_EQ(Messages()[0].Title, "WARNING!");
    EXPECT_EQ(Messages()[0].Buttons, MsgButtons::YesNo);
    EXPECT_EQ(Messages()[0].Icon, MsgIcon::Question);
    EXPECT_TRUE(program.Main.Visible()) << "the keyboard is shown again after the question";
    EXPECT_TRUE(program.Designer.has_value());
    EXPECT_EQ(state.DesignOn, kTrue);
    EXPECT_EQ(KeyCount(), 4);
    EXPECT_FALSE(program.Main.Timer3.Enabled());
    EXPECT_FALSE(program.Main.OptionsCom.Enabled());
}

TEST_F(DesignerTest, CancelAnsweredYesGoesBackToTheKeyboardBefore) {
    struct Case {
        const char* What;
        std::optional<std::string> File;  // the custom keyboard file on disk
        bool Unreadable = false;
        std::int16_t Before = kLettersKeyboard;
        std::vector<std::string> Want{};  // the captions shown afterwards; empty: Letters
    };
    const Case cases[] = {
        {.What = "no file: the Letters keyboard again", .File = std::nullopt},
        {.What = "a file: the custom keyboard it holds",
         .File = Lines({"1", "2", "x", "y"}),
         .Before = kCustomKeyboard,
         .Want = {"x", "y"}},
        {.What = "an unreadable file: the custom keyboard as it was",
         .File = Lines({"1", "2", "x", "y"}),
         .Unreadable = true,
         .Before = kCustomKeyboard,
         .Want = {"x", "y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        FakeProgram run;
        run.ReadNoSettings();
        run.program.State.AppDir = kDataDir;
        run.SizeWindow(7800, 2400);
        run.ConnectEditor();
        if (c.File) run.fake.Files.Files[kCustomPath] = *c.File;
        ASSERT_FALSE(ReadCustomKeyboardAtStartUp(run.program));
        if (c.Unreadable) run.fake.Files.Unreadable.insert(kCustomPath);
        run.Build(c.Before);
        run.program.Main.mnuDesignCustom.OnClick();
        CustomForm& d = *run.program.Designer;
        d.Text1.SetText("3");
        d.Text2.SetText("3");
        d.Command1.OnClick();
        run.fake.Forms.Answers.push_back(MsgAnswer::Yes);
        d.Command2.OnClick();

        const ProgramState& s = run.program.State;
        EXPECT_FALSE(run.program.Designer.has_value());
        EXPECT_EQ(s.DesignOn, kFalse);
        EXPECT_EQ(s.KeyboardType, c.Before);
        EXPECT_TRUE(run.program.Main.Timer3.Enabled());
        EXPECT_TRUE(run.program.Main.OptionsCom.Enabled());
        EXPECT_EQ(run.program.Main.mnuCustom.Enabled(), c.File.has_value());
        EXPECT_EQ(run.program.Main.mnuCustom.Checked(), c.Before == kCustomKeyboard);
        if (c.Want.empty()) {
            EXPECT_EQ(run.KeyCount(), 29);
            EXPECT_EQ(run.Key(26).Caption(), " ");
        } else {
            std::vector<std::string> shown;
            for (int k = 0; k < run.KeyCount(); ++k) shown.push_back(run.Key(k).Caption());
            EXPECT_EQ(shown, c.Want);
            EXPECT_EQ(s.CustomRows, 1);
            EXPECT_EQ(s.CustomColumns, 2);
        }
        if (c.File) {
            EXPECT_EQ(run.fake.Files.Files.at(kCustomPath), *c.File) << "Cancel writes nothing";
        }
    }
}

TEST_F(DesignerTest, ClosingTheDesignerWindowAsksAsCancelDoes) {
    Open(kNumbersKeyboard);
    fake.Forms.Answers.push_back(MsgAnswer::Yes);
    Designer().OnUnload();
    EXPECT_EQ(Messages().at(0).Title, "WARNING!");
    EXPECT_FALSE(program.Designer.has_value());
    EXPECT_EQ(state.KeyboardType, kNumbersKeyboard);
}

TEST_F(DesignerTest, EachOpeningBuildsTheDesignerAfresh) {
    Open(kLettersKeyboard);
    ClickIndex(3);
    Save();
    program.Main.mnuDesignCustom.OnClick();
    ASSERT_TRUE(program.Designer.has_value());
    EXPECT_EQ(state.DesignKey, -1);
    EXPECT_EQ(Designer().lblRow.Caption(), "");
    EXPECT_EQ(Designer().Text1.Text(), "5");
    EXPECT_EQ(fake.Forms.LoadLog,
              (std::vector<std::string>{"QuovelM", "CustomForm", "CustomForm"}));
}

TEST_F(DesignerTest, TheLargestKeyboardsArrangeSaveAndType) {
    Open(kFullKeyboard);
    for (const char* size : {"100", "181"}) {
        SCOPED_TRACE(size);
        Arrange(size, size);
        const int count = std::stoi(size) * std::stoi(size);
        EXPECT_EQ(KeyCount(), count);
        EXPECT_TRUE(Key(count - 1).Visible());
        EXPECT_EQ(Key(count - 1).Caption(), " ");
    }
    Assign(32760, "Enter");
    Save();
    const Result<CustomKeyboardContents> saved =
        ReadCustomKeyboardText(fake.Files.Files.at(kCustomPath));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Keys.size(), 32761u);
    EXPECT_EQ(saved->Keys.back(), "Enter");
    ClickIndex(32760);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"{ENTER}"}));
}

}  // namespace
}  // namespace quovel::testing
