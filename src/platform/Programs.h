// Starting programs: through the shell's default action (as a double click would), or as a new
// process from a command line. Both leave the reason of a failure as the last error.
// Off Windows there is neither shell nor Windows program: both refuse with ENOSYS.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Facility.h"

namespace vorta::platform {

class Programs {
 public:
  virtual ~Programs() = default;
  // ShellExecuteW with the default verb, the parameters and the working folder, in a normal window.
  // Answers the shell's result: above 32 when the program was started.
  virtual std::uintptr_t ShellOpen(const std::u16string& file, const std::u16string& parameters,
                                   const std::u16string& folder) = 0;
  // CreateProcessW from the command line alone (no application name), with inheritable process
  // attributes without a descriptor, no inherited handles, no creation flags, the caller's environment
  // and current folder. When it started, waits until the new process is idle for input, at most
  // idleWait milliseconds, and answers true.
  virtual bool StartProcess(const std::u16string& commandLine, std::uint32_t idleWait) = 0;
  static Programs& Default();
};

}  // namespace vorta::platform
