#pragma once
// Starting other programs without a shell: posix_spawn of the program file itself, the
// reason of a failure as the system gives it, and a child that outlives nothing of ours
// (its own session, no inherited descriptors, reaped when it ends).

#include <string>

#include "platform/services.h"

namespace quovel {

class PosixProgramStarter final : public ProgramStarter {
  public:
    Result<> StartProgram(const std::string& path) override;
};

// Hands the address to the desktop's handler for web addresses (xdg-open, found on PATH),
// which starts the user's browser with it. The handler says within moments when it found
// no browser; that answer is waited for, briefly.
class XdgWebPageOpener final : public WebPageOpener {
  public:
    XdgWebPageOpener() = default;
    // handler: the program to hand the address to, by name on PATH or by path.
    explicit XdgWebPageOpener(std::string handler) : m_handler(std::move(handler)) {}
    Result<> OpenWebPage(const std::string& address, const std::string& document) override;

  private:
    std::string m_handler = "xdg-open";
};

}  // namespace quovel
