// The POSIX services on a real file system: atomic writes that keep the old file on any
// failure, bounded reads that never wait, the XDG directories and the single-instance lock.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/posix/posix_files.h"
#include "platform/posix/posix_session.h"
#include "platform/posix/system_clock.h"
#include "posix_test_support.h"

namespace quovel {
namespace {

namespace fs = std::filesystem;
using testing::ScopedVariable;
using testing::TemporaryDirectory;

// No test may touch the user's own files: every test process starts with its home and XDG
// directories in a private place, which a test may point elsewhere for itself.
class PrivateDirectories : public ::testing::Environment {
  public:
    void SetUp() override {
        m_root = std::make_unique<TemporaryDirectory>();
        ::setenv("HOME", (*m_root / "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (*m_root / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (*m_root / "data").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", m_root->Path().c_str(), 1);
    }
    void TearDown() override { m_root.reset(); }

  private:
    std::unique_ptr<TemporaryDirectory> m_root;
};
[[maybe_unused]] ::testing::Environment* const kPrivateDirectories =
    ::testing::AddGlobalTestEnvironment(new PrivateDirectories);

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::set<std::string> Names(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

mode_t ModeOf(const std::string& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

TEST(PosixFileStore, WriteReplacesTheFileAndLeavesNoTemporaryBehind) {
    TemporaryDirectory dir;
    PosixFileStore files;
    const std::string path = dir / "QUOVEL32.INI";

    ASSERT_TRUE(files.WriteAtomically(path, "first\r\n"));
    ASSERT_TRUE(files.WriteAtomically(path, std::string("second\0\r\n", 9)));

    EXPECT_EQ(Contents(path), std::string("second\0\r\n", 9));
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"QUOVEL32.INI"});
    EXPECT_EQ(ModeOf(path), 0600u);  // a new file is private to the user
}

TEST(PosixFileStore, WriteKeepsTheModeOfAnExistingFileAndWritesThroughALink) {
    TemporaryDirectory dir;
    PosixFileStore files;
    ::mkdir((dir / "dotfiles").c_str(), 0700);
    const std::string real = dir / "dotfiles/QUOVEL32.INI";
    Put(real, "old");
    ::chmod(real.c_str(), 0640);
    const std::string link = dir / "QUOVEL32.INI";
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);

