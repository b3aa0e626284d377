// Win32: the delayed move (MoveFileExW), and the token and shutdown calls of a restart. The 9x
// family's restart file lies in the Windows folder, which the file routines find themselves.
#include "platform/Restart.h"

#include <windows.h>

#include "platform/PathChecks.h"
#include "platform/win32/Wide.h"

namespace vorta::platform {
namespace {

// Each override hands its request straight to the Win32 call and turns the call's BOOL into true
// or false; token handles and privilege LUIDs cross the facility as plain integers.
class Win32Restart final : public SystemRestart {
 public:
  bool MoveAtRestart(const std::u16string& source, const std::u16string* target, std::uint32_t flags) override {
    // A null target reaches MoveFileExW as nullptr, which together with
    // MOVEFILE_DELAY_UNTIL_REBOOT deletes the source at the restart instead of moving it; the
    // flags pass unchanged.
    return ::MoveFileExW(W(source), target ? W(*target) : nullptr, flags) != FALSE;
  }

  // Answers an empty path: this platform names no restart file of its own.
  std::u16string OwnRestartFile() override { return {}; }

  bool OpenProcessToken(std::uint32_t access, std::uintptr_t& token) override {
    HANDLE handle = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), access, &handle)) return false;
    // The HANDLE travels as an integer; the caller gives it back to CloseToken, which closes it.
    token = reinterpret_cast<std::uintptr_t>(handle);
    return true;
  }

  bool LookupPrivilege(const std::u16string& name, std::uint64_t& luid) override {
    LUID value{};
    if (!::LookupPrivilegeValueW(nullptr, W(name), &value)) return false;
    // Packs the LUID as high part above low part, e.g. HighPart 1 and LowPart 0x14 give
    // 0x0000000100000014; AdjustTokenPrivilege splits it back the same way.
    luid = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(value.HighPart)) << 32) | value.LowPart;
    return true;
  }

  bool AdjustTokenPrivilege(std::uintptr_t token, std::uint64_t luid, std::uint32_t attributes) override {
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Luid.LowPart = static_cast<DWORD>(luid);
    privileges.Privileges[0].Luid.HighPart = static_cast<LONG>(luid >> 32);
    privileges.Privileges[0].Attributes = attributes;
    // A TRUE answer can still leave the privilege unassigned, with GetLastError reporting
    // ERROR_NOT_ALL_ASSIGNED; no previous state is asked for.
    return ::AdjustTokenPrivileges(reinterpret_cast<HANDLE>(token), FALSE, &privileges, 0, nullptr, nullptr) != FALSE;
  }

  void CloseToken(std::uintptr_t token) override { ::CloseHandle(reinterpret_cast<HANDLE>(token)); }

  bool InitiateShutdown(const std::u16string& message, std::uint32_t timeout, bool forceAppsClosed,
                              bool rebootAfterShutdown) override {
    std::u16string text = message;  // the call takes a writable text
    // A null machine name means the local computer.
    return ::InitiateSystemShutdownW(nullptr, reinterpret_cast<wchar_t*>(text.data()), timeout,
                                     forceAppsClosed ? TRUE : FALSE, rebootAfterShutdown ? TRUE : FALSE) != FALSE;
  }

  bool RequestExitWindows(std::uint32_t flags, std::uint32_t reserved) override {
    return ::ExitWindowsEx(flags, reserved) != FALSE;
  }
};

}  // namespace

// One instance, built on the first call and wrapped by CheckingPaths, serves every caller.
SystemRestart& SystemRestart::Default() {
  static const std::unique_ptr<SystemRestart> restart = CheckingPaths(std::make_unique<Win32Restart>());
  return *restart;
}

}  // namespace vorta::platform
