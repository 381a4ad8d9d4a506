#include "platform/posix/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace quovel {
namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
// The temporary file of a write: hidden, the file's own name, a dot and six random letters
// or digits (mkstemp's).
constexpr std::size_t kTemporarySuffix = 6;

class Descriptor {
  public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    // Closes now; false when the close reported an error (data may not have reached the disk).
    bool Close() {
        if (m_fd < 0) return true;
        const int result = ::close(m_fd);
        m_fd = -1;
        return result == 0;
    }

  private:
    int m_fd;
};

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A settings file kept elsewhere through a symbolic link stays a link to the new contents.
std::string ThroughLinks(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                         &std::free);
    return resolved ? std::string(resolved.get()) : path;
}

std::string TemporaryPattern(const std::string& directory, const std::string& name) {
    return directory + "/." + name + "." + std::string(kTemporarySuffix, 'X');
}

bool IsTemporaryName(std::string_view name) {
    if (name.size() < 3 + kTemporarySuffix || name.front() != '.') return false;
    const std::size_t dot = name.size() - kTemporarySuffix - 1;
    if (name[dot] != '.' || dot < 2) return false;
    for (const char c : name.substr(dot + 1)) {
        const bool letterOrDigit =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit) return false;
    }
    return true;
}

void SyncDirectory(const std::string& directory) {
    Descriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Valid()) (void)::fsync(fd.Get());
}

// The platform's description of the error, as the failure's reason.
Failure Failed(int error = errno) {
    return Failure{std::strerror(error)};
}

}  // namespace

bool PosixFileStore::Exists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

Result<std::string> PosixFileStore::Read(const std::string& path, std::size_t maxBytes) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd.Valid()) return Failed();
    struct stat status {};
    if (::fstat(fd.Get(), &status) != 0) return Failed();
    if (!S_ISREG(status.st_mode)) return Failed(S_ISDIR(status.st_mode) ? EISDIR : EINVAL);

    std::string contents;
    while (contents.size() < maxBytes) {
        const std::size_t chunk = std::min(kReadChunk, maxBytes - contents.size());
        const std::size_t before = contents.size();
        contents.resize(before + chunk);
        const ssize_t got = ::read(fd.Get(), contents.data() + before, chunk);
        if (got < 0 && errno == EINTR) {
            contents.resize(before);
            continue;
        }
        if (got < 0) return Failed();
        contents.resize(before + static_cast<std::size_t>(got));
        if (got == 0) break;
    }
    return contents;
}

Result<> PosixFileStore::WriteAtomically(const std::string& path, std::string_view bytes) {
    const std::string target = ThroughLinks(path);
    // Only a regular file is ever replaced: renaming over a device, a pipe or a socket that
    // the path names (or links to) would put a text file in the place of a system object.
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) return Failed(EEXIST);

    const std::string directory = DirectoryOf(target);
    std::string pattern = TemporaryPattern(directory, NameOf(target));
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');

    Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd.Valid()) return Failed();
    // A new file is private to the user; an existing one keeps the mode it was given, but
    // its owner can always read and write it: a file nobody may read would come back as
    // unreadable at every start.
    bool written = true;
    int error = 0;
    const auto step = [&](bool ok) {
        if (!ok && error == 0) error = errno;
        written = written && ok;
    };
    if (exists) step(::fchmod(fd.Get(), (old.st_mode & 07777) | S_IRUSR | S_IWUSR) == 0);
    if (written) step(WriteAll(fd.Get(), bytes));
    if (written) step(::fsync(fd.Get()) == 0);
    step(fd.Close());
    if (written) step(::rename(temporary.data(), target.c_str()) == 0);
    if (written) {
        SyncDirectory(directory);
        return {};
    }
    ::unlink(temporary.data());
    return Failed(error != 0 ? error : EIO);
}

Result<> PosixFileStore::Delete(const std::string& path) {
    if (::unlink(path.c_str()) != 0) return Failed();
    return {};
}

Result<> PosixFileStore::Rename(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return Failed();
    SyncDirectory(DirectoryOf(to));
    return {};
}

void RemoveStaleTemporaries(const std::string& directory) {
    struct Closer {
        void operator()(DIR* d) const { ::closedir(d); }
    };
    const std::unique_ptr<DIR, Closer> listing(::opendir(directory.c_str()));
    if (!listing) return;
    const int fd = ::dirfd(listing.get());
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(listing.get())) {
        if (!IsTemporaryName(entry->d_name)) continue;
        struct stat status {};
        // Never through a link, and only the user's own files.
        if (::fstatat(fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && status.st_uid == ::geteuid())
            stale.emplace_back(entry->d_name);
    }
    for (const std::string& name : stale) (void)::unlinkat(fd, name.c_str(), 0);
}

}  // namespace quovel