    ASSERT_TRUE(files.WriteAtomically(link, "new"));

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Contents(real), "new");
    EXPECT_EQ(ModeOf(real), 0640u);
}

// What stands at the settings path, or at the end of a link from it, and is no regular
// file: a save must fail and leave it as it is, never rename a text file over it.
TEST(PosixFileStore, ASaveRefusesToReplaceWhatIsNotARegularFile) {
    struct Case {
        const char* what;
        mode_t type;
        bool throughLink;
    };
    const Case cases[] = {
        {.what = "pipe", .type = S_IFIFO, .throughLink = false},
        {.what = "link to a pipe", .type = S_IFIFO, .throughLink = true},
        {.what = "link to a socket", .type = S_IFSOCK, .throughLink = true},
        {.what = "socket", .type = S_IFSOCK, .throughLink = false},
        {.what = "link to a character device", .type = S_IFCHR, .throughLink = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryDirectory dir;
        const std::string object = dir / "object";
        if (c.type == S_IFIFO) {
            ASSERT_EQ(::mkfifo(object.c_str(), 0600), 0);
        } else if (c.type == S_IFSOCK) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            ASSERT_LT(object.size(), sizeof address.sun_path);
            object.copy(address.sun_path, object.size());
            ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
            ::close(fd);
        } else if (::mknod(object.c_str(), S_IFCHR | 0600, ::makedev(1, 3)) != 0) {
            // Making a device takes privileges; the other cases cover the rule.
            continue;
        }
        std::string path = object;
        if (c.throughLink) {
            path = dir / "QUOVEL32.INI";
            ASSERT_EQ(::symlink(object.c_str(), path.c_str()), 0);
        }

        PosixFileStore files;
        EXPECT_FALSE(files.WriteAtomically(path, "0\r\n-1\r\n"));

        struct stat status {};
        ASSERT_EQ(::lstat(object.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & S_IFMT, c.type) << "the object was replaced";
        if (c.throughLink) {
            EXPECT_TRUE(fs::is_symlink(path));
        }
        EXPECT_EQ(Names(dir.Path()).size(), c.throughLink ? 2u : 1u) << "a temporary was left";
    }
}

TEST(PosixFileStore, ASavedFileIsAlwaysReadableAndWritableByItsOwner) {
    struct Case {
        mode_t before, after;
    };
    const Case cases[] = {
        {.before = 0000, .after = 0600}, {.before = 0400, .after = 0600},
        {.before = 0444, .after = 0644}, {.before = 0640, .after = 0640},
        {.before = 0200, .after = 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        TemporaryDirectory dir;
        const std::string path = dir / "QUOVEL32.INI";
        Put(path, "old");
        ASSERT_EQ(::chmod(path.c_str(), c.before), 0);
        PosixFileStore files;
        ASSERT_TRUE(files.WriteAtomically(path, "new"));
        EXPECT_EQ(ModeOf(path), c.after);
        EXPECT_EQ(Contents(path), "new");
    }
}

// A disk that fills up in the middle of the write: the file-size limit makes the write
// fail part way, as a full disk does. Run in a child so the limit stays there.
TEST(PosixFileStore, AWriteThatRunsOutOfSpaceKeepsTheOldFile) {
    TemporaryDirectory dir;
    const std::string path = dir / "QUOVEL32.INI";
    const std::string old = "0\r\n-1\r\n0\r\n1035\r\n3705\r\n1530\r\n7680\r\n";
    Put(path, old);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        PosixFileStore files;
        ::_exit(files.WriteAtomically(path, std::string(4096, '9')) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write must report its failure";
    EXPECT_EQ(Contents(path), old);
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"QUOVEL32.INI"});
}

TEST(PosixFileStore, AWriteThatCannotBeRenamedOrCreatedFailsCleanly) {
    TemporaryDirectory dir;
    PosixFileStore files;
    // Something that is not a file stands where the file should go: the rename fails.
    const std::string blocked = dir / "QUOVEL32.INI";
    ::mkdir(blocked.c_str(), 0700);
    Put(blocked + "/keep", "x");
    EXPECT_FALSE(files.WriteAtomically(blocked, "data"));
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"QUOVEL32.INI"});
    EXPECT_EQ(Contents(blocked + "/keep"), "x");
    // The directory vanished.
    EXPECT_FALSE(files.WriteAtomically(dir / "gone/QUOVEL32.INI", "data"));
    EXPECT_FALSE(fs::exists(dir / "gone"));
}

TEST(PosixFileStore, ReadIsBoundedAndNeverWaits) {
    TemporaryDirectory dir;
    PosixFileStore files;
    const std::string path = dir / "big";
    Put(path, std::string(300000, 'a') + "end");
    const std::string empty = dir / "empty";
    Put(empty, "");
    const std::string pipe = dir / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    // What was read, nullopt for a failure.
    const auto read = [&files](const std::string& file, std::size_t most) {
        Result<std::string> bytes = files.Read(file, most);
        return bytes ? std::optional<std::string>(std::move(*bytes)) : std::nullopt;
    };
    EXPECT_EQ(read(path, 10), std::string(10, 'a'));
    EXPECT_EQ(read(path, 1 << 20)->size(), 300003u);
    EXPECT_EQ(read(empty, 100), std::string());
    EXPECT_EQ(read(dir / "missing", 100), std::nullopt);
    EXPECT_EQ(read(dir.Path(), 100), std::nullopt);
    EXPECT_EQ(read(pipe, 100), std::nullopt);  // no writer: it must not wait for one
    EXPECT_EQ(files.Read(dir / "missing", 100).Error().Reason, "No such file or directory");
    EXPECT_TRUE(files.Exists(path));
    EXPECT_FALSE(files.Exists(dir / "missing"));
    EXPECT_TRUE(files.Delete(path));
    EXPECT_FALSE(files.Exists(path));
    EXPECT_FALSE(files.Delete(path));
}

TEST(PosixSession, DirectoriesFollowTheXdgVariablesAndAreCreated) {
    TemporaryDirectory dir;
    ScopedVariable config("XDG_CONFIG_HOME", dir / "config/deeper");
    ScopedVariable data("XDG_DATA_HOME", dir / "data/");
    PosixSession session;

    EXPECT_EQ(session.SettingsDirectory(), dir / "config/deeper/quovel/");
    EXPECT_EQ(session.DataDirectory(), dir / "data/quovel/");
    EXPECT_TRUE(fs::is_directory(dir / "config/deeper/quovel"));
    EXPECT_TRUE(fs::is_directory(dir / "data/quovel"));
    EXPECT_EQ(ModeOf(dir / "config/deeper/quovel"), 0700u);
}

