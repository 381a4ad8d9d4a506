#include "platform/posix/posix_programs.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

extern char** environ;

namespace quovel {
namespace {

// How long the desktop's handler may take to say that it found no browser. A handler
// that is still at work then has found one (and may run as long as the browser does).
constexpr auto kHandlerVerdictWait = std::chrono::milliseconds(1000);

// The exit status of a child, once the thread that waits for it has seen it end.
struct ChildEnd {
    std::mutex Lock;
    std::condition_variable Ended;
    std::optional<int> Status;
};

std::string Reason(int error) {
    return std::strerror(error);
}

// Waits for the child on a thread of its own, so that no ended child lingers as a zombie
// and the user-interface thread never waits for it.
std::shared_ptr<ChildEnd> Reap(pid_t pid) {
    auto end = std::make_shared<ChildEnd>();
    std::thread([pid, end] {
        int status = 0;
        pid_t done = -1;
        do {
            done = ::waitpid(pid, &status, 0);
        } while (done < 0 && errno == EINTR);
        const std::lock_guard<std::mutex> hold(end->Lock);
        end->Status = done == pid ? status : -1;
        end->Ended.notify_all();
    }).detach();
    return end;
}

class SpawnSetup {
  public:
    SpawnSetup() {
        ::posix_spawn_file_actions_init(&m_actions);
        ::posix_spawnattr_init(&m_attributes);
        // Nothing of ours reaches the program: no terminal input, no open descriptor
        // beyond the standard output and error, no blocked or ignored signal, and a
        // session of its own, so that it lives on when the keyboard ends.
        ::posix_spawn_file_actions_addopen(&m_actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        ::posix_spawn_file_actions_addclosefrom_np(&m_actions, STDERR_FILENO + 1);
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        ::posix_spawnattr_setsigmask(&m_attributes, &none);
        ::posix_spawnattr_setsigdefault(&m_attributes, &all);
        ::posix_spawnattr_setflags(
            &m_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    }
    ~SpawnSetup() {
        ::posix_spawnattr_destroy(&m_attributes);
        ::posix_spawn_file_actions_destroy(&m_actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // The error number, 0 when the program runs.
    int Spawn(pid_t& pid, const std::string& program, const std::vector<std::string>& arguments,
              bool searchPath) {
        std::vector<char*> argv;
        argv.reserve(arguments.size() + 1);
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        return searchPath ? ::posix_spawnp(&pid, program.c_str(), &m_actions, &m_attributes,
                                           argv.data(), environ)
                          : ::posix_spawn(&pid, program.c_str(), &m_actions, &m_attributes,
                                          argv.data(), environ);
    }

  private:
    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attributes;
};

std::string HandlerFailure(int status) {
    if (WIFSIGNALED(status)) return "the program that opens web pages stopped unexpectedly";
    switch (WEXITSTATUS(status)) {
        case 3:
            return "no program that opens web pages was found";
        case 4:
            return "the program that opens web pages could not open it";
        default:
            return "the program that opens web pages refused it (status " +
                   std::to_string(WEXITSTATUS(status)) + ")";
    }
}

}  // namespace

Result<> PosixProgramStarter::StartProgram(const std::string& path) {
    if (path.empty()) return Failure{Reason(ENOENT)};
    pid_t pid = 0;
    SpawnSetup setup;
    // The program's own path is its only word: argv[0], and no argument.
    const int error = setup.Spawn(pid, path, {path}, false);
    if (error != 0) return Failure{Reason(error)};
    (void)Reap(pid);
    return {};
}

Result<> XdgWebPageOpener::OpenWebPage(const std::string& address, const std::string&) {
    pid_t pid = 0;
    SpawnSetup setup;
    const int error = setup.Spawn(pid, m_handler, {m_handler, address}, true);
    if (error == ENOENT)
        return Failure{"no program that opens web pages was found (" + m_handler +
                       " is not installed)"};
    if (error != 0) return Failure{Reason(error)};
    const std::shared_ptr<ChildEnd> end = Reap(pid);
    std::unique_lock<std::mutex> hold(end->Lock);
    if (!end->Ended.wait_for(hold, kHandlerVerdictWait, [&] { return end->Status.has_value(); }))
        return {};
    const int status = *end->Status;
    if (status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
    return Failure{status < 0 ? "the program that opens web pages was lost"
                              : HandlerFailure(status)};
}

}  // namespace quovel
