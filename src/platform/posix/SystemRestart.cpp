// Off Windows the system takes no work for its next start and there is nothing to shut down through
// the library: the delayed move and the token and shutdown calls fail (ENOSYS). Pending replacements
// are kept in a restart file of the library's own (docs/linux.md): $VORTA_RESTART_FILE
// when set; for root /var/lib/vorta/restart.ini; for anyone else the user's state folder,
// $XDG_STATE_HOME/vorta/restart.ini (by default ~/.local/state/vorta/restart.ini).
#include "platform/Restart.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/PathChecks.h"
#include "platform/posix/NativePath.h"

namespace vorta::platform {
namespace {

bool Absolute(const char* value) { return value && value[0] == '/'; }

class PosixRestart final : public SystemRestart {
 public:
  bool MoveAtRestart(const std::u16string&, const std::u16string*, std::uint32_t) override { return Unsupported(); }

  std::u16string OwnRestartFile() override {
    if (const char* set = std::getenv("VORTA_RESTART_FILE"); set && *set) return PathFromNative(set);
    if (geteuid() == 0) return u"/var/lib/vorta/restart.ini";
    std::string state;
    // Relative values are ignored, as the XDG rules say.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); Absolute(xdg)) {
      state = xdg;
    } else if (const char* home = std::getenv("HOME"); Absolute(home)) {
      state = std::string(home) + "/.local/state";
    } else {
      state = "/tmp";
    }
    return PathFromNative(state + "/vorta/restart.ini");
  }

  bool OpenProcessToken(std::uint32_t, std::uintptr_t&) override { return Unsupported(); }
  bool LookupPrivilege(const std::u16string&, std::uint64_t&) override { return Unsupported(); }
  bool AdjustTokenPrivilege(std::uintptr_t, std::uint64_t, std::uint32_t) override { return Unsupported(); }
  void CloseToken(std::uintptr_t) override {}
  bool InitiateShutdown(const std::u16string&, std::uint32_t, bool, bool) override { return Unsupported(); }
  bool RequestExitWindows(std::uint32_t, std::uint32_t) override { return Unsupported(); }

 private:
  static bool Unsupported() {
    errno = ENOSYS;
    return false;
  }
};

}  // namespace

SystemRestart& SystemRestart::Default() {
  static const std::unique_ptr<SystemRestart> restart = CheckingPaths(std::make_unique<PosixRestart>());
  return *restart;
}

}  // namespace vorta::platform
