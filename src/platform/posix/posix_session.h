#pragma once
// The program's directories under the XDG base directories, and the single-instance lock:
// exclusive locks on a file in the user's runtime directory (one copy per session) and on
// one in the settings directory (one copy per settings file, whatever the runtime directory
// says), held while the process lives. The kernel drops them when the process ends,
// however it ends, so a crash cannot leave them.

#include <optional>
#include <string>
#include <utility>

#include "platform/services.h"

namespace quovel {

class PosixSession final : public Session {
  public:
    PosixSession() = default;
    // privateRoot holds the per-user lock directory used when XDG_RUNTIME_DIR is missing or
    // unusable ("/tmp" unless a test says otherwise).
    explicit PosixSession(std::string privateRoot) : m_privateRoot(std::move(privateRoot)) {}
    ~PosixSession() override;
    PosixSession(const PosixSession&) = delete;
    PosixSession& operator=(const PosixSession&) = delete;

    bool AnotherInstanceRunning() override;
    // $XDG_CONFIG_HOME/quovel/, else ~/.config/quovel/; created when missing. Once this
    // copy holds the lock there, temporary files that a killed copy left are removed.
    std::optional<std::string> SettingsDirectory() override;
    // $XDG_DATA_HOME/quovel/, else ~/.local/share/quovel/; created when missing. Once this
    // copy holds the lock, temporary files that a killed copy left there are removed.
    std::string DataDirectory() override;
    // Searched as DataDirectories says, from the user's data directory to the build tree.
    std::optional<std::string> FindDataFile(std::string_view name) override;

  private:
    std::string m_privateRoot = "/tmp";
    bool m_locked = false;
    int m_sessionLock = -1;
    int m_settingsLock = -1;
    std::string m_lockedSettings;  // the settings directory whose lock this copy holds
    bool m_dataCleaned = false;
};

}  // namespace quovel
