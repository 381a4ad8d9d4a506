#include "platform/posix/data_directories.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

// The build passes its configured places in; a build that does not knows none of them.
#ifndef QUOVEL_INSTALLED_RELATIVE_TO_PROGRAM
#define QUOVEL_INSTALLED_RELATIVE_TO_PROGRAM ""
#endif
#ifndef QUOVEL_INSTALLED_DATA_DIR
#define QUOVEL_INSTALLED_DATA_DIR ""
#endif
#ifndef QUOVEL_BUILD_DIR
#define QUOVEL_BUILD_DIR ""
#endif
#ifndef QUOVEL_SOURCE_DATA_DIR
#define QUOVEL_SOURCE_DATA_DIR ""
#endif

namespace quovel {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProgramDirectory = "quovel";
constexpr const char* kDefaultSystemDataDirectories = "/usr/local/share/:/usr/share/";

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

bool IsAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

// One spelling per directory, so that a directory reached two ways is listed once.
std::string AsDirectory(const std::string& path) {
    std::string normal = fs::path(path).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    if (normal != "/") normal += '/';
    return normal;
}

void Add(std::vector<std::string>& directories, const std::string& path) {
    if (!IsAbsolute(path)) return;
    const std::string directory = AsDirectory(path);
    if (std::find(directories.begin(), directories.end(), directory) == directories.end())
        directories.push_back(directory);
}

std::string UserDataHome() {
    const std::string dataHome = Variable("XDG_DATA_HOME");
    if (IsAbsolute(dataHome)) return dataHome;
    const std::string home = Variable("HOME");
    if (IsAbsolute(home)) return home + "/.local/share";
    return "";
}

std::string RunningProgramDirectory() {
    std::error_code error;
    const fs::path binary = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : binary.parent_path().string();
}

bool SameDirectory(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    std::error_code error;
    return fs::equivalent(a, b, error) && !error;
}

}  // namespace

DataSearchPlaces BuiltInDataSearchPlaces() {
    return {
        .ProgramDirectory = RunningProgramDirectory(),
        .InstalledRelativeToProgram = QUOVEL_INSTALLED_RELATIVE_TO_PROGRAM,
        .InstalledDataDirectory = QUOVEL_INSTALLED_DATA_DIR,
        .BuildDirectory = QUOVEL_BUILD_DIR,
        .SourceDataDirectory = QUOVEL_SOURCE_DATA_DIR,
    };
}

std::vector<std::string> DataDirectories(const DataSearchPlaces& places) {
    std::vector<std::string> directories;
    if (const std::string dataHome = UserDataHome(); !dataHome.empty())
        Add(directories, dataHome + "/" + kProgramDirectory);

    std::string systemDirectories = Variable("XDG_DATA_DIRS");
    if (systemDirectories.empty()) systemDirectories = kDefaultSystemDataDirectories;
    for (std::size_t start = 0; start <= systemDirectories.size();) {
        std::size_t end = systemDirectories.find(':', start);
        if (end == std::string::npos) end = systemDirectories.size();
        const std::string entry = systemDirectories.substr(start, end - start);
        if (IsAbsolute(entry)) Add(directories, entry + "/" + kProgramDirectory);
        start = end + 1;
    }

    if (IsAbsolute(places.ProgramDirectory) && !places.InstalledRelativeToProgram.empty())
        Add(directories, places.ProgramDirectory + "/" + places.InstalledRelativeToProgram);
    Add(directories, places.InstalledDataDirectory);
    if (SameDirectory(places.ProgramDirectory, places.BuildDirectory))
        Add(directories, places.SourceDataDirectory);
    return directories;
}

std::optional<std::string> FindDataFile(const std::vector<std::string>& directories,
                                        std::string_view name) {
    for (const std::string& directory : directories) {
        const std::string path = directory + std::string(name);
        std::error_code error;
        if (fs::is_regular_file(path, error)) return path;
    }
    return std::nullopt;
}

}  // namespace quovel
