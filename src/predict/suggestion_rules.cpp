#include "predict/suggestion_rules.h"

#include <algorithm>

namespace quovel {
namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}
char Upper(char c) {
    return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}
char Lower(char c) {
    return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string Lowered(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
    return lower;
}

// Letters, digits, the apostrophe and the hyphen inside words, and every byte of a
// character beyond ASCII (accented letters of the other languages).
bool IsWordByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '\'' || c == '-';
}

bool IsSentenceEnd(char c) {
    return c == '.' || c == '!' || c == '?';
}

bool StartsWithIgnoringCase(std::string_view word, std::string_view prefix) {
    if (word.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (Lower(word[i]) != Lower(prefix[i])) return false;
    return true;
}

bool AllCapitals(std::string_view typed) {
    int capitals = 0;
    for (char c : typed) {
        if (IsLower(c)) return false;
        if (IsUpper(c)) ++capitals;
    }
    return capitals >= 2;
}

// A character of a word in the key-string syntax: the syntax's own characters in braces.
void AppendLiteral(std::string& keys, char c) {
    if (std::string_view("+^%~()[]{}").find(c) != std::string_view::npos) {
        keys += '{';
        keys += c;
        keys += '}';
    } else {
        keys += c;
    }
}

void AppendUtf8(std::string& text, char32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void TakeBackCharacter(std::string& text) {
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((byte & 0xC0) != 0x80) return;  // the first byte of the character
    }
}

void KeepContextShort(PredictionState& prediction) {
    std::string& past = prediction.Past;
    if (past.size() <= kLongestContext) return;
    std::size_t cut = past.size() - kLongestContext;
    while (cut < past.size() && (static_cast<unsigned char>(past[cut]) & 0xC0) == 0x80) ++cut;
    past.erase(0, cut);
    prediction.Learned = prediction.Learned > cut ? prediction.Learned - cut : 0;
}

// The text typed since the last that was learned, when it holds a word.
void TakeUnlearned(PredictionState& prediction, std::vector<std::string>& finished) {
    const std::size_t from = std::min(prediction.Learned, prediction.Past.size());
    const std::string text = prediction.Past.substr(from);
    prediction.Learned = prediction.Past.size();
    if (std::any_of(text.begin(), text.end(), IsWordByte)) finished.push_back(text);
}

bool BreaksContext(NamedKey key) {
    switch (key) {
        case NamedKey::Left:
        case NamedKey::Right:
        case NamedKey::Up:
        case NamedKey::Down:
        case NamedKey::Home:
        case NamedKey::End:
        case NamedKey::PageUp:
        case NamedKey::PageDown:
        case NamedKey::Escape:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string_view WordBeingTyped(std::string_view past) {
    std::size_t start = past.size();
    while (start > 0 && IsWordByte(past[start - 1])) --start;
    return past.substr(start);
}

bool BeginsSentence(std::string_view past, bool contextBeganSentence) {
    std::string_view before = past.substr(0, past.size() - WordBeingTyped(past).size());
    while (!before.empty() && (before.back() == ' ' || before.back() == '\t'))
        before.remove_suffix(1);
    if (before.empty()) return contextBeganSentence;
    return IsSentenceEnd(before.back()) || before.back() == '\n';
}

std::optional<std::string> ShownSuggestion(std::string_view engineWord, std::string_view typed,
                                           bool sentenceStart) {
    if (engineWord.size() <= typed.size() || !StartsWithIgnoringCase(engineWord, typed))
        return std::nullopt;
    std::string shown(typed);
    const std::string_view rest = engineWord.substr(typed.size());
    const bool capitals = AllCapitals(typed);
    for (char c : rest) shown += capitals ? Upper(c) : c;
    if (typed.empty() && sentenceStart) shown[0] = Upper(shown[0]);
    return shown;
}

std::vector<std::string> RowWords(const std::vector<std::string>& engineWords,
                                  std::string_view typed, bool sentenceStart,
                                  const std::vector<std::string>& offered, int count) {
    std::vector<std::string> row;
    std::vector<std::string> lowered;
    for (const std::string& word : engineWords) {
        if (static_cast<int>(row.size()) >= count) break;
        const std::string lower = Lowered(word);
        if (std::find(lowered.begin(), lowered.end(), lower) != lowered.end()) continue;
        if (std::find(offered.begin(), offered.end(), lower) != offered.end()) continue;
        std::optional<std::string> shown = ShownSuggestion(word, typed, sentenceStart);
        if (!shown) continue;
        lowered.push_back(lower);
        row.push_back(std::move(*shown));
    }
    return row;
}

std::string CompletionKeys(std::string_view typed, std::string_view chosen, bool shiftArmed) {
    if (chosen.size() <= typed.size() || chosen.substr(0, typed.size()) != typed) return "";
    std::string keys;
    std::string_view rest = chosen.substr(typed.size());
    std::string capitalised;
    if (shiftArmed && !chosen.empty() && IsLower(chosen[0])) {
        if (!typed.empty()) {
            // The first letter is typed already, in lower case: it is taken back.
            keys += "{BACKSPACE " + std::to_string(typed.size()) + "}";
            rest = chosen;
        }
        capitalised = std::string(rest);
        capitalised[0] = Upper(capitalised[0]);
        rest = capitalised;
    }
    for (char c : rest) AppendLiteral(keys, c);
    keys += ' ';
    return keys;
}

void TakeFieldText(PredictionState& prediction, std::string beforeCaret) {
    prediction.Past = std::move(beforeCaret);
    KeepContextShort(prediction);
    prediction.BeganSentence = true;  // the field's own start
    prediction.Learned = prediction.Past.size();
    prediction.Offered.clear();
}

void StartContext(PredictionState& prediction, bool sentenceBoundary,
                  std::vector<std::string>& finished) {
    TakeUnlearned(prediction, finished);
    StartContext(prediction, sentenceBoundary);
}

void StartContext(PredictionState& prediction, bool sentenceBoundary) {
    prediction.Past.clear();
    prediction.Learned = 0;
    prediction.BeganSentence = sentenceBoundary;
    prediction.Offered.clear();
}

void ApplyStrokes(PredictionState& prediction, const std::vector<KeyStroke>& strokes,
                  std::vector<std::string>& finished) {
    for (const KeyStroke& stroke : strokes) {
        const std::string wordBefore(WordBeingTyped(prediction.Past));
        if (stroke.Held.Ctrl || stroke.Held.Alt) {
            StartContext(prediction, false, finished);
            continue;
        }
        if (const auto* character = std::get_if<char32_t>(&stroke.Key)) {
            char32_t c = *character;
            if (stroke.Held.Shift && c < 0x80 && IsLower(static_cast<char>(c)))
                c = static_cast<char32_t>(Upper(static_cast<char>(c)));
            AppendUtf8(prediction.Past, c);
            // A sentence ended: what it said is learned as one piece.
            if (c < 0x80 && IsSentenceEnd(static_cast<char>(c)))
                TakeUnlearned(prediction, finished);
        } else {
            const NamedKey key = std::get<NamedKey>(stroke.Key);
            if (key == NamedKey::Enter || key == NamedKey::Tab) {
                StartContext(prediction, true, finished);
                continue;
            }
            if (BreaksContext(key)) {
                StartContext(prediction, false, finished);
                continue;
            }
            if (key == NamedKey::Backspace) {
                // Back past the start of what was typed the text is not known.
                if (prediction.Past.empty()) prediction.BeganSentence = false;
                TakeBackCharacter(prediction.Past);
                prediction.Learned = std::min(prediction.Learned, prediction.Past.size());
                prediction.Offered.clear();
            }
            // Delete, Insert and the function keys leave the text before the caret.
        }
        // A word ended or a new one began: what was offered for the last one may come
        // again.
        const std::string_view wordAfter = WordBeingTyped(prediction.Past);
        if (wordAfter.empty() || wordAfter.substr(0, wordBefore.size()) != wordBefore)
            prediction.Offered.clear();
    }
    KeepContextShort(prediction);
}

}  // namespace quovel
