#pragma once
// A language's list of plain words (Debian's /usr/share/dict lists), for the words the
// n-gram database has never seen: once a word's first letters match too few of the
// database's words, the list's words with those letters fill the rest of the answer.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quovel {

// The folder of the system's word lists.
inline constexpr const char* kWordListFolder = "/usr/share/dict/";

// The word list of a language in folder; nullopt when none is installed for it.
std::optional<std::string> WordListFile(const std::string& language, const std::string& folder);

class WordList {
  public:
    WordList() = default;
    // The words of text, one a line. Names (a capital first) and possessives ("'s") are
    // left out: the former the row cannot show in their case, the latter follow from the
    // word itself.
    explicit WordList(std::string_view text);

    // Reads the file; an empty list when it cannot be read.
    static WordList Read(const std::string& path);

    // The words that begin with prefix and are longer than it, the shorter first (in the
    // list's order among the same length), at most count, leaving out those in already.
    std::vector<std::string> Completions(std::string_view prefix, std::size_t count,
                                         const std::vector<std::string>& already) const;

    std::size_t Size() const { return m_words.size(); }

  private:
    std::vector<std::string> m_words;  // sorted, without repeats
};

}  // namespace quovel
