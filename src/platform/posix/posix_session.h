#pragma once
// The program's directories under the XDG base directories, and the single-instance lock:
// an exclusive lock on a file in the user's runtime directory, held while the process lives.
// The kernel drops it when the process ends, however it ends, so a crash cannot leave it.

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
    // $XDG_CONFIG_HOME/quovel/, else ~/.config/quovel/; created when missing.
    std::optional<std::string> SettingsDirectory() override;
    // $XDG_DATA_HOME/quovel/, else ~/.local/share/quovel/; created when missing.
    std::string DataDirectory() override;
    // Searched as DataDirectories says, from the user's data directory to the build tree.
    std::optional<std::string> FindDataFile(std::string_view name) override;

  private:
    std::string m_privateRoot = "/tmp";
    int m_lockDescriptor = -1;
    std::optional<bool> m_otherInstance;
};

}  // namespace quovel
