// Restarting the system and handing it work for its next start: the delayed move of the NT family
// (MoveFileExW with MOVEFILE_DELAY_UNTIL_REBOOT), where the restart file lives when the system takes
// no such work itself, and the token and shutdown calls of a restart. A test puts a fake in place
// for the shutdown: the real one is never called.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Facility.h"

namespace vorta::platform {

namespace moveflag {
inline constexpr std::uint32_t ReplaceExisting = 0x1;    // MOVEFILE_REPLACE_EXISTING
inline constexpr std::uint32_t DelayUntilReboot = 0x4;   // MOVEFILE_DELAY_UNTIL_REBOOT
}  // namespace moveflag

class SystemRestart {
 public:
  virtual ~SystemRestart() = default;

  // MoveFileExW(source, target, flags); a null target deletes the source. False with the reason as
  // the last error. Off Windows: false (ERROR_CALL_NOT_IMPLEMENTED's errno, ENOSYS).
  virtual bool MoveAtRestart(const std::u16string& source, const std::u16string* target, std::uint32_t flags) = 0;
  // The restart file of the library's own where the system keeps none (off Windows; see
  // docs/linux.md); empty on Windows, where the 9x family's file lies in the Windows folder.
  virtual std::u16string OwnRestartFile() = 0;

  // The token steps of a restart; each answers false with the reason as the last error.
  virtual bool OpenProcessToken(std::uint32_t access, std::uintptr_t& token) = 0;
  virtual bool LookupPrivilege(const std::u16string& name, std::uint64_t& luid) = 0;
  // AdjustTokenPrivileges with one privilege and its attributes (2: enabled).
  virtual bool AdjustTokenPrivilege(std::uintptr_t token, std::uint64_t luid, std::uint32_t attributes) = 0;
  virtual void CloseToken(std::uintptr_t token) = 0;
  // InitiateSystemShutdownW for the local computer; ExitWindowsEx. (Named apart from the Win32 macros.)
  virtual bool InitiateShutdown(const std::u16string& message, std::uint32_t timeout, bool forceAppsClosed,
                                      bool rebootAfterShutdown) = 0;
  virtual bool RequestExitWindows(std::uint32_t flags, std::uint32_t reserved) = 0;

  static SystemRestart& Default();
};

}  // namespace vorta::platform
