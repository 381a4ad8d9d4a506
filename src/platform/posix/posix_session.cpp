#include "platform/posix/posix_session.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/posix/data_directories.h"
#include "platform/posix/posix_files.h"

namespace quovel {
namespace {

constexpr mode_t kPrivateDirectoryMode = 0700;
constexpr const char* kProgramDirectory = "quovel";
constexpr const char* kLockFileName = "quovel.lock";

// An XDG variable counts only when it holds an absolute path.
std::optional<std::string> AbsolutePathVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return std::nullopt;
    return std::string(value);
}

std::optional<std::string> HomeDirectory() {
    if (auto home = AbsolutePathVariable("HOME")) return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/')
        return std::nullopt;
    return std::string(found->pw_dir);
}

bool IsDirectory(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// mkdir -p: every missing directory of the path is created, private to the user.
bool MakeDirectories(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string parent = path.substr(0, slash);
        if (::mkdir(parent.c_str(), kPrivateDirectoryMode) != 0 && errno != EEXIST) return false;
    }
    if (::mkdir(path.c_str(), kPrivateDirectoryMode) != 0 && errno != EEXIST) return false;
    return IsDirectory(path);
}

// The program's directory under an XDG base directory, without the trailing separator.
std::optional<std::string> ProgramDirectoryPath(const char* variable, const char* underHome) {
    std::optional<std::string> base = AbsolutePathVariable(variable);
    if (!base) {
        const std::optional<std::string> home = HomeDirectory();
        if (!home) return std::nullopt;
        base = *home + underHome;
    }
    while (base->size() > 1 && base->back() == '/') base->pop_back();
    if (*base == "/") base->clear();
    return *base + "/" + kProgramDirectory;
}

// A directory that only this user can reach, for the lock when there is no runtime
// directory. One that someone else made, or a link planted in its place, is refused.
std::optional<std::string> PrivateDirectory(const std::string& root) {
    const std::string directory = root + "/quovel-" + std::to_string(::getuid());
    if (::mkdir(directory.c_str(), kPrivateDirectoryMode) != 0 && errno != EEXIST)
        return std::nullopt;
    struct stat status {};
    if (::lstat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::getuid() || (status.st_mode & 077) != 0)
        return std::nullopt;
    return directory;
}

int OpenLockFile(const std::string& directory) {
    const std::string path = directory + "/" + kLockFileName;
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

std::optional<std::string> SettingsDirectoryPath() {
    return ProgramDirectoryPath("XDG_CONFIG_HOME", "/.config");
}

enum class Lock { Won, Held, Unavailable };

Lock TryLock(int fd) {
    if (fd < 0) return Lock::Unavailable;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Lock::Won;
        if (errno != EINTR) return errno == EWOULDBLOCK ? Lock::Held : Lock::Unavailable;
    }
}

bool SameFile(int a, int b) {
    struct stat first {
    }, second{};
    return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

void Close(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

PosixSession::~PosixSession() {
    Close(m_sessionLock);
    Close(m_settingsLock);
}

bool PosixSession::AnotherInstanceRunning() {
    if (m_locked) return false;
    int session = -1;
    const std::optional<std::string> runtime = AbsolutePathVariable("XDG_RUNTIME_DIR");
    if (runtime && IsDirectory(*runtime)) session = OpenLockFile(*runtime);
    if (session < 0) {
        if (const std::optional<std::string> own = PrivateDirectory(m_privateRoot))
            session = OpenLockFile(*own);
    }
    int settings = -1;
    const std::optional<std::string> directory = SettingsDirectoryPath();
    if (directory && MakeDirectories(*directory)) settings = OpenLockFile(*directory);
    if (session >= 0 && settings >= 0 && SameFile(session, settings)) Close(settings);

    // Without any place for a lock the keyboard still runs: refusing would leave the user
    // with no keyboard at all.
    bool held = false;
    for (int* fd : {&session, &settings}) {
        const Lock lock = TryLock(*fd);
        held = held || lock == Lock::Held;
        if (lock == Lock::Unavailable) Close(*fd);
    }
    if (held) {
        Close(session);
        Close(settings);
        return true;
    }
    m_sessionLock = session;
    m_settingsLock = settings;
    if (settings >= 0) m_lockedSettings = *directory;
    m_locked = true;
    return false;
}

std::optional<std::string> PosixSession::SettingsDirectory() {
    const std::optional<std::string> directory = SettingsDirectoryPath();
    if (!directory || !MakeDirectories(*directory)) return std::nullopt;
    if (m_settingsLock >= 0 && *directory == m_lockedSettings) RemoveStaleTemporaries(*directory);
    return *directory + "/";
}

std::string PosixSession::DataDirectory() {
    if (const std::optional<std::string> directory =
            ProgramDirectoryPath("XDG_DATA_HOME", "/.local/share")) {
        // A directory that cannot be made is still the place to look: its files read as absent.
        (void)MakeDirectories(*directory);
        // What a killed save of the custom keyboard left, once this copy holds the lock:
        // no other copy can be writing there then.
        if (m_locked && !m_dataCleaned) {
            m_dataCleaned = true;
            RemoveStaleTemporaries(*directory);
        }
        return *directory + "/";
    }
    if (const std::optional<std::string> own = PrivateDirectory(m_privateRoot)) return *own + "/";
    return "";
}

std::optional<std::string> PosixSession::FindDataFile(std::string_view name) {
    return quovel::FindDataFile(DataDirectories(BuiltInDataSearchPlaces()), name);
}

}  // namespace quovel
