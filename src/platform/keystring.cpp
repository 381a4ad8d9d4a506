#include "platform/keystring.h"

#include <array>
#include <optional>
#include <utility>

#include "platform/composition.h"
#include "platform/text.h"

namespace quovel {
namespace {

// A repeat count above this is refused, so that no string can keep the sender busy for long.
constexpr int kMaxRepeat = 1000;
// The whole string may not expand to more strokes than this.
constexpr std::size_t kMaxStrokes = std::size_t{1} << 20;

struct NameEntry {
    std::string_view Name;
    NamedKey Key;
};

// clang-format off
constexpr std::array kNames = {
    NameEntry{"ENTER", NamedKey::Enter},         NameEntry{"BACKSPACE", NamedKey::Backspace},
    NameEntry{"BS", NamedKey::Backspace},        NameEntry{"BKSP", NamedKey::Backspace},
    NameEntry{"BREAK", NamedKey::Break},         NameEntry{"CAPSLOCK", NamedKey::CapsLock},
    NameEntry{"DELETE", NamedKey::Delete},       NameEntry{"DEL", NamedKey::Delete},
    NameEntry{"DOWN", NamedKey::Down},           NameEntry{"END", NamedKey::End},
    NameEntry{"ESC", NamedKey::Escape},          NameEntry{"HELP", NamedKey::Help},
    NameEntry{"HOME", NamedKey::Home},           NameEntry{"INSERT", NamedKey::Insert},
    NameEntry{"INS", NamedKey::Insert},          NameEntry{"LEFT", NamedKey::Left},
    NameEntry{"NUMLOCK", NamedKey::NumLock},     NameEntry{"PGDN", NamedKey::PageDown},
    NameEntry{"PGUP", NamedKey::PageUp},         NameEntry{"PRTSC", NamedKey::PrintScreen},
    NameEntry{"RIGHT", NamedKey::Right},         NameEntry{"SCROLLLOCK", NamedKey::ScrollLock},
    NameEntry{"TAB", NamedKey::Tab},             NameEntry{"UP", NamedKey::Up},
    NameEntry{"F1", NamedKey::F1},   NameEntry{"F2", NamedKey::F2},   NameEntry{"F3", NamedKey::F3},
    NameEntry{"F4", NamedKey::F4},   NameEntry{"F5", NamedKey::F5},   NameEntry{"F6", NamedKey::F6},
    NameEntry{"F7", NamedKey::F7},   NameEntry{"F8", NamedKey::F8},   NameEntry{"F9", NamedKey::F9},
    NameEntry{"F10", NamedKey::F10}, NameEntry{"F11", NamedKey::F11}, NameEntry{"F12", NamedKey::F12},
    NameEntry{"F13", NamedKey::F13}, NameEntry{"F14", NamedKey::F14}, NameEntry{"F15", NamedKey::F15},
    NameEntry{"F16", NamedKey::F16},
};
// clang-format on

std::optional<NamedKey> FindName(std::string_view name) {
    for (const NameEntry& entry : kNames)
        if (EqualsIgnoringAsciiCase(entry.Name, name)) return entry.Key;
    return std::nullopt;
}

bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The part of a key string between braces, braces included, as a message names it. Built by
// appending: GCC 12 misreads the concatenation "{" + text + "}" as an overlapping copy.
std::string InBraces(std::string_view content) {
    std::string quoted;
    quoted.reserve(content.size() + 2);
    quoted += '{';
    quoted += content;
    quoted += '}';
    return quoted;
}

std::string HexCodePoint(char32_t c) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (int shift = 20; shift >= 0; shift -= 4) {
        const auto digit = (c >> shift) & 0xF;
        if (digit != 0 || !hex.empty() || shift < 16) hex += kDigits[digit];
    }
    return "U+" + hex;
}

class Parser {
  public:
    explicit Parser(std::string_view text) : m_text(text) {}

    Result<std::vector<KeyStroke>> Run() {
        while (m_ok && m_pos < m_text.size()) Element();
        if (m_ok && !m_groups.empty())
            Fail(m_groups.back().Position, "unclosed group: \"(\" without \")\"");
        if (m_ok && m_pendingAt) Fail(*m_pendingAt, "a modifier with no key after it at the end");
        if (!m_ok) return std::move(m_error);
        return std::move(m_strokes);
    }

  private:
    struct Group {
        Modifiers Held;
        std::size_t Position;
        std::size_t StrokesBefore;
        bool HadPending;
    };