TEST(PosixSession, DirectoriesDefaultUnderTheHomeDirectory) {
    TemporaryDirectory dir;
    ScopedVariable home("HOME", dir.Path());
    ScopedVariable config("XDG_CONFIG_HOME", std::nullopt);
    ScopedVariable data("XDG_DATA_HOME", "relative/paths/are/ignored");
    PosixSession session;

    EXPECT_EQ(session.SettingsDirectory(), dir / ".config/quovel/");
    EXPECT_EQ(session.DataDirectory(), dir / ".local/share/quovel/");
    EXPECT_TRUE(fs::is_directory(dir / ".local/share/quovel"));
}

TEST(PosixSession, ASettingsDirectoryThatCannotBeMadeIsNone) {
    TemporaryDirectory dir;
    Put(dir / "file", "");
    ScopedVariable config("XDG_CONFIG_HOME", dir / "file");
    PosixSession session;
    EXPECT_EQ(session.SettingsDirectory(), std::nullopt);
}

// A child process that is killed when the test ends, however it ends.
class KilledAtEnd {
  public:
    explicit KilledAtEnd(pid_t child) : m_child(child) {}
    ~KilledAtEnd() { Kill(); }
    KilledAtEnd(const KilledAtEnd&) = delete;
    KilledAtEnd& operator=(const KilledAtEnd&) = delete;
    void Kill() {
        if (m_child <= 0) return;
        ::kill(m_child, SIGKILL);
        int status = 0;
        ::waitpid(m_child, &status, 0);
        m_child = -1;
    }

  private:
    pid_t m_child;
};

