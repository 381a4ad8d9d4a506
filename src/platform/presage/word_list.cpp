#include "platform/presage/word_list.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace quovel {
namespace {

bool IsPlainWord(std::string_view word) {
    if (word.empty()) return false;
    if (word.size() >= 2 && word.substr(word.size() - 2) == "'s") return false;
    for (char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        const bool letter = (c >= 'a' && c <= 'z') || byte >= 0x80 || c == '\'' || c == '-';
        if (!letter) return false;
    }
    return true;
}

bool IsFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::optional<std::string> WordListFile(const std::string& language, const std::string& folder) {
    std::vector<const char*> names;
    if (language == "en") names = {"american-english", "british-english"};
    if (language == "es") names = {"spanish"};
    if (language == "it") names = {"italian"};
    for (const char* name : names)
        if (IsFile(folder + name)) return folder + name;
    return std::nullopt;
}

WordList::WordList(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view word = text.substr(start, end - start);
        if (!word.empty() && word.back() == '\r') word.remove_suffix(1);
        if (IsPlainWord(word)) m_words.emplace_back(word);
        start = end + 1;
    }
    std::sort(m_words.begin(), m_words.end());
    m_words.erase(std::unique(m_words.begin(), m_words.end()), m_words.end());
}

WordList WordList::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::stringstream whole;
    whole << in.rdbuf();
    return WordList(whole.str());
}

std::vector<std::string> WordList::Completions(std::string_view prefix, std::size_t count,
                                               const std::vector<std::string>& already) const {
    std::vector<std::string> found;
    if (prefix.empty()) return found;
    // A list has no counts: the shorter word is taken for the commoner one. A short prefix
    // of a long list is cut at enough words to choose from.
    constexpr std::size_t kLongestScan = 4096;
    auto it =
        std::lower_bound(m_words.begin(), m_words.end(), prefix,
                         [](const std::string& word, std::string_view p) { return word < p; });
    for (; it != m_words.end() && found.size() < kLongestScan; ++it) {
        if (it->compare(0, prefix.size(), prefix) != 0) break;
        if (it->size() <= prefix.size()) continue;
        if (std::find(already.begin(), already.end(), *it) != already.end()) continue;
        found.push_back(*it);
    }
    std::stable_sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
        return a.size() < b.size();
    });
    if (found.size() > count) found.resize(count);
    return found;
}

}  // namespace quovel
