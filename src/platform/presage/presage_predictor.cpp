#include "platform/presage/presage_predictor.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <presage.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "platform/run_time_library.h"

namespace quovel {
namespace {

// The engine's soname: the one the -dev package's header belongs to. Loaded when prediction
// is first switched on rather than linked: with the database and XML libraries it brings
// in, it made every start several milliseconds longer, prediction on or off.
constexpr const char* kLibrary = "libpresage.so.1";

// The engine's C interface, which crosses a library loaded at run time without any C++
// type of its own.
struct PresageLibrary {
    decltype(&presage_new_with_config) NewWithConfig = nullptr;
    decltype(&presage_free) Free = nullptr;
    decltype(&presage_predict) Predict = nullptr;
    decltype(&presage_learn) Learn = nullptr;
    decltype(&presage_config_set) ConfigSet = nullptr;
    decltype(&presage_free_string_array) FreeStringArray = nullptr;
};

// Loaded once for the whole run and never unloaded: the engine's own static objects and
// its database library's stay valid until the process ends.
Result<const PresageLibrary*> LoadLibrary() {
    static const Result<const PresageLibrary*> loaded = []() -> Result<const PresageLibrary*> {
        void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!handle)
            return Failure{"the word prediction library (" + std::string(kLibrary) +
                           ") is not installed"};
        static PresageLibrary library;
        const bool complete =
            TakeFunction(handle, "presage_new_with_config", library.NewWithConfig) &&
            TakeFunction(handle, "presage_free", library.Free) &&
            TakeFunction(handle, "presage_predict", library.Predict) &&
            TakeFunction(handle, "presage_learn", library.Learn) &&
            TakeFunction(handle, "presage_config_set", library.ConfigSet) &&
            TakeFunction(handle, "presage_free_string_array", library.FreeStringArray);
        if (!complete)
            return Failure{"the word prediction library (" + std::string(kLibrary) +
                           ") lacks what Quovel uses"};
        return &library;
    }();
    return loaded;
}

void Check(presage_error_code_t code, const char* what) {
    if (code != PRESAGE_OK)
        throw std::runtime_error(std::string("the word prediction engine could not ") + what);
}

bool IsFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string Escaped(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// The letters of the word at the end of past, in lower case, as the engine takes them:
// the apostrophe and the hyphen end a word for it.
std::string PrefixOf(std::string_view past) {
    std::size_t start = past.size();
    while (start > 0) {
        const char c = past[start - 1];
        const auto byte = static_cast<unsigned char>(c);
        if (!(byte >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              (c >= '0' && c <= '9')))
            break;
        --start;
    }
    std::string prefix(past.substr(start));
    for (char& c : prefix)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return prefix;
}

// What the engine reads the past text from: the question being worked on.
struct PastText {
    static const char* Past(void* text) { return static_cast<PastText*>(text)->Text.c_str(); }
    static const char* Future(void*) { return ""; }
    std::string Text;
};

// One engine of the library, freed with it.
class Engine {
  public:
    Engine(const PresageLibrary& library, PastText& past, const std::string& configuration)
        : m_library(library) {
        Check(m_library.NewWithConfig(&PastText::Past, &past, &PastText::Future, nullptr,
                                      configuration.c_str(), &m_engine),
              "open its database");
        if (!m_engine) throw std::runtime_error("the word prediction engine did not start");
    }
    ~Engine() { m_library.Free(m_engine); }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void Config(const std::string& variable, const std::string& value) {
        Check(m_library.ConfigSet(m_engine, variable.c_str(), value.c_str()), "take a setting");
    }

    std::vector<std::string> Predict() {
        char** words = nullptr;
        Check(m_library.Predict(m_engine, &words), "predict");
        std::vector<std::string> predicted;
        for (char** word = words; word && *word; ++word) predicted.emplace_back(*word);
        m_library.FreeStringArray(words);
        return predicted;
    }

    void Learn(const std::string& text) { Check(m_library.Learn(m_engine, text.c_str()), "learn"); }

  private:
    const PresageLibrary& m_library;
    presage_t m_engine = nullptr;
};

// The configuration as a file only this process sees, gone with the descriptor.
class InMemoryFile {
  public:
    explicit InMemoryFile(const std::string& contents)
        : m_descriptor(::memfd_create("quovel-prediction", MFD_CLOEXEC)) {
        if (m_descriptor < 0) throw std::runtime_error("no in-memory file for the configuration");
        std::size_t written = 0;
        while (written < contents.size()) {
            const ssize_t n =
                ::write(m_descriptor, contents.data() + written, contents.size() - written);
            if (n <= 0) throw std::runtime_error("the configuration could not be written");
            written += static_cast<std::size_t>(n);
        }
    }
    ~InMemoryFile() { ::close(m_descriptor); }
    InMemoryFile(const InMemoryFile&) = delete;
    InMemoryFile& operator=(const InMemoryFile&) = delete;
    std::string Path() const { return "/proc/self/fd/" + std::to_string(m_descriptor); }

  private:
    int m_descriptor;
};

class PresagePredictor final : public WordPredictor {
  public:
    PresagePredictor(const PredictorSettings& settings, const std::string& dataFolder,
                     const std::string& wordListFolder)
        : m_learns(settings.Learn) {
        if (const auto list = WordListFile(settings.Language, wordListFolder))
            m_words = WordList::Read(*list);
        if (settings.Learn) PrepareLearnedFile(settings.LearnedFile);
        const Result<const PresageLibrary*> library = LoadLibrary();
        if (!library) throw std::runtime_error(library.Error().Reason);
        const InMemoryFile configuration(PresageConfiguration(settings, dataFolder));
        m_engine = std::make_unique<Engine>(**library, m_past, configuration.Path());
    }

    std::vector<std::string> Predict(std::string_view pastText, int count) override {
        m_past.Text = std::string(pastText);
        if (count != m_count) {
            m_engine->Config("Presage.Selector.SUGGESTIONS", std::to_string(count));
            m_count = count;
        }
        std::vector<std::string> words = m_engine->Predict();
        // Words the database has not seen: the list's, after every word the engine knows.
        const auto wanted = static_cast<std::size_t>(std::max(count, 0));
        if (words.size() < wanted)
            for (std::string& word :
                 m_words.Completions(PrefixOf(pastText), wanted - words.size(), words))
                words.push_back(std::move(word));
        return words;
    }

    void Learn(std::string_view text) override {
        if (m_learns) m_engine->Learn(std::string(text));
    }

  private:
    // Created for this user alone before the engine opens it.
    static void PrepareLearnedFile(const std::string& path) {
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (descriptor >= 0) {
            (void)::fchmod(descriptor, 0600);
            ::close(descriptor);
        }
    }

    bool m_learns;
    PastText m_past;
    WordList m_words;
    std::unique_ptr<Engine> m_engine;
    int m_count = -1;
};

}  // namespace

std::optional<std::string> PresageDatabase(const std::string& language,
                                           const std::string& dataFolder) {
    const std::string path = dataFolder + "database_" + language + ".db";
    if (IsFile(path)) return path;
    return std::nullopt;
}

std::string PresageConfiguration(const PredictorSettings& settings, const std::string& dataFolder) {
    const std::string database =
        PresageDatabase(settings.Language, dataFolder).value_or(dataFolder + "database_en.db");
    // The recency predictor puts a word typed in the last hundred words before the
    // database's guesses. Its weight halves every three or four words back (the engine's own
    // halves every word), so that the words of the paragraph, its subject and names the
    // database has never seen, stay among the first offered.
    std::string predictors = "QuovelNgramPredictor QuovelRecencyPredictor";
    if (settings.Learn)
        predictors = "QuovelNgramPredictor QuovelLearnedPredictor QuovelRecencyPredictor";
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
        "<Presage>\n"
        " <PredictorRegistry><LOGGER>ERROR</LOGGER>\n"
        "  <PREDICTORS>" +
        predictors +
        "</PREDICTORS>\n"
        " </PredictorRegistry>\n"
        " <ContextTracker><LOGGER>ERROR</LOGGER>\n"
        "  <SLIDING_WINDOW_SIZE>80</SLIDING_WINDOW_SIZE>\n"
        "  <LOWERCASE_MODE>yes</LOWERCASE_MODE>\n"
        "  <ONLINE_LEARNING>no</ONLINE_LEARNING>\n"
        " </ContextTracker>\n"
        " <Selector><LOGGER>ERROR</LOGGER>\n"
        "  <SUGGESTIONS>10</SUGGESTIONS>\n"
        "  <REPEAT_SUGGESTIONS>yes</REPEAT_SUGGESTIONS>\n"
        "  <GREEDY_SUGGESTION_THRESHOLD>0</GREEDY_SUGGESTION_THRESHOLD>\n"
        " </Selector>\n"
        " <PredictorActivator><LOGGER>ERROR</LOGGER>\n"
        "  <PREDICT_TIME>1000</PREDICT_TIME>\n"
        "  <MAX_PARTIAL_PREDICTION_SIZE>60</MAX_PARTIAL_PREDICTION_SIZE>\n"
        "  <COMBINATION_POLICY>Meritocracy</COMBINATION_POLICY>\n"
        " </PredictorActivator>\n"
        " <ProfileManager><LOGGER>ERROR</LOGGER><AUTOPERSIST>false</AUTOPERSIST></ProfileManager>\n"
        " <Predictors>\n"
        "  <QuovelNgramPredictor>\n"
        "   <PREDICTOR>SmoothedNgramPredictor</PREDICTOR><LOGGER>ERROR</LOGGER>\n"
        "   <DBFILENAME>" +
        Escaped(database) +
        "</DBFILENAME>\n"
        "   <DELTAS>0.01 0.1 0.89</DELTAS>\n"
        "   <LEARN>false</LEARN>\n"
        "   <DatabaseConnector><LOGGER>ERROR</LOGGER></DatabaseConnector>\n"
        "  </QuovelNgramPredictor>\n"
        "  <QuovelRecencyPredictor>\n"
        "   <PREDICTOR>RecencyPredictor</PREDICTOR><LOGGER>ERROR</LOGGER>\n"
        "   <LAMBDA>0.2</LAMBDA><N_0>1</N_0><CUTOFF_THRESHOLD>100</CUTOFF_THRESHOLD>\n"
        "  </QuovelRecencyPredictor>\n";
    if (settings.Learn)
        xml +=
            "  <QuovelLearnedPredictor>\n"
            "   <PREDICTOR>SmoothedNgramPredictor</PREDICTOR><LOGGER>ERROR</LOGGER>\n"
            "   <DBFILENAME>" +
            Escaped(settings.LearnedFile) +
            "</DBFILENAME>\n"
            "   <DELTAS>0.01 0.1 0.89</DELTAS>\n"
            "   <LEARN>true</LEARN>\n"
            "   <DatabaseConnector><LOGGER>ERROR</LOGGER></DatabaseConnector>\n"
            "  </QuovelLearnedPredictor>\n";
    xml +=
        " </Predictors>\n"
        "</Presage>\n";
    return xml;
}

Result<> PresageInstalled() {
    const Result<const PresageLibrary*> library = LoadLibrary();
    if (!library) return library.Error();
    return {};
}

std::unique_ptr<WordPredictor> OpenPresagePredictor(const PredictorSettings& settings,
                                                    const std::string& dataFolder,
                                                    const std::string& wordListFolder) {
    return std::make_unique<PresagePredictor>(settings, dataFolder, wordListFolder);
}

}  // namespace quovel
