#pragma once
// The program's text files as the tests write and read them: lines ending in CR LF.

#include <string>
#include <vector>

namespace quovel::testing {

// The lines joined, each followed by end.
inline std::string Lines(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

// The lines of a text, each ended by CR LF; what follows the last CR LF is no line.
inline std::vector<std::string> FileLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

}  // namespace quovel::testing
