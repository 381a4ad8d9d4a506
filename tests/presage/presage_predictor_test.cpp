// The n-gram engine as Quovel runs it: its own configuration (no online learning, no user
// database unless learning is on), nothing written under the home folder, the database
// of the chosen language, and the engine on its own thread answering through the post.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "../posix/posix_test_support.h"
#include "platform/presage/presage_predictor.h"
#include "platform/presage/word_list.h"
#include "predict/threaded_source.h"

namespace quovel::testing {
namespace {

bool AllBeginWith(const std::vector<std::string>& words, const std::string& prefix) {
    return !words.empty() && std::all_of(words.begin(), words.end(), [&](const std::string& w) {
        return w.rfind(prefix, 0) == 0;
    });
}

class PresageTest : public ::testing::Test {
  protected:
    TemporaryDirectory home;
    ScopedVariable homeVariable{"HOME", home.Path()};
};

TEST_F(PresageTest, TheConfigurationLearnsNothingOnlineAndNamesNoUserDatabase) {
    PredictorSettings settings;
    const std::string off = PresageConfiguration(settings, kPresageDataFolder);
    EXPECT_NE(off.find("<ONLINE_LEARNING>no</ONLINE_LEARNING>"), std::string::npos);
    EXPECT_EQ(off.find("<LEARN>true</LEARN>"), std::string::npos);
    EXPECT_EQ(off.find(".presage"), std::string::npos);
    EXPECT_EQ(off.find("${HOME}"), std::string::npos);
    EXPECT_NE(off.find("<AUTOPERSIST>false</AUTOPERSIST>"), std::string::npos);

    settings.Learn = true;
    settings.LearnedFile = "/data/quovel/learned-words.db";
    const std::string on = PresageConfiguration(settings, kPresageDataFolder);
    EXPECT_NE(on.find("<DBFILENAME>/data/quovel/learned-words.db</DBFILENAME>"), std::string::npos);
    EXPECT_NE(on.find("<ONLINE_LEARNING>no</ONLINE_LEARNING>"), std::string::npos)
        << "learning is asked for word by word, never by the engine on its own";
}

TEST_F(PresageTest, PredictsFromTheChosenDatabaseAndWritesNothingUnderHome) {
    struct Case {
        std::string language, past, prefix;
    };
    const Case cases[] = {
        {"en", "I would like to he", "he"},
        {"it", "io non ch", "ch"},
        {"es", "yo quiero ha", "ha"},
    };
    for (const Case& c : cases) {
        if (!PresageDatabase(c.language, kPresageDataFolder)) continue;
        PredictorSettings settings;
        settings.Language = c.language;
        const auto engine = OpenPresagePredictor(settings);
        const std::vector<std::string> words = engine->Predict(c.past, 5);
        EXPECT_LE(words.size(), 5u);
        EXPECT_TRUE(AllBeginWith(words, c.prefix)) << c.language << ": " << words.size();
        engine->Learn("never learned");
    }
    EXPECT_TRUE(std::filesystem::is_empty(home.Path())) << "nothing written under the home folder";
}

TEST_F(PresageTest, LearningKeepsWhatItLearnedInItsOwnFileForThisUserAlone) {
    PredictorSettings settings;
    settings.Learn = true;
    settings.LearnedFile = home / "learned-words.db";
    {
        const auto engine = OpenPresagePredictor(settings);
        for (int i = 0; i < 5; ++i) engine->Learn("the quovelish zyzzogeton ");
        const std::vector<std::string> words = engine->Predict("the quovelish zy", 5);
        EXPECT_NE(std::find(words.begin(), words.end(), "zyzzogeton"), words.end());
    }
    struct stat info {};
    ASSERT_EQ(::stat(settings.LearnedFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(std::filesystem::exists(home / ".presage"));
}

TEST(WordList, CompletesAPrefixWithPlainWordsNotYetInTheAnswer) {
    // Names and possessives are left out, each word once, whatever order the file has.
    const WordList list(
        "nation\r\nNational\nnation's\nnationhood\nnative\nnation\nnat\n"
        "na\u00efve\nwell-being\nB52\n");
    EXPECT_EQ(list.Size(), 6u);
    // The shorter word first, the list's order among words of one length.
    struct Case {
        std::string prefix;
        std::size_t count;
        std::vector<std::string> already, expected;
    };
    const Case cases[] = {
        {"nati", 5, {}, {"nation", "native", "nationhood"}},
        {"nati", 2, {}, {"nation", "native"}},
        {"nati", 5, {"nations", "native"}, {"nation", "nationhood"}},
        {"nat", 5, {}, {"nation", "native", "nationhood"}},  // not the prefix itself
        {"na\xc3", 5, {}, {"na\u00efve"}},
        {"well", 5, {}, {"well-being"}},
        {"x", 5, {}, {}},
        {"", 5, {}, {}},  // after a space the database alone guesses the next word
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.Completions(c.prefix, c.count, c.already), c.expected) << c.prefix;
}

TEST_F(PresageTest, WordsTheDatabaseDoesNotKnowComeFromTheLanguagesWordListAfterItsOwn) {
    TemporaryDirectory lists;
    {
        std::ofstream file(lists / "american-english");
        file << "nation\nnationhood\nnations\nnative\nnativity\nquovelarium\n";
    }
    PredictorSettings settings;
    const auto engine = OpenPresagePredictor(settings, kPresageDataFolder, lists.Path() + "/");
    // The database knows "nations" and "native" only: they lead, the list fills up.
    const std::vector<std::string> nati = engine->Predict("a new Nati", 5);
    ASSERT_EQ(nati.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(nati.begin(), nati.begin() + 2),
              (std::vector<std::string>{"nations", "native"}));
    EXPECT_EQ(std::vector<std::string>(nati.begin() + 2, nati.end()),
              (std::vector<std::string>{"nation", "nativity", "nationhood"}));
    EXPECT_EQ(engine->Predict("the quovela", 5), std::vector<std::string>{"quovelarium"});

    // Without a list for the language the database's words are all there is.
    settings.Language = "it";
    if (PresageDatabase("it", kPresageDataFolder)) {
        const auto italian = OpenPresagePredictor(settings, kPresageDataFolder, lists.Path() + "/");
        EXPECT_TRUE(italian->Predict("il quovela", 5).empty());
    }
}

TEST(ThreadedSource, LearnsNothingWhileAPasswordFieldIsInFront) {
    struct Shared {
        std::mutex Lock;
        std::condition_variable Changed;
        std::vector<std::string> Learned;
        bool Password = false;
        int Reads = 0;
    };
    const auto shared = std::make_shared<Shared>();
    class Engine final : public WordPredictor {
      public:
        explicit Engine(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
        std::vector<std::string> Predict(std::string_view, int) override { return {}; }
        void Learn(std::string_view text) override {
            const std::lock_guard guard(m_shared->Lock);
            m_shared->Learned.emplace_back(text);
            m_shared->Changed.notify_all();
        }

      private:
        std::shared_ptr<Shared> m_shared;
    };
    class Reader final : public TargetTextReader {
      public:
        explicit Reader(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
        std::optional<TargetText> ReadFocusedText() override {
            const std::lock_guard guard(m_shared->Lock);
            ++m_shared->Reads;
            m_shared->Changed.notify_all();
            return TargetText{"", m_shared->Password};
        }

      private:
        std::shared_ptr<Shared> m_shared;
    };
    ThreadedSource source([shared] { return std::make_unique<Engine>(shared); },
                          [](std::function<void()>) {}, [](unsigned, auto, auto) {},
                          std::make_unique<Reader>(shared));
    std::unique_lock lock(shared->Lock);
    shared->Password = true;
    lock.unlock();
    // A password and its Enter typed in one go, before any answer read the field.
    source.Learn("hunter2\n");
    lock.lock();
    ASSERT_TRUE(shared->Changed.wait_for(lock, std::chrono::seconds(30),
                                         [&] { return shared->Reads > 0; }));
    shared->Password = false;
    lock.unlock();
    source.Learn("a plain sentence.");
    lock.lock();
    ASSERT_TRUE(shared->Changed.wait_for(lock, std::chrono::seconds(30),
                                         [&] { return !shared->Learned.empty(); }));
    EXPECT_EQ(shared->Learned, std::vector<std::string>{"a plain sentence."});
}

TEST(ThreadedSource, AnswersThroughThePostAndOnlyTheNewestWaitingQuestion) {
    std::mutex lock;
    std::condition_variable posted;
    std::deque<std::function<void()>> toRun;
    const PostToInterface post = [&](std::function<void()> task) {
        const std::lock_guard guard(lock);
        toRun.push_back(std::move(task));
        posted.notify_one();
    };
    std::vector<unsigned> answered;
    std::vector<std::string> lastWords;
    {
        ThreadedSource source(
            [] {
                PredictorSettings settings;
                return OpenPresagePredictor(settings);
            },
            post,
            [&](unsigned question, std::vector<std::string> words, std::optional<TargetText>) {
                answered.push_back(question);
                lastWords = std::move(words);
            });
        source.Ask(1, "I would like to he", 5);
        std::unique_lock wait(lock);
        ASSERT_TRUE(
            posted.wait_for(wait, std::chrono::seconds(30), [&] { return !toRun.empty(); }));
        auto task = std::move(toRun.front());
        toRun.pop_front();
        wait.unlock();
        task();  // on "the user-interface thread": here
        EXPECT_EQ(answered, std::vector<unsigned>{1});
        EXPECT_TRUE(AllBeginWith(lastWords, "he"));

        source.Ask(2, "hel", 5);
        wait.lock();
        ASSERT_TRUE(
            posted.wait_for(wait, std::chrono::seconds(30), [&] { return !toRun.empty(); }));
    }
    // The source is gone: its answer still waiting to run reaches nobody.
    for (auto& task : toRun) task();
    EXPECT_EQ(answered, std::vector<unsigned>{1});
}

}  // namespace
}  // namespace quovel::testing
