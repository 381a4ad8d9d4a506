// The shared text rules: UTF-8 in and out, counting and cutting characters, ASCII case and
// the single-byte code pages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/composition.h"
#include "platform/fake/fake_platform.h"
#include "platform/text.h"

namespace quovel {
namespace {

std::vector<char32_t> CodePoints(std::string_view text) {
    std::vector<char32_t> points;
    for (std::size_t pos = 0; pos < text.size();) points.push_back(DecodeUtf8(text, pos));
    return points;
}

constexpr char32_t kBad = 0xFFFD;

TEST(Utf8, DecodesWellFormedTextAndReplacesEachMalformedByte) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<char32_t> points;
        bool wellFormed;
    };
    const Case cases[] = {
        {.what = "ASCII", .bytes = "Az~", .points = {'A', 'z', '~'}, .wellFormed = true},
        {.what = "two, three and four bytes",
         .bytes = "é€😀",
         .points = {0xE9, 0x20AC, 0x1F600},
         .wellFormed = true},
        {.what = "the last code point",
         .bytes = "\xF4\x8F\xBF\xBF",
         .points = {0x10FFFF},
         .wellFormed = true},
        {.what = "beyond U+10FFFF",
         .bytes = "\xF4\x90\x80\x80",
         .points = {kBad, kBad, kBad, kBad},
         .wellFormed = false},
        {.what = "overlong slash",
         .bytes = "\xC0\xAF",
         .points = {kBad, kBad},
         .wellFormed = false},
        {.what = "overlong three bytes",
         .bytes = "\xE0\x80\xAF",
         .points = {kBad, kBad, kBad},
         .wellFormed = false},
        {.what = "surrogate",
         .bytes = "\xED\xA0\x80",
         .points = {kBad, kBad, kBad},
         .wellFormed = false},
        {.what = "stray continuation",
         .bytes = "a\x80z",
         .points = {'a', kBad, 'z'},
         .wellFormed = false},
        {.what = "four bytes cut short",
         .bytes = "\xF0\x9F\x98",
         .points = {kBad, kBad, kBad},
         .wellFormed = false},
        {.what = "a lead byte followed by ASCII",
         .bytes = "\xE2z",
         .points = {kBad, 'z'},
         .wellFormed = false},
        {.what = "bytes no UTF-8 has",
         .bytes = "\xFF\xF8",
         .points = {kBad, kBad},
         .wellFormed = false},
        {.what = "a NUL is a character",
         .bytes = std::string("a\0b", 3),
         .points = {'a', 0, 'b'},
         .wellFormed = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CodePoints(c.bytes), c.points);
        EXPECT_EQ(Utf8Length(c.bytes), c.points.size());
        std::string reencoded;
        for (char32_t point : c.points) reencoded += EncodeUtf8(point);
        EXPECT_EQ(WellFormedUtf8(c.bytes), reencoded);
        EXPECT_EQ(WellFormedUtf8(c.bytes) == c.bytes, c.wellFormed);
        // The strict reading refuses at the first malformed byte.
        const auto first = FirstUtf8Char(c.bytes);
        ASSERT_EQ(first.has_value(), c.points.front() != kBad);
        if (first) {
            EXPECT_EQ(first->CodePoint, c.points.front());
        }
    }
    EXPECT_EQ(FirstUtf8Char(""), std::nullopt);
}