// The lock is taken by a child that then stays; the parent is the second copy.
TEST(PosixSession, TheLockIsRefusedWhileHeldAndFreeOnceTheHolderIsKilled) {
    TemporaryDirectory dir;
    ScopedVariable runtime("XDG_RUNTIME_DIR", dir.Path());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PosixSession first;
        const char won = first.AnotherInstanceRunning() ? 'n' : 'y';
        (void)::write(ready[1], &won, 1);
        for (;;) ::pause();
    }
    KilledAtEnd holder(child);
    ::close(ready[1]);
    char won = 0;
    ASSERT_EQ(::read(ready[0], &won, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(won, 'y');

    PosixSession second;
    EXPECT_TRUE(second.AnotherInstanceRunning());
    EXPECT_TRUE(second.AnotherInstanceRunning());

    holder.Kill();

    EXPECT_FALSE(second.AnotherInstanceRunning());
    EXPECT_FALSE(second.AnotherInstanceRunning());  // the winner keeps it
    PosixSession third;
    EXPECT_TRUE(third.AnotherInstanceRunning());
    EXPECT_TRUE(fs::exists(dir / "quovel.lock"));
}

// Starts a child that takes the lock as a first copy does, in the environment the test has
// set, and keeps it until it is killed.
pid_t FirstCopyInAChild() {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        PosixSession first;
        const char won = first.AnotherInstanceRunning() ? 'n' : 'y';
        (void)!::write(ready[1], &won, 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char won = 0;
    const bool told = ::read(ready[0], &won, 1) == 1;
    ::close(ready[0]);
    if (child > 0 && (!told || won != 'y')) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

// Two copies with the same settings file would overwrite each other's settings, however
// their runtime directories differ.
TEST(PosixSession, TheLockGuardsTheSettingsWhateverTheRuntimeDirectory) {
    TemporaryDirectory dir;
    ::mkdir((dir / "first-runtime").c_str(), 0700);
    ::mkdir((dir / "second-runtime").c_str(), 0700);
    ScopedVariable config("XDG_CONFIG_HOME", dir / "config");
    std::optional<ScopedVariable> runtime;
    runtime.emplace("XDG_RUNTIME_DIR", dir / "first-runtime");
    const pid_t child = FirstCopyInAChild();
    ASSERT_GT(child, 0);
    KilledAtEnd holder(child);
    runtime.reset();
    runtime.emplace("XDG_RUNTIME_DIR", dir / "second-runtime");

    PosixSession second;
    EXPECT_TRUE(second.AnotherInstanceRunning());

    // A copy with settings of its own runs beside it.
    ScopedVariable ownConfig("XDG_CONFIG_HOME", dir / "own-config");
    PosixSession own;
    EXPECT_FALSE(own.AnotherInstanceRunning());
}

// A runtime directory that is the settings directory holds one lock file, not two that
// would stop the copy that takes them both.
TEST(PosixSession, ARuntimeDirectoryThatIsTheSettingsDirectoryHoldsOneLock) {
    TemporaryDirectory dir;
    ::mkdir((dir / "quovel").c_str(), 0700);
    ScopedVariable config("XDG_CONFIG_HOME", dir.Path());
    ScopedVariable runtime("XDG_RUNTIME_DIR", dir / "quovel");
    PosixSession first;
    EXPECT_FALSE(first.AnotherInstanceRunning());
    PosixSession second;
    EXPECT_TRUE(second.AnotherInstanceRunning());
}

// A save killed between making its temporary file and renaming it leaves the file behind;
// the next start removes it, and only it.
TEST(PosixSession, AStartRemovesWhatAKilledSaveLeftAndNothingElse) {
    TemporaryDirectory dir;
    ScopedVariable config("XDG_CONFIG_HOME", dir.Path());
    const std::string settings = dir / "quovel";
    ASSERT_EQ(::mkdir(settings.c_str(), 0700), 0);
    const std::string path = settings + "/QUOVEL32.INI";
    Put(path, "old");
    // The file-size limit kills the saving process in the middle of the write.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit noCore{0, 0}, limit{16, 16};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        PosixFileStore files;
        (void)files.WriteAtomically(path, std::string(4096, '9'));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
    ASSERT_EQ(Names(settings).size(), 2u) << "the killed save left its temporary file";

    // The user's own files stay, hidden or not, and so does what is no file.
    std::set<std::string> kept = {
        "QUOVEL32.INI", ".QUOVEL32.INI.notes", ".QUOVEL32.INI.ab3", "notes.txt",
        ".hidden",      ".folder.abc123",      ".link.abc123"};
    for (const char* name : {".QUOVEL32.INI.notes", ".QUOVEL32.INI.ab3", "notes.txt", ".hidden"})
        Put(settings + "/" + name, "mine");
    ::mkdir((settings + "/.folder.abc123").c_str(), 0700);
    ::symlink(path.c_str(), (settings + "/.link.abc123").c_str());

    PosixSession first;
    ASSERT_FALSE(first.AnotherInstanceRunning());
    kept.insert("quovel.lock");
    // A refused copy removes nothing: the copy that holds the lock may be saving.
    PosixSession refused;
    ASSERT_TRUE(refused.AnotherInstanceRunning());
    ASSERT_EQ(refused.SettingsDirectory(), settings + "/");
    EXPECT_EQ(Names(settings).size(), kept.size() + 1);

    ASSERT_EQ(first.SettingsDirectory(), settings + "/");
    EXPECT_EQ(Names(settings), kept);
    EXPECT_EQ(Contents(path), "old");
}

// The same for the custom keyboard's file in the data directory.
TEST(PosixSession, AStartRemovesWhatAKilledSaveLeftInTheDataDirectoryOnlyWhileLocked) {
    TemporaryDirectory dir;
    ScopedVariable config("XDG_CONFIG_HOME", dir / "config");
    ScopedVariable data("XDG_DATA_HOME", dir / "data");
    ScopedVariable runtime("XDG_RUNTIME_DIR", dir / "missing");
    const std::string folder = dir / "data/quovel";
    ASSERT_EQ(::mkdir((dir / "data").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string leftOver = folder + "/.CUSTOMQV.DAT.Ab12Cd";
    for (const std::string& name : {std::string("CUSTOMQV.DAT"), std::string(".notes.txt")})
        Put(folder + "/" + name, "mine");
    Put(leftOver, "half a keyboard");
    const std::set<std::string> kept = {"CUSTOMQV.DAT", ".notes.txt"};

    PosixSession unlocked(dir.Path());
    ASSERT_EQ(unlocked.DataDirectory(), folder + "/");
    EXPECT_EQ(Names(folder).size(), kept.size() + 1) << "removed without holding the lock";

    PosixSession first(dir.Path());
    ASSERT_FALSE(first.AnotherInstanceRunning());
    PosixSession refused(dir.Path());
    ASSERT_TRUE(refused.AnotherInstanceRunning());
    ASSERT_EQ(refused.DataDirectory(), folder + "/");
    EXPECT_EQ(Names(folder).size(), kept.size() + 1) << "a refused copy removes nothing";

    ASSERT_EQ(first.DataDirectory(), folder + "/");
    EXPECT_EQ(Names(folder), kept);
}

bool LockDescriptorClosesOnExec() {
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const fs::path target = fs::read_symlink(entry.path(), error);
        if (error || target.filename() != "quovel.lock") continue;
        const int fd = std::stoi(entry.path().filename().string());
        return (::fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0;
    }
    return false;
}

TEST(PosixSession, WithoutARuntimeDirectoryTheLockGoesIntoAPrivateDirectory) {
    TemporaryDirectory root;
    ScopedVariable runtime("XDG_RUNTIME_DIR", root / "missing");
    const std::string own = root / ("quovel-" + std::to_string(::getuid()));
    {
        PosixSession first(root.Path());
        EXPECT_FALSE(first.AnotherInstanceRunning());
        EXPECT_TRUE(fs::exists(own + "/quovel.lock"));
        EXPECT_EQ(ModeOf(own), 0700u);
        // Programs the keyboard starts must not inherit the lock and keep it.
        EXPECT_TRUE(LockDescriptorClosesOnExec());
        PosixSession second(root.Path());
        EXPECT_TRUE(second.AnotherInstanceRunning());
    }
    PosixSession afterTheFirstEnded(root.Path());
    EXPECT_FALSE(afterTheFirstEnded.AnotherInstanceRunning());
}

TEST(PosixSession, APlantedLinkOrAnOpenDirectoryIsNotUsedForTheLock) {
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "link" : "open directory");
        TemporaryDirectory root;
        ScopedVariable runtime("XDG_RUNTIME_DIR", std::nullopt);
        const std::string own = root / ("quovel-" + std::to_string(::getuid()));
        const std::string elsewhere = root / "elsewhere";
        ::mkdir(elsewhere.c_str(), 0777);
        if (link) {
            ASSERT_EQ(::symlink(elsewhere.c_str(), own.c_str()), 0);
        } else {
            ASSERT_EQ(::mkdir(own.c_str(), 0700), 0);
            ::chmod(own.c_str(), 0777);
        }

        PosixSession session(root.Path());
        EXPECT_FALSE(session.AnotherInstanceRunning());  // runs, but without a lock there
        EXPECT_FALSE(fs::exists(elsewhere + "/quovel.lock"));
        EXPECT_FALSE(fs::exists(own + "/quovel.lock"));
    }
}

TEST(SystemClock, CountsSecondsSinceLocalMidnight) {
    SystemClock clock;
    const double now = clock.SecondsSinceMidnight();
    EXPECT_GE(now, 0);
    EXPECT_LT(now, 86401);
    const time_t seconds = ::time(nullptr);
    tm local{};
    ::localtime_r(&seconds, &local);
    const double expected = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
    const double apart = std::fmod(now - expected + 86400, 86400);
    EXPECT_LT(std::min(apart, 86400 - apart), 2.0);
}

// A timer signal every 2 ms while the pause lasts; its handler does nothing, so only a
// pause that gives up on EINTR ends early.
class FrequentSignals {
  public:
    FrequentSignals() {
        struct sigaction action {};
        action.sa_handler = [](int) {};
        ::sigemptyset(&action.sa_mask);
        ::sigaction(SIGALRM, &action, &m_old);
        const itimerval every{{0, 2000}, {0, 2000}};
        ::setitimer(ITIMER_REAL, &every, nullptr);
    }
    ~FrequentSignals() {
        const itimerval off{};
        ::setitimer(ITIMER_REAL, &off, nullptr);
        ::sigaction(SIGALRM, &m_old, nullptr);
    }
    FrequentSignals(const FrequentSignals&) = delete;
    FrequentSignals& operator=(const FrequentSignals&) = delete;

  private:
    struct sigaction m_old {};
};

TEST(SystemClock, APauseLastsAtLeastItsTimeThroughSignals) {
    using std::chrono::milliseconds;
    using std::chrono::steady_clock;
    SystemClock clock;
    const auto paused = [&](int ms) {
        const auto start = steady_clock::now();
        clock.Pause(ms);
        return std::chrono::duration_cast<milliseconds>(steady_clock::now() - start);
    };
    FrequentSignals signals;
    EXPECT_GE(paused(60), milliseconds(60));
    // Nearly a second: the deadline's nanoseconds run over into the next second.
    EXPECT_GE(paused(999), milliseconds(999));
}

}  // namespace
}  // namespace quovel
