#include <string>
#include <vector>

#include "layouts/catalogue.h"
#include "program_fixture.h"

namespace quovel::testing {
namespace {

// Cell k (from 1) of a text cut into cells of five characters, trailing blanks removed.
std::string Cell(const std::string& text, int k) {
    std::string cell = text.substr(static_cast<std::size_t>(5 * k - 5), 5);
    while (!cell.empty() && cell.back() == ' ') cell.pop_back();
    return cell;
}

std::string Char(int code) {
    return std::string(1, static_cast<char>(code));
}

// The Full keyboard's captions as the key index map describes them, rule by rule.
std::vector<std::string> FullByRule() {
    const std::string digits = "0123456789.+-*/\\^=><()%$#@";
    const std::string punctuation = "'!?:;[]{}|_~,";
    const std::string names = "Up   Down RightLeft Home End  PgUp PgDn Ins  Break";
    std::vector<std::string> want(121);
    for (int k = 0; k <= 25; ++k) want[k] = Char(65 + k);
    for (int k = 26; k <= 51; ++k) want[k] = Char(71 + k);
    for (int k = 52; k <= 77; ++k) want[k] = Char(digits[k - 52]);
    want[78] = " ";
    want[79] = Char(34);
    want[80] = Char(96);
    for (int k = 81; k <= 93; ++k) want[k] = Char(punctuation[k - 81]);
    want[92] = "&&";
    const char* wide[] = {"Enter", "BkSp", "Tab", "Del", "Esc"};
    for (int k = 94; k <= 98; ++k) want[k] = wide[k - 94];
    for (int k = 99; k <= 110; ++k) want[k] = std::string("F").append(std::to_string(k - 98));
    for (int k = 111; k <= 120; ++k) want[k] = Cell(names, k - 110);
    return want;
}

TEST_F(LayoutsTest, FullKeyboardFollowsTheKeyIndexMap) {
    Key(0).SetVisible(false);  // as the special-keys page leaves it
    program.State.KeyboardType = kFullKeyboard;
    SetUpKeys(program);

    const std::vector<std::string> want = FullByRule();
    ASSERT_EQ(KeyCount(), 121);
    for (int k = 0; k <= 120; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Key(k).Caption(), want[k]);
        EXPECT_EQ(FullKeyCaption(k), want[k]);
        EXPECT_EQ(Key(k).Visible(), k <= 98) << "character page shows, special page hidden";
        if (k <= 98) {
            EXPECT_NE(Key(k).Caption(), "~") << "the Full keyboard has no tilde key";
        }
    }
    EXPECT_EQ(FullKeyCaption(121), "");
    EXPECT_EQ(FullKeyCaption(-1), "");