    void Element() {
        const char c = m_text[m_pos];
        switch (c) {
            case '+':
                Modifier(&Modifiers::Shift);
                return;
            case '^':
                Modifier(&Modifiers::Ctrl);
                return;
            case '%':
                Modifier(&Modifiers::Alt);
                return;
            case '~':
                TypeAndSkip(NamedKey::Enter, 1);
                return;
            case '(':
                OpenGroup();
                return;
            case ')':
                CloseGroup();
                return;
            case '{':
                Braces();
                return;
            case '}':
                Fail(m_pos, "a \"}\" without \"{\"");
                return;
            case '\r':
                TypeAndSkip(NamedKey::Enter, m_text.substr(m_pos, 2) == "\r\n" ? 2 : 1);
                return;
            case '\n':
                TypeAndSkip(NamedKey::Enter, 1);
                return;
            case '\t':
                TypeAndSkip(NamedKey::Tab, 1);
                return;
            default:
                break;
        }
        const auto decoded = FirstUtf8Char(m_text.substr(m_pos));
        if (!decoded) {
            Fail(m_pos, "malformed UTF-8 text");
            return;
        }
        if (IsControl(decoded->CodePoint)) {
            Fail(m_pos,
                 "the control character " + HexCodePoint(decoded->CodePoint) + " cannot be typed");
            return;
        }
        Key(decoded->CodePoint, 1);
        m_pos += decoded->Length;
    }

    void TypeAndSkip(NamedKey key, std::size_t bytes) {
        Key(key, 1);
        m_pos += bytes;
    }

    void Modifier(bool Modifiers::*which) {
        if (!m_pendingAt) m_pendingAt = m_pos;
        m_pending.*which = true;
        ++m_pos;
    }

    Modifiers Held() const {
        Modifiers held = m_pending;
        if (!m_groups.empty()) {
            const Modifiers& group = m_groups.back().Held;
            held.Shift |= group.Shift;
            held.Ctrl |= group.Ctrl;
            held.Alt |= group.Alt;
        }
        return held;
    }

    void Key(std::variant<char32_t, NamedKey> key, int repeat) {
        const Modifiers held = Held();
        if (m_strokes.size() + static_cast<std::size_t>(repeat) > kMaxStrokes) {
            Fail(m_pos, "the key string is too long to type");
            return;
        }
        for (int i = 0; i < repeat; ++i) m_strokes.push_back({held, key});
        m_pending = {};
        m_pendingAt.reset();
    }

    void OpenGroup() {
        m_groups.push_back({Held(), m_pos, m_strokes.size(), m_pendingAt.has_value()});
        m_pending = {};
        m_pendingAt.reset();
        ++m_pos;
    }

    void CloseGroup() {
        if (m_groups.empty()) {
            Fail(m_pos, "a \")\" without \"(\"");
            return;
        }
        if (m_pendingAt) {
            Fail(*m_pendingAt, "a modifier with no key after it before \")\"");
            return;
        }
        const Group group = m_groups.back();
        if (group.HadPending && m_strokes.size() == group.StrokesBefore) {
            Fail(group.Position, "a modifier with no key after it: the group \"()\" is empty");
            return;
        }
        m_groups.pop_back();
        ++m_pos;
    }

    // "{c}", "{NAME}", "{c n}", "{NAME n}". A "}" right after the "{" is the character
    // itself, so "{}}" types "}" and "{} 3}" types it three times.
    void Braces() {
        const std::size_t open = m_pos;
        const std::size_t contentStart = open + 1;
        const std::size_t searchFrom = contentStart < m_text.size() && m_text[contentStart] == '}'
                                           ? contentStart + 1
                                           : contentStart;
        const std::size_t close = m_text.find('}', searchFrom);
        if (close == std::string_view::npos) {
            Fail(open, searchFrom > contentStart ? "empty key name {}" : "unclosed \"{\"");
            return;
        }
        const std::string_view content = m_text.substr(contentStart, close - contentStart);
        const std::string quoted = InBraces(content);
        std::string_view name = content;
        int repeat = 1;
        const std::size_t space = content.rfind(' ');
        if (space != std::string_view::npos && space > 0) {
            name = content.substr(0, space);
            const std::string_view count = content.substr(space + 1);
            if (count.empty()) {
                Fail(open, "the repeat count in " + quoted + " is missing");
                return;
            }
            repeat = 0;
            for (const char digit : count) {
                if (digit < '0' || digit > '9') {
                    Fail(open, "the repeat count in " + quoted + " is not a number");
                    return;
                }
                repeat = repeat * 10 + (digit - '0');
                if (repeat > kMaxRepeat) {
                    Fail(open, "the repeat count in " + quoted + " is larger than " +
                                   std::to_string(kMaxRepeat));
                    return;
                }
            }
        }
        if (name.empty()) {
            Fail(open, "empty key name {}");
            return;
        }
        const auto decoded = FirstUtf8Char(name);
        if (decoded && decoded->Length == name.size()) {
            if (IsControl(decoded->CodePoint)) {
                Fail(open, "the control character " + HexCodePoint(decoded->CodePoint) +
                               " cannot be typed");
                return;
            }
            m_pos = close + 1;
            Key(decoded->CodePoint, repeat);
            return;
        }
        const auto key = FindName(name);
        if (!key) {
            Fail(open, "unknown key name " + InBraces(name));
            return;
        }
        m_pos = close + 1;
        Key(*key, repeat);
    }

