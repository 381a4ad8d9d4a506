#include <gtest/gtest.h>

#include <string>

#include "platform/keystring.h"

namespace quovel {
namespace {

std::string Utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// "S-C-A-x" per stroke, named keys in angle brackets, strokes separated by blanks.
std::string Describe(const std::vector<KeyStroke>& strokes) {
    std::string text;
    for (const KeyStroke& stroke : strokes) {
        if (!text.empty()) text += ' ';
        if (stroke.Held.Shift) text += "S-";
        if (stroke.Held.Ctrl) text += "C-";
        if (stroke.Held.Alt) text += "A-";
        if (const auto* c = std::get_if<char32_t>(&stroke.Key)) {
            text += Utf8(*c);
        } else {
            text += '<';
            text += KeyName(std::get<NamedKey>(stroke.Key));
            text += '>';
        }
    }
    return text;
}

TEST(ParseKeyString, TurnsKeyStringsIntoStrokes) {
    struct Case {
        std::string keys, strokes;
    };
    const Case cases[] = {
        {"", ""},
        {"a", "a"},
        {"ab", "a b"},
        {" ", " "},
        {"&", "&"},
        {"é€😀", "é € 😀"},
        {"+a", "S-a"},
        {"^+a", "S-C-a"},
        {"%{F4}", "A-<F4>"},
        {"^%{ENTER}", "C-A-<ENTER>"},
        {"%%x", "A-x"},
        {"+^%%^+q", "S-C-A-q"},
        {"+1b", "S-1 b"},
        {"~", "<ENTER>"},
        {"+~", "S-<ENTER>"},
        {"{~}", "~"},
        {"{+}{^}{%}{(}{)}{[}{]}{{}{}}", "+ ^ % ( ) [ ] { }"},
        {"[]", "[ ]"},
        {"{a}", "a"},
        {"{é}", "é"},
        {"{INSERT}{ins}{Ins}", "<INSERT> <INSERT> <INSERT>"},
        {"{BKSP}{BS}{BACKSPACE}", "<BACKSPACE> <BACKSPACE> <BACKSPACE>"},
        {"{DEL}{DELETE}{ESC}{TAB}{BREAK}", "<DELETE> <DELETE> <ESC> <TAB> <BREAK>"},
        {"{UP}{DOWN}{LEFT}{RIGHT}{HOME}{END}{PGUP}{PGDN}",
         "<UP> <DOWN> <LEFT> <RIGHT> <HOME> <END> <PGUP> <PGDN>"},
        {"{CAPSLOCK}{NUMLOCK}{SCROLLLOCK}{PRTSC}{HELP}",
         "<CAPSLOCK> <NUMLOCK> <SCROLLLOCK> <PRTSC> <HELP>"},
        {"{F1}{f12}{F16}", "<F1> <F12> <F16>"},
        {"{LEFT 3}", "<LEFT> <LEFT> <LEFT>"},
        {"+{x 2}", "S-x S-x"},
        {"{} 2}", "} }"},
        {"{  2}", "   "},
        {"{a 0}b", "b"},
        {"+(ab)c", "S-a S-b c"},
        {"^(a+b)", "C-a S-C-b"},
        {"%(^(x)y)", "C-A-x A-y"},
        {"()a", "a"},
        {"a\r\nb\nc\rd", "a <ENTER> b <ENTER> c <ENTER> d"},
        {"\r\n\r\n", "<ENTER> <ENTER>"},
        {"a\tb", "a <TAB> b"},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseKeyString(c.keys);
        ASSERT_TRUE(parsed.Ok()) << c.keys << ": " << parsed.Error().Reason;
        EXPECT_EQ(Describe(*parsed), c.strokes) << c.keys;
    }
}

TEST(ParseKeyString, RejectsWhatItCannotTypeCompletelyAndNamesTheBadPart) {
    struct Case {
        std::string keys;
        std::size_t position;
        std::string messagePart;
    };
    const Case cases[] = {
        {"ab{FOO}", 2, "unknown key name {FOO}"},
        {"{}", 0, "empty key name {}"},
        {"{ENTER", 0, "unclosed"},
        {"abc{", 3, "unclosed"},
        {"(ab", 0, "unclosed group"},
        {"a)b", 1, "\")\""},
        {"a}", 1, "\"}\""},
        {"+", 0, "modifier"},
        {"ab^%", 2, "modifier"},
        {"(a+)", 2, "modifier"},
        {"+()", 1, "modifier"},
        {"{LEFT x}", 0, "not a number"},
        {"{LEFT -1}", 0, "not a number"},
        {"{LEFT }", 0, "missing"},
        {"{LEFT 1001}", 0, "larger than 1000"},
        {"{LEFT 99999999999999999999999}", 0, "larger than 1000"},
        {"{ENTER 2 3}", 0, "unknown key name {ENTER 2}"},
        {"a\xC3", 1, "malformed UTF-8"},
        {"\xC0\xAF", 0, "malformed UTF-8"},      // overlong "/"
        {"\xED\xA0\x80", 0, "malformed UTF-8"},  // a surrogate
        {"\xF4\x90\x80\x80", 0, "malformed UTF-8"},
        {"\xFF", 0, "malformed UTF-8"},
        {std::string("a\0b", 3), 1, "control character U+0000"},
        {"\x1B", 0, "control character U+001B"},
        {"{\x07}", 0, "control character U+0007"},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseKeyString(c.keys);
        // A failure carries no strokes at all: a bad string types nothing.
        ASSERT_FALSE(parsed.Ok()) << c.keys;
        EXPECT_EQ(parsed.Error().Position, c.position) << c.keys;
        EXPECT_NE(parsed.Error().Reason.find(c.messagePart), std::string::npos)
            << c.keys << ": " << parsed.Error().Reason;
    }
}

TEST(ParseKeyString, NeverExpandsPastItsLimit) {
    std::string keys;
    for (int i = 0; i < 1100; ++i) keys += "{a 1000}";
    const auto parsed = ParseKeyString(keys);
    EXPECT_FALSE(parsed.Ok());

    const auto longest = ParseKeyString("{a 1000}");
    ASSERT_TRUE(longest.Ok());
    EXPECT_EQ(longest->size(), 1000u);
}

TEST(ParseKeyString, AnyByteGivesAnAnswer) {
    // Every pair of bytes either parses or is refused with a message; nothing crashes.
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            const std::string keys{static_cast<char>(first), static_cast<char>(second)};
            const auto parsed = ParseKeyString(keys);
            if (!parsed.Ok()) {
                ASSERT_FALSE(parsed.Error().Reason.empty()) << first << ' ' << second;
                ASSERT_LT(parsed.Error().Position, keys.size()) << first << ' ' << second;
            }
        }
    }
}

}  // namespace
}  // namespace quovel