    const QuovelM& m = program.Main;
    EXPECT_TRUE(m.HigherANSIFunc.Visible() && m.SpecialCom.Visible());
    EXPECT_TRUE(m.ShiftCom.Visible() && m.CtrlCom.Visible() && m.AltCom.Visible());
}

TEST_F(LayoutsTest, QwertyKeyboardFollowsTheKeyIndexMapAndItsGapsKeepKeyZerosOldCaption) {
    Key(0).SetCaption("old");
    program.Main.HigherANSIFunc.SetVisible(true);
    program.State.KeyboardType = kQwertyKeyboard;
    SetUpKeys(program);

    std::vector<std::string> want(122);  // empty: a gap
    auto fill = [&](int first, const std::string& text) {
        for (std::size_t i = 0; i < text.size(); ++i) want[first + i] = Char(text[i]);
    };
    fill(0, "~!@#$%^&*()_+");
    want[7] = "&&";
    want[13] = "Esc";
    want[14] = Char(96);
    fill(15, "1234567890-=");
    want[27] = "BkSp";
    want[28] = "Tab";
    fill(29, "qwertyuiop[]\\");
    fill(43, "asdfghjkl;'");
    want[54] = "Enter";
    fill(58, "zxcvbnm,./");
    want[70] = " ";
    want[71] = ":";
    want[72] = Char(34);
    fill(73, "<>?");
    for (int k = 99; k <= 110; ++k) want[k] = std::string("F").append(std::to_string(k - 98));
    const std::string names = "Up   Down RightLeft Home End  PgUp PgDn Ins  BreakDel  ";
    for (int k = 111; k <= 121; ++k) want[k] = Cell(names, k - 110);

    ASSERT_EQ(KeyCount(), 122);
    for (int k = 0; k <= 121; ++k) {
        SCOPED_TRACE(k);
        const bool gap = want[k].empty();
        EXPECT_EQ(Key(k).Caption(), gap ? "old" : want[k]);
        EXPECT_EQ(Key(k).Visible(), !gap && k <= 98);
    }
    const QuovelM& m = program.Main;
    EXPECT_FALSE(m.HigherANSIFunc.Visible());
    EXPECT_TRUE(m.SpecialCom.Visible() && m.ShiftCom.Visible());
}

TEST_F(LayoutsTest, LettersAndNumbersEndWithSpaceEnterAndBackspace) {
    struct Case {
        std::int16_t Type = kFullKeyboard;
        int Count = 0;
        std::vector<std::pair<int, std::string>> Captions{};
        bool ModifiersShown = false;
    };
    const Case cases[] = {
        {.Type = kLettersKeyboard,
         .Count = 29,
         .Captions = {{0, "a"}, {25, "z"}, {26, " "}, {27, "Enter"}, {28, "BkSp"}},
         .ModifiersShown = true},
        {.Type = kNumbersKeyboard,
         .Count = 15,
         .Captions = {{0, "1"},
                      {8, "9"},
                      {9, "0"},
                      {10, "."},
                      {11, "-"},
                      {12, " "},
                      {13, "Enter"},
                      {14, "BkSp"}},
         .ModifiersShown = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Type);
        RemoveKeys(program);
        program.State.KeyboardType = c.Type;
        SetUpKeys(program);
        ASSERT_EQ(KeyCount(), c.Count);
        for (int k = 0; k < c.Count; ++k) EXPECT_TRUE(Key(k).Visible()) << k;
        for (const auto& [k, caption] : c.Captions) EXPECT_EQ(Key(k).Caption(), caption) << k;
        for (int k = 0; k < 26 && k < c.Count - 3; ++k) EXPECT_EQ(Key(k).Caption().size(), 1u) << k;
        const QuovelM& m = program.Main;
        EXPECT_FALSE(m.HigherANSIFunc.Visible() || m.SpecialCom.Visible());
        EXPECT_EQ(m.ShiftCom.Visible(), c.ModifiersShown);
        EXPECT_EQ(m.AltCom.Visible(), c.ModifiersShown);
    }
}

TEST_F(LayoutsTest, CustomKeysShowTheirCaptionsAndABlankForAnEmptyOne) {
    program.State.KeyboardType = kCustomKeyboard;
    program.State.CustomRows = 3;
    program.State.CustomColumns = 4;
    program.State.CustomKeys = {"a", "Alt+x", "&&", " ", "F5",    "",
                                "7", "8",     "9",  "0", "Enter", "z"};
    program.Main.ShiftCom.SetVisible(false);
    SetUpKeys(program);

    ASSERT_EQ(KeyCount(), 12);
    for (int k = 0; k < 12; ++k) EXPECT_TRUE(Key(k).Visible()) << k;
    EXPECT_EQ(Key(1).Caption(), "Alt+x");
    EXPECT_EQ(Key(5).Caption(), " ");
    EXPECT_EQ(Key(11).Caption(), "z");
    EXPECT_FALSE(program.Main.SpecialCom.Visible() || program.Main.HigherANSIFunc.Visible());
    EXPECT_FALSE(program.Main.ShiftCom.Visible()) << "the modifier items are left as they were";
}

TEST_F(LayoutsTest, CustomKeysWithoutCaptionsOrWithoutRowsAreSkippedQuietly) {
    program.State.KeyboardType = kCustomKeyboard;
    program.State.CustomRows = 2;
    program.State.CustomColumns = 3;
    program.State.CustomKeys = {"a", "b"};  // fewer captions than keys
    Key(0).SetCaption("key0");
    SetUpKeys(program);
    ASSERT_EQ(KeyCount(), 6);
    EXPECT_EQ(Key(1).Caption(), "b");
    EXPECT_EQ(Key(5).Caption(), "key0") << "a key without a caption keeps the one it was made with";
    EXPECT_TRUE(Key(5).Visible());

    for (const auto& [rows, columns] : {std::pair{0, 4}, {3, 0}, {0, 0}}) {
        RemoveKeys(program);
        Key(0).SetCaption("kept");
        Key(0).SetVisible(false);
        program.State.CustomRows = static_cast<std::int16_t>(rows);
        program.State.CustomColumns = static_cast<std::int16_t>(columns);
        SetUpKeys(program);
        EXPECT_EQ(KeyCount(), 1);
        EXPECT_EQ(Key(0).Caption(), "kept");
        EXPECT_FALSE(Key(0).Visible());
    }
}

TEST_F(LayoutsTest, AnUnknownKeyboardTypeChangesNothing) {
    QuovelM& m = program.Main;
    m.HigherANSIFunc.SetVisible(false);
    m.SpecialCom.SetVisible(true);
    m.ShiftCom.SetVisible(false);
    Key(0).SetCaption("0");
    Key(0).SetVisible(false);
    program.State.KeyboardType = 7;
    SetUpKeys(program);
    EXPECT_EQ(KeyCount(), 1);
    EXPECT_EQ(Key(0).Caption(), "0");
    EXPECT_FALSE(Key(0).Visible());
    EXPECT_FALSE(m.HigherANSIFunc.Visible());
    EXPECT_TRUE(m.SpecialCom.Visible());
    EXPECT_FALSE(m.ShiftCom.Visible());
}

}  // namespace
}  // namespace quovel::testing
