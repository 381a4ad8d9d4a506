#include "platform/posix/posix_files.h"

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

void SyncDirectory(const std::string& directory) {
    Descriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Valid()) (void)::fsync(fd.Get());
}

}  // namespace

bool PosixFileStore::Failed() {
    return Failed(errno);
}

bool PosixFileStore::Failed(int error) {
    m_lastFailure = std::strerror(error);
    return false;
}

bool PosixFileStore::Exists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

std::optional<std::string> PosixFileStore::Read(const std::string& path, std::size_t maxBytes) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd.Valid()) {
        Failed();
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(fd.Get(), &status) != 0) {
        Failed();
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        Failed(S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
        return std::nullopt;
    }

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
        if (got < 0) {
            Failed();
            return std::nullopt;
        }
        contents.resize(before + static_cast<std::size_t>(got));
        if (got == 0) break;
    }
    return contents;
}

bool PosixFileStore::WriteAtomically(const std::string& path, std::string_view bytes) {
    const std::string target = ThroughLinks(path);
    const std::string directory = DirectoryOf(target);
    std::string pattern = directory + "/." + NameOf(target) + ".XXXXXX";
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');

    Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd.Valid()) return Failed();
    // A new file is private to the user; an existing one keeps the mode it was given.
    struct stat old {};
    bool written = true;
    int error = 0;
    const auto step = [&](bool ok) {
        if (!ok && error == 0) error = errno;
        written = written && ok;
    };
    if (::stat(target.c_str(), &old) == 0) step(::fchmod(fd.Get(), old.st_mode & 07777) == 0);
    if (written) step(WriteAll(fd.Get(), bytes));
    if (written) step(::fsync(fd.Get()) == 0);
    step(fd.Close());
    if (written) step(::rename(temporary.data(), target.c_str()) == 0);
    if (written) {
        SyncDirectory(directory);
        return true;
    }
    ::unlink(temporary.data());
    return Failed(error != 0 ? error : EIO);
}

bool PosixFileStore::Delete(const std::string& path) {
    return ::unlink(path.c_str()) == 0 || Failed();
}

bool PosixFileStore::Rename(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return Failed();
    SyncDirectory(DirectoryOf(to));
    return true;
}

}  // namespace quovel
