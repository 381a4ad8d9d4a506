#include "predict/threaded_source.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace quovel {

struct ThreadedSource::Shared {
    std::mutex Lock;
    std::condition_variable Wake;
    bool Stopping = false;
    struct Question {
        unsigned Number = 0;
        std::string PastText;
        int Count = 0;
    };
    std::optional<Question> Waiting;
    std::deque<std::string> ToLearn;
    // Read and written on the user-interface thread only: false once the source is gone,
    // so that an answer posted before cannot reach a keyboard that asked nothing.
    bool Alive = true;
};

namespace {

// The application may not have taken in the last key yet: a reading that does not end
// in what was typed is taken again after this pause before it counts as a caret moved.
constexpr auto kSecondReading = std::chrono::milliseconds(25);

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// What the field holds, when it is not what the keys typed, or when it is or just stopped
// being a password field (lastPassword: what the last reading found).
std::optional<TargetText> ReadDifferentContext(
    TargetTextReader& reader, const std::string& typed,
    const std::shared_ptr<ThreadedSource::Shared>& shared, bool& lastPassword) {
    for (int reading = 0; reading < 2; ++reading) {
        std::optional<TargetText> read;
        try {
            read = reader.ReadFocusedText();
        } catch (...) {
            return std::nullopt;
        }
        if (read && read->Password) {
            lastPassword = true;
            return read;
        }
        if (read && lastPassword) {
            lastPassword = false;
            return read;
        }
        // Right after a key the target is activated again, and for a moment it may show no
        // active window: read once more.
        if (!read && reading == 1) return std::nullopt;
        if (read && read->BeforeCaret == typed) return std::nullopt;
        // The field holds what was typed and more before it: the fuller context.
        if (read && EndsWith(read->BeforeCaret, typed)) return read;
        if (read && reading == 1) return read;
        std::unique_lock lock(shared->Lock);
        // A newer key is waiting: its own answer will read again.
        if (shared->Wake.wait_for(lock, kSecondReading,
                                  [&] { return shared->Stopping || shared->Waiting.has_value(); }))
            return std::nullopt;
    }
    return std::nullopt;
}

// Whether the field in front is a password field; a reader that fails counts as one.
bool InPasswordField(TargetTextReader& reader) {
    try {
        const std::optional<TargetText> read = reader.ReadFocusedText();
        return read && read->Password;
    } catch (...) {
        return true;
    }
}

void Work(const std::shared_ptr<ThreadedSource::Shared>& shared, const EngineMaker& makeEngine,
          const PostToInterface& post, const SuggestionAnswer& answer,
          const std::shared_ptr<TargetTextReader>& reader) {
    std::unique_ptr<WordPredictor> engine;
    try {
        engine = makeEngine();
    } catch (...) {
        engine.reset();
    }
    const std::weak_ptr<ThreadedSource::Shared> weak = shared;
    bool lastPassword = false;
    for (;;) {
        std::optional<ThreadedSource::Shared::Question> question;
        std::deque<std::string> toLearn;
        {
            std::unique_lock lock(shared->Lock);
            shared->Wake.wait(lock, [&] {
                return shared->Stopping || shared->Waiting || !shared->ToLearn.empty();
            });
            if (shared->Stopping) return;
            question.swap(shared->Waiting);
            toLearn.swap(shared->ToLearn);
        }
        // The keyboard learns nothing typed into a password field once it has read the
        // field; a password typed in one go (a macro, Resend) may end before that, so the
        // field in front is read again here.
        if (reader && !toLearn.empty() && InPasswordField(*reader)) toLearn.clear();
        for (const std::string& text : toLearn) {
            try {
                if (engine) engine->Learn(text);
            } catch (...) {
            }
        }
        if (!question) continue;
        std::vector<std::string> words;
        try {
            if (engine) words = engine->Predict(question->PastText, question->Count);
        } catch (...) {
            words.clear();
        }
        post([weak, answer, number = question->Number, words = std::move(words)]() mutable {
            const std::shared_ptr<ThreadedSource::Shared> alive = weak.lock();
            if (alive && alive->Alive) answer(number, std::move(words), std::nullopt);
        });
        if (!reader) continue;
        std::optional<TargetText> read =
            ReadDifferentContext(*reader, question->PastText, shared, lastPassword);
        if (!read) continue;
        std::vector<std::string> fromField;
        try {
            if (engine && !read->Password)
                fromField = engine->Predict(read->BeforeCaret, question->Count);
        } catch (...) {
            fromField.clear();
        }
        post([weak, answer, number = question->Number, words = std::move(fromField),
              read = std::move(read)]() mutable {
            const std::shared_ptr<ThreadedSource::Shared> alive = weak.lock();
            if (alive && alive->Alive) answer(number, std::move(words), std::move(read));
        });
    }
}

}  // namespace

ThreadedSource::ThreadedSource(EngineMaker makeEngine, PostToInterface post,
                               SuggestionAnswer answer, std::unique_ptr<TargetTextReader> reader)
    : m_shared(std::make_shared<Shared>()) {
    m_worker = std::thread([shared = m_shared, makeEngine = std::move(makeEngine),
                            post = std::move(post), answer = std::move(answer),
                            reader = std::shared_ptr<TargetTextReader>(std::move(reader))] {
        Work(shared, makeEngine, post, answer, reader);
    });
}

ThreadedSource::~ThreadedSource() {
    m_shared->Alive = false;
    {
        const std::lock_guard lock(m_shared->Lock);
        m_shared->Stopping = true;
    }
    m_shared->Wake.notify_all();
    m_worker.join();
}

void ThreadedSource::Ask(unsigned question, std::string pastText, int count) {
    {
        const std::lock_guard lock(m_shared->Lock);
        m_shared->Waiting = Shared::Question{question, std::move(pastText), count};
    }
    m_shared->Wake.notify_one();
}

void ThreadedSource::Learn(std::string text) {
    {
        const std::lock_guard lock(m_shared->Lock);
        m_shared->ToLearn.push_back(std::move(text));
    }
    m_shared->Wake.notify_one();
}

}  // namespace quovel
