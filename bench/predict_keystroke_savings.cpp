// Keystroke savings of the suggestion row, and how long the engine takes per key.
//
// A perfect user types each text through the keyboard's real suggestion logic (the row's
// rules, its context and the n-gram engine as the keyboard configures it): before each
// letter of a word it looks at the five suggestions; once the word is among them it
// chooses it (arming Shift first when the word needs a capital the row does not show, and
// taking the automatic space back with BkSp before punctuation), unless typing the rest
// is fewer selections. KSR = 1 - selections / characters. Reported with learning off, and
// with learning on after the training text was typed the same way. Every engine question
// is timed: the row shows its answer that long after the key (plus one hop of the event
// loop), so its p99 is the figure to hold under 10 ms.
//
//   predict_keystroke_savings [TEXT...]   (default: the texts in bench/texts)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/keyboard.h"
#include "platform/fake/fake_platform.h"
#include "platform/presage/presage_predictor.h"
#include "predict/suggestion_rules.h"
#include "predict/suggestions.h"

namespace {

using quovel::Keyboard;
using quovel::QuovelM;

// The engine answering at once, each answer timed.
class TimedSource final : public quovel::SuggestionSource {
  public:
    TimedSource(const quovel::PredictorSettings& settings, quovel::SuggestionAnswer answer,
                std::vector<double>& milliseconds)
        : m_engine(quovel::OpenPresagePredictor(settings)),
          m_answer(std::move(answer)),
          m_milliseconds(milliseconds) {}
    void Ask(unsigned question, std::string pastText, int count) override {
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::string> words = m_engine->Predict(pastText, count);
        const auto end = std::chrono::steady_clock::now();
        m_milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        m_answer(question, std::move(words), std::nullopt);
    }
    void Learn(std::string text) override { m_engine->Learn(text); }

  private:
    std::unique_ptr<quovel::WordPredictor> m_engine;
    quovel::SuggestionAnswer m_answer;
    std::vector<double>& m_milliseconds;
};

bool IsWordByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || std::isalnum(byte) || c == '\'' || c == '-';
}

std::string Literal(char c) {
    if (std::string_view("+^%~()[]{}").find(c) != std::string_view::npos)
        return std::string("{") + c + "}";
    return std::string(1, c);
}

