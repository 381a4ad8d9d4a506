// Starting programs, opening a web address and listing folders on a real file system.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/posix/posix_directory_lister.h"
#include "platform/posix/posix_programs.h"
#include "platform/posix/posix_session.h"

namespace quovel {
namespace {

// The reason of a failure, empty for a success.
std::string ReasonOf(const Result<>& result) {
    return result ? std::string() : result.Error().Reason;
}

namespace fs = std::filesystem;

class Folder {
  public:
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "quovel-programs-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

  private:
    std::string m_path;
};

void Write(const std::string& path, const std::string& text, mode_t mode = 0644) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
    ::chmod(path.c_str(), mode);
}

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file's contents once a started program has written them; empty after the deadline.
std::string WaitForContents(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string text = Contents(path);
        if (!text.empty() && text.back() == '\n') return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return "";
}

TEST(PosixProgramStarter, StartsTheFileItselfWithNoArgumentAndNoShell) {
    Folder dir;
    const std::string marker = dir / "marker";
    // Blanks, a semicolon and a dollar sign are characters of the name, nothing more.
    const std::string program = dir / "My Programs/start me; $HOME.sh";
    Write(program, "#!/bin/sh\nprintf '%s|%s\\n' \"$0\" \"$#\" > '" + marker + "'\n", 0755);
    const Result<> started = PosixProgramStarter().StartProgram(program);
    ASSERT_TRUE(started) << ReasonOf(started);
    EXPECT_EQ(WaitForContents(marker), program + "|0\n");
}

TEST(PosixProgramStarter, SaysWhyAProgramCannotStart) {
    Folder dir;
    Write(dir / "plain.txt", "not a program\n", 0644);
    Write(dir / "no interpreter", "echo hello\n", 0755);
    fs::create_directories(dir / "a folder");
    struct Case {
        std::string Path;
        std::string Reason;
    };
    const Case cases[] = {
        {.Path = dir / "plain.txt", .Reason = "Permission denied"},
        {.Path = dir / "vanished", .Reason = "No such file or directory"},
        {.Path = dir / "a folder", .Reason = "Permission denied"},
        {.Path = dir / "no interpreter", .Reason = "Exec format error"},
        {.Path = "", .Reason = "No such file or directory"},
    };
    for (const Case& c : cases) {
        const Result<> started = PosixProgramStarter().StartProgram(c.Path);
        EXPECT_FALSE(started) << c.Path;
        EXPECT_EQ(ReasonOf(started), c.Reason) << c.Path;
    }
}

TEST(XdgWebPageOpener, HandsTheAddressOverAsTheOnlyArgumentAndHearsARefusal) {
    Folder dir;
    const std::string log = dir / "handler.log";
    struct Case {
        const char* What;
        std::string Body;  // of the handler script; empty: no handler at all
        bool Started;
        std::string Failure;
    };
    const Case cases[] = {
        {.What = "opened",
         .Body = "printf '%s|' \"$#\" \"$1\" > '" + log + "'; echo >> '" + log + "'",
         .Started = true,
         .Failure = ""},
        {.What = "no browser",
         .Body = "exit 3",
         .Started = false,
         .Failure = "no program that opens web pages was found"},
        {.What = "failed",
         .Body = "exit 4",
         .Started = false,
         .Failure = "the program that opens web pages could not open it"},
        {.What = "still running with the browser",
         .Body = "exec sleep 2",
         .Started = true,
         .Failure = ""},
    };
    for (const Case& c : cases) {
        const std::string handler = dir / "handler";
        Write(handler, "#!/bin/sh\n" + c.Body + "\n", 0755);
        const Result<> opened =
            XdgWebPageOpener(handler).OpenWebPage("https://example.org/a b?c=1&d", "");
        EXPECT_EQ(opened.Ok(), c.Started) << c.What;
        EXPECT_EQ(ReasonOf(opened), c.Failure) << c.What;
    }
    EXPECT_EQ(Contents(log), "1|https://example.org/a b?c=1&d|\n");
    const Result<> missing = XdgWebPageOpener(dir / "none").OpenWebPage("https://x/", "");
    EXPECT_FALSE(missing);
    EXPECT_NE(ReasonOf(missing).find("not installed"), std::string::npos) << ReasonOf(missing);
}

TEST(PosixDirectoryLister, ListsVisibleFoldersAndTheProgramsThisUserMayStart) {
    Folder dir;
    for (const char* folder : {"beta", "Alpha", ".hidden", "gamma dir"})
        fs::create_directories(dir / folder);
    fs::create_directory_symlink(dir / "beta", dir / "link to beta");
    Write(dir / "run.sh", "#!/bin/sh\n", 0755);
    Write(dir / "Tool", "#!/bin/sh\n", 0700);
    Write(dir / "notes.txt", "text\n", 0644);
    Write(dir / ".secret", "#!/bin/sh\n", 0755);
    fs::create_symlink(dir / "run.sh", dir / "link to run");
    fs::create_symlink(dir / "gone", dir / "dangling");
    PosixDirectoryLister lister;
    EXPECT_EQ(lister.Folders(dir / ""),
              (std::vector<std::string>{"Alpha", "beta", "gamma dir", "link to beta"}));
    EXPECT_EQ(lister.Programs(dir / "", "*"),
              (std::vector<std::string>{"link to run", "run.sh", "Tool"}));
    EXPECT_EQ(lister.Programs(dir / "", "*.sh"), (std::vector<std::string>{"run.sh"}));
    EXPECT_TRUE(lister.Folders(dir / "missing").empty());
    EXPECT_EQ(lister.ProgramPattern(), "*");
    EXPECT_EQ(lister.CurrentDirectory(), fs::current_path().string());
}

TEST(PosixSession, FindsAShippedFileInTheUsersDataDirectoryFirst) {
    Folder dir;
    Write(dir / "home/quovel/quovel32.txt", "mine\n");
    Write(dir / "system/quovel/quovel32.txt", "shipped\n");
    Write(dir / "system/quovel/Pointer.html", "<p>\n");
    ::setenv("XDG_DATA_HOME", (dir / "home").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (dir / "system").c_str(), 1);
    PosixSession session;
    EXPECT_EQ(session.FindDataFile("quovel32.txt"), dir / "home/quovel/quovel32.txt");
    EXPECT_EQ(session.FindDataFile("Pointer.html"), dir / "system/quovel/Pointer.html");
    EXPECT_EQ(session.FindDataFile("nothing.txt"), std::nullopt);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_DATA_DIRS");
}

}  // namespace
}  // namespace quovel
