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
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "../posix/posix_test_support.h"
#include "platform/presage/presage_predictor.h"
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