TEST(Utf8, EncodesEveryLengthAndRefusesWhatIsNoCharacter) {
    struct Case {
        char32_t point;
        std::string bytes;
    };
    const Case cases[] = {
        {.point = 0x7F, .bytes = "\x7F"},
        {.point = 0x80, .bytes = "\xC2\x80"},
        {.point = 0x7FF, .bytes = "\xDF\xBF"},
        {.point = 0x800, .bytes = "\xE0\xA0\x80"},
        {.point = 0xFFFF, .bytes = "\xEF\xBF\xBF"},
        {.point = 0x10000, .bytes = "\xF0\x90\x80\x80"},
        {.point = 0x10FFFF, .bytes = "\xF4\x8F\xBF\xBF"},
        {.point = 0xD800, .bytes = "\xEF\xBF\xBD"},
        {.point = 0x110000, .bytes = "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned long>(c.point));
        EXPECT_EQ(EncodeUtf8(c.point), c.bytes);
        std::size_t pos = 0;
        const char32_t back = DecodeUtf8(c.bytes, pos);
        EXPECT_EQ(pos, c.bytes.size());
        const bool character = c.point <= 0x10FFFF && (c.point < 0xD800 || c.point > 0xDFFF);
        EXPECT_EQ(back, character ? c.point : kBad);
    }
}

std::string Repeat(std::string_view unit, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += unit;
    return text;
}

TEST(TitleCut, KeepsTheFirst253CharactersWholeWhateverTheirLength) {
    for (const std::string unit : {"x", "é", "€", "😀", "\xFF"}) {
        SCOPED_TRACE(unit);
        const std::string exact = Repeat(unit, 253);
        EXPECT_EQ(TitleCut(exact), exact);
        EXPECT_EQ(TitleCut(Repeat(unit, 254)), exact);
        EXPECT_EQ(TitleCut(Repeat(unit, 252)), Repeat(unit, 252));
        EXPECT_EQ(Utf8Length(TitleCut(Repeat(unit, 1000))), 253u);
    }
    // A four-byte character that would be the 254th goes whole, never in part.
    const std::string mixed = Repeat("a", 252) + "é😀";
    EXPECT_EQ(TitleCut(mixed), Repeat("a", 252) + "é");
    EXPECT_EQ(TitleCut(""), "");
    EXPECT_EQ(FirstCharacters("a€b", 2), "a€");
    EXPECT_EQ(FirstCharacters("a€b", 0), "");
    // A four-byte character cut short is four malformed bytes: four characters.
    EXPECT_EQ(FirstCharacters("\xF0\x9F\x98z", 2), "\xF0\x9F");
}

// The fake window system stands for the real one in every unit test: it must cut titles
// between characters, as the X11 back end does, never in the middle of one.
TEST(TitleCut, TheFakeWindowSystemCutsTitlesAsTheRealOneDoes) {
    FakeWindowSystem windows;
    windows.AddWindow(0x10, Repeat("é", 300));
    windows.AddWindow(0x20, Repeat("😀", 254));
    EXPECT_EQ(windows.WindowTitle(0x10), Repeat("é", 253));
    EXPECT_EQ(windows.WindowTitle(0x20), Repeat("😀", 253));
}

TEST(AsciiUpper, ChangesOnlyTheLettersAToZ) {
    EXPECT_EQ(AsciiUpper("enter"), "ENTER");
    EXPECT_EQ(AsciiUpper("{f12} az@[`{"), "{F12} AZ@[`{");
    EXPECT_EQ(AsciiUpper("éàß€"), "éàß€");
    EXPECT_EQ(AsciiUpper('q'), 'Q');
    EXPECT_EQ(AsciiUpper('\xE9'), '\xE9');
    EXPECT_TRUE(EqualsIgnoringAsciiCase("PgDn", "PGDN"));
    EXPECT_FALSE(EqualsIgnoringAsciiCase("é", "É"));
    EXPECT_FALSE(EqualsIgnoringAsciiCase("Tab", "Tabs"));
}

TEST(Cp1252, MapsEveryCodeAndBackIncludingTheUndefinedOnes) {
    struct Case {
        int code;
        std::string utf8;
    };
    const Case cases[] = {
        {.code = 0x41, .utf8 = "A"},        {.code = 0x80, .utf8 = "€"},
        {.code = 0x81, .utf8 = "\xC2\x81"}, {.code = 0x8D, .utf8 = "\xC2\x8D"},
        {.code = 0x8F, .utf8 = "\xC2\x8F"}, {.code = 0x90, .utf8 = "\xC2\x90"},
        {.code = 0x9D, .utf8 = "\xC2\x9D"}, {.code = 0x8A, .utf8 = "Š"},
        {.code = 0x9F, .utf8 = "Ÿ"},        {.code = 0xA0, .utf8 = "\xC2\xA0"},
        {.code = 0xE9, .utf8 = "é"},        {.code = 0xFF, .utf8 = "ÿ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Cp1252Char(c.code), c.utf8);
        EXPECT_EQ(Utf8ToCp1252(c.utf8), std::string(1, static_cast<char>(c.code)));
    }
    std::string every;
    for (int code = 0; code < 256; ++code) every += static_cast<char>(code);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(every)), every);

    // Characters the code page lacks, C1 controls it gives other meanings, malformed bytes.
    EXPECT_EQ(Utf8ToCp1252("a中😀Āb"), "a???b");
    EXPECT_EQ(Utf8ToCp1252("\xC2\x80\xC2\x9F"), "??");
    EXPECT_EQ(Utf8ToCp1252("x\xFFy"), "x?y");
}

TEST(Latin1, EveryByteIsTheCodePointOfTheSameValue) {
    EXPECT_EQ(Latin1ToUtf8("Caf\xE9 cr\xE8me"), "Café crème");
    // Unlike Windows-1252, 0x80 is a C1 control, not the euro sign.
    EXPECT_EQ(Latin1ToUtf8("\x80\xFF"), "\xC2\x80ÿ");
    EXPECT_EQ(Latin1ToUtf8(""), "");
}

TEST(VisibleText, ShowsControlCharactersAndNothingElseDifferently) {
    EXPECT_EQ(VisibleText("a \u00e9\u20ac"), "a \u00e9\u20ac");
    EXPECT_EQ(VisibleText("\x7f"), "\u2421");
    EXPECT_EQ(VisibleText("Alt+\u0081"), "Alt+U+0081");
    EXPECT_EQ(VisibleText("\u009d"), "U+009D");
    EXPECT_EQ(VisibleText("\x1b"), "\u241b");
    EXPECT_EQ(VisibleText("\xff"), "\xff") << "a malformed byte stays";
}

TEST(ComposedText, PutsALetterAndItsAccentsTogetherWhereUnicodeHasOneCharacter) {
    struct Case {
        const char* What;
        std::string Text, Want;
    };
    const Case cases[] = {
        {"already composed", "\u00e9\u00e0", "\u00e9\u00e0"},
        {"one accent", "e\u0301", "\u00e9"},
        {"a capital and a cedilla", "C\u0327a va", "\u00c7a va"},
        {"two accents, one after the other", "a\u0323\u0302", "\u1ead"},
        {"Latin Extended-A", "Z\u030c", "\u017d"},
        {"a mark with no composed form stays", "q\u0301", "q\u0301"},
        {"a mark at the start stays", "\u0301e", "\u0301e"},
        {"a mark after a key name", "{ENTER}\u0301", "{ENTER}\u0301"},
        {"malformed bytes stay", "e\xC3\u0301", "e\xC3\u0301"},
        {"a spanish question", "\u00bfQue\u0301 tal?", "\u00bfQu\u00e9 tal?"},
    };
    for (const Case& c : cases) EXPECT_EQ(ComposedText(c.Text), c.Want) << c.What;
}

}  // namespace
}  // namespace quovel