    void Fail(std::size_t position, std::string message) {
        if (!m_ok) return;
        m_ok = false;
        m_error = {std::move(message), position};
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    bool m_ok = true;
    Failure m_error;
    Modifiers m_pending;
    std::optional<std::size_t> m_pendingAt;
    std::vector<Group> m_groups;
    std::vector<KeyStroke> m_strokes;
};

}  // namespace

Result<std::vector<KeyStroke>> ParseKeyString(std::string_view keyString) {
    return Parser(keyString).Run();
}

namespace {

// The character as a message shows it: itself, or its code where it would show nothing.
std::string VisibleCharacter(char32_t c) {
    if (IsControl(c) || c == 0xAD || (c >= 0x200B && c <= 0x200F) || c == 0xFEFF)
        return HexCodePoint(c);
    if (c == U' ') return "Space";
    return EncodeUtf8(c);
}

// The part of a refused key string that the failure at `position` lies in: the braces
// there, or one character.
std::string FailedPart(std::string_view keys, std::size_t position) {
    if (position >= keys.size()) return {};
    const std::string_view rest = keys.substr(position);
    if (rest[0] == '{') {
        const std::size_t close = rest.find('}', 1);
        constexpr std::size_t kLongest = 24;
        if (close != std::string_view::npos && close < kLongest)
            return std::string(rest.substr(0, close + 1));
    }
    const auto c = FirstUtf8Char(rest);
    if (!c) return "the byte " + HexCodePoint(static_cast<unsigned char>(rest[0])).substr(2);
    return VisibleCharacter(c->CodePoint);
}

bool IsReserved(char32_t c) {
    return c < 0x80 &&
           std::string_view("+^%~(){}").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::string DescribeStroke(const KeyStroke& stroke) {
    std::string text;
    if (stroke.Held.Shift) text += "Shift+";
    if (stroke.Held.Ctrl) text += "Ctrl+";
    if (stroke.Held.Alt) text += "Alt+";
    if (const auto* c = std::get_if<char32_t>(&stroke.Key))
        text += VisibleCharacter(*c);
    else
        text += InBraces(KeyName(std::get<NamedKey>(stroke.Key)));
    return text;
}

std::string KeyStringOf(const std::vector<KeyStroke>& strokes) {
    std::string keys;
    for (const KeyStroke& stroke : strokes) {
        if (stroke.Held.Shift) keys += '+';
        if (stroke.Held.Ctrl) keys += '^';
        if (stroke.Held.Alt) keys += '%';
        if (const auto* c = std::get_if<char32_t>(&stroke.Key)) {
            if (IsReserved(*c))
                keys += InBraces(EncodeUtf8(*c));
            else
                keys += EncodeUtf8(*c);
        } else {
            keys += InBraces(KeyName(std::get<NamedKey>(stroke.Key)));
        }
    }
    return keys;
}

namespace {

// "\"<part>\": <why>." built by appending: GCC 12 misreads a concatenation that starts with a
// literal as an overlapping copy and stops a Release build.
std::string Quoted(std::string_view part, std::string_view why) {
    std::string text;
    text.reserve(part.size() + why.size() + 5);
    text += '"';
    text += part;
    text += "\": ";
    text += why;
    text += '.';
    return text;
}

}  // namespace

Result<std::vector<KeyStroke>> ParseTypedText(std::string_view keys) {
    // What the user saw is what is typed: a letter and its accent as one character.
    const std::string keyString = ComposedText(keys);
    auto strokes = ParseKeyString(keyString);
    if (strokes) return strokes;
    const std::string part = FailedPart(keyString, strokes.Error().Position);
    std::string reason = Quoted(part, strokes.Error().Reason);
    reason += " Nothing was typed.";
    if (part.size() == 1 && IsReserved(static_cast<unsigned char>(part[0]))) {
        reason += " A \"";
        reason += part;
        reason += "\" meant as itself is written ";
        reason += InBraces(part);
        reason += '.';
    }
    return Failure{std::move(reason), strokes.Error().Position};
}

Failure DescribeSendFailure(const std::vector<KeyStroke>& strokes, const Failure& failure) {
    const std::size_t index = failure.Position;
    if (index >= strokes.size()) return Failure{failure.Reason + ".", index};
    return Failure{Quoted(DescribeStroke(strokes[index]), failure.Reason), index};
}

std::string_view KeyName(NamedKey key) {
    // The first entry of each key in the table is its canonical name.
    for (const NameEntry& entry : kNames)
        if (entry.Key == key) return entry.Name;
    return {};
}

}  // namespace quovel
