#include "platform/posix/posix_directory_lister.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace quovel {
namespace {

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Alphabetical whatever the case, and names that differ only in case in a fixed order.
bool Before(const std::string& a, const std::string& b) {
    const auto lower = [](char x, char y) { return AsciiLower(x) < AsciiLower(y); };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), lower)) return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), lower)) return false;
    return a < b;
}

std::string Join(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The visible entries of a folder whose target passes the test.
template <class Keep>
std::vector<std::string> Entries(const std::string& path, Keep keep) {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(path.c_str()), ::closedir);
    if (!folder) return names;
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string name = entry->d_name;
        if (name.empty() || name.front() == '.') continue;
        struct stat target {};
        const std::string full = Join(path, name);
        if (::stat(full.c_str(), &target) != 0) continue;
        if (keep(full, name, target)) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), Before);
    return names;
}

}  // namespace

std::string PosixDirectoryLister::CurrentDirectory() {
    std::string buffer(4096, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) return buffer.c_str();
        if (errno != ERANGE || buffer.size() > (1u << 20)) return "/";
        buffer.resize(buffer.size() * 2);
    }
}

std::vector<std::string> PosixDirectoryLister::Folders(const std::string& path) {
    return Entries(path, [](const std::string&, const std::string&, const struct stat& target) {
        return S_ISDIR(target.st_mode);
    });
}

std::vector<std::string> PosixDirectoryLister::Programs(const std::string& path,
                                                        const std::string& pattern) {
    return Entries(path, [&pattern](const std::string& full, const std::string& name,
                                    const struct stat& target) {
        return S_ISREG(target.st_mode) && ::fnmatch(pattern.c_str(), name.c_str(), 0) == 0 &&
               ::access(full.c_str(), X_OK) == 0;
    });
}

}  // namespace quovel
