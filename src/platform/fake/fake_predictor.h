#pragma once
// A word predictor for tests: a ranked list of words, offered in that order when they
// continue the word being typed; and a source that hands questions to it only when the
// test says so, as the engine's thread would answer some time after the key.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/word_predictor.h"

namespace quovel {

class FakeWordPredictor final : public WordPredictor {
  public:
    explicit FakeWordPredictor(std::vector<std::string> ranked) : Ranked(std::move(ranked)) {}
    std::vector<std::string> Predict(std::string_view pastText, int count) override {
        std::size_t start = pastText.size();
        while (start > 0 && pastText[start - 1] != ' ' && pastText[start - 1] != '.' &&
               pastText[start - 1] != '\n')
            --start;
        std::string typed(pastText.substr(start));
        std::transform(typed.begin(), typed.end(), typed.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
        std::vector<std::string> words;
        for (const std::string& word : Ranked)
            if (static_cast<int>(words.size()) < count && word.rfind(typed, 0) == 0)
                words.push_back(word);
        Questions.emplace_back(pastText);
        return words;
    }
    void Learn(std::string_view text) override { Learned.emplace_back(text); }

    std::vector<std::string> Ranked;
    std::vector<std::string> Questions, Learned;
};

class FakeSuggestionSource final : public SuggestionSource {
  public:
    FakeSuggestionSource(WordPredictor& engine, SuggestionAnswer answer)
        : m_engine(engine), m_answer(std::move(answer)) {}
    void Ask(unsigned question, std::string pastText, int count) override {
        Asked.push_back({question, std::move(pastText), count});
    }
    void Learn(std::string text) override { m_engine.Learn(text); }

    // The engine answers every question asked so far, in order.
    void AnswerAll() {
        std::vector<Question> asked;
        asked.swap(Asked);
        for (const Question& q : asked)
            m_answer(q.Number, m_engine.Predict(q.PastText, q.Count), std::nullopt);
    }
    // The engine answers the newest question again from what the field holds, as the
    // accessibility reader would find it.
    void AnswerFromField(const TargetText& read) {
        if (Asked.empty()) return;
        const Question q = Asked.back();
        Asked.clear();
        m_answer(q.Number,
                 read.Password ? std::vector<std::string>{}
                               : m_engine.Predict(read.BeforeCaret, q.Count),
                 read);
    }
    struct Question {
        unsigned Number;
        std::string PastText;
        int Count;
    };
    std::vector<Question> Asked;

  private:
    WordPredictor& m_engine;
    SuggestionAnswer m_answer;
};

}  // namespace quovel