std::string Lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The text with every run of blanks and line ends as one space.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream whole;
    whole << in.rdbuf();
    std::string text;
    for (char c : whole.str()) {
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (blank && (text.empty() || text.back() == ' ')) continue;
        text += blank ? ' ' : c;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

struct Tally {
    long Characters = 0, Selections = 0;
    double Ksr() const { return Characters ? 1.0 - double(Selections) / double(Characters) : 0; }
};

class PerfectUser {
  public:
    explicit PerfectUser(Keyboard& keyboard) : m_keyboard(keyboard) {}

    // Types text into a target of its own, as a new context.
    Tally Type(const std::string& text) {
        Tally tally;
        tally.Characters = static_cast<long>(text.size());
        m_keyboard.State.TargetWnd += 1;
        quovel::NoteTypedKeys(m_keyboard, "");
        std::size_t i = 0;
        while (i < text.size()) {
            if (!IsWordByte(text[i])) {
                Press(Literal(text[i++]), tally);
                continue;
            }
            std::size_t end = i;
            while (end < text.size() && IsWordByte(text[end])) ++end;
            const std::string word = text.substr(i, end - i);
            const bool spaceAfter = end < text.size() && text[end] == ' ';
            // A mark the keyboard puts before the suggestion's space, and whether a space
            // follows it; any other character after the word needs the space taken back.
            const bool markAfter = end < text.size() && std::string_view(".,;:!?").find(
                                                            text[end]) != std::string_view::npos;
            const bool spaceAfterMark = markAfter && end + 1 < text.size() && text[end + 1] == ' ';
            const bool otherAfter = end < text.size() && !spaceAfter && !markAfter;
            std::size_t typed = 0;
            bool chosen = false;
            while (typed < word.size()) {
                int shift = 0;
                const int index = Find(word, typed, shift);
                const long choosing =
                    1 + shift + (otherAfter ? 1 : 0) + (markAfter && !spaceAfterMark ? 1 : 0);
                const long typing =
                    static_cast<long>(word.size() - typed) + (spaceAfter || spaceAfterMark ? 1 : 0);
                if (index >= 0 && choosing < typing) {
                    tally.Selections += choosing;
                    quovel::NoteChosenSuggestion(
                        m_keyboard, quovel::ChosenSuggestionKeys(m_keyboard, index, shift != 0));
                    if (otherAfter || (markAfter && !spaceAfterMark))
                        quovel::NoteTypedKeys(m_keyboard, "{BACKSPACE}");
                    if (markAfter && spaceAfterMark) {
                        ++tally.Selections;
                        quovel::NoteTypedKeys(m_keyboard, quovel::PunctuationAfterSuggestion(
                                                              m_keyboard, Literal(text[end])));
                        end += 2;  // the mark, and the space that came with it
                    }
                    chosen = true;
                    break;
                }
                Press(Literal(word[typed++]), tally);
            }
            i = end;
            if (chosen && spaceAfter) ++i;  // the suggestion's own space
        }
        return tally;
    }

  private:
    void Press(const std::string& keys, Tally& tally) {
        ++tally.Selections;
        quovel::NoteTypedKeys(m_keyboard, keys);
    }

    // The suggestion key showing the word; shift 1 when it shows without the capital the
    // word begins with (typed nothing of it yet). -1 when the row does not have it.
    int Find(const std::string& word, std::size_t typed, int& shift) {
        const QuovelM& m = m_keyboard.Main;
        for (int k = 0; k < QuovelM::kSuggestionKeys; ++k) {
            const std::string& shown = m.SuggestionKey[k].Caption();
            if (shown == word) return k;
            if (typed == 0 && !shown.empty() && Lowered(shown) == Lowered(word) &&
                std::isupper(static_cast<unsigned char>(word[0])) &&
                shown.substr(1) == word.substr(1)) {
                shift = 1;
                return k;
            }
        }
        return -1;
    }

    Keyboard& m_keyboard;
};

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    return values[at];
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::filesystem::path texts = std::filesystem::path(QUOVEL_BENCH_TEXTS);
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) files.emplace_back(argv[i]);
    if (files.empty())
        for (const char* name : {"gettysburg.txt", "pride_and_prejudice.txt", "two_cities.txt"})
            files.push_back((texts / name).string());
    const std::string training = (texts / "training_declaration.txt").string();

    const std::filesystem::path learnedFolder =
        std::filesystem::temp_directory_path() / "quovel-ksr-learned";
    std::filesystem::remove_all(learnedFolder);
    std::filesystem::create_directories(learnedFolder);

    quovel::FakePlatform fake;
    fake.Forms.ScreenSize = {15360, 11520, 15};
    Keyboard keyboard(fake.Bundle);
    keyboard.State.WinDir = "/config/";
    keyboard.State.AppDir = learnedFolder.string() + "/";
    keyboard.State.FontMagnification = 1;
    keyboard.State.KeyboardType = quovel::kFullKeyboard;
    keyboard.Main.Load(fake.Forms);
    std::vector<double> milliseconds;
    keyboard.Prediction.MakeSource = [&milliseconds](const quovel::PredictorSettings& settings,
                                                     quovel::SuggestionAnswer answer) {
        return std::make_unique<TimedSource>(settings, std::move(answer), milliseconds);
    };
    quovel::mnuWordPrediction_Click(keyboard);
    PerfectUser user(keyboard);

    std::printf("%-28s %8s %10s %8s\n", "text", "chars", "selections", "KSR");
    Tally off;
    for (const std::string& file : files) {
        const Tally one = user.Type(ReadText(file));
        std::printf("%-28s %8ld %10ld %7.1f%%\n", std::filesystem::path(file).filename().c_str(),
                    one.Characters, one.Selections, 100 * one.Ksr());
        off.Characters += one.Characters;
        off.Selections += one.Selections;
    }
    std::printf("%-28s %8ld %10ld %7.1f%%   (learning off)\n", "all", off.Characters,
                off.Selections, 100 * off.Ksr());
    const std::vector<double> offTimes = milliseconds;

    quovel::mnuLearnFromTyping_Click(keyboard);
    (void)user.Type(ReadText(training));
    Tally on;
    for (const std::string& file : files) {
        const Tally one = user.Type(ReadText(file));
        on.Characters += one.Characters;
        on.Selections += one.Selections;
    }
    std::printf("%-28s %8ld %10ld %7.1f%%   (learning on, after %s)\n", "all", on.Characters,
                on.Selections, 100 * on.Ksr(), std::filesystem::path(training).filename().c_str());
    std::printf(
        "engine per key, learning off: %zu questions, p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
        offTimes.size(), Percentile(offTimes, 0.5), Percentile(offTimes, 0.99),
        Percentile(offTimes, 1.0));
    std::printf(
        "engine per key, all runs:     %zu questions, p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
        milliseconds.size(), Percentile(milliseconds, 0.5), Percentile(milliseconds, 0.99),
        Percentile(milliseconds, 1.0));
    quovel::mnuWordPrediction_Click(keyboard);
    std::filesystem::remove_all(learnedFolder);
    return 0;
}
