// Win32 program start: ShellExecuteW, and CreateProcessW with WaitForInputIdle.
#include "platform/Programs.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/PathChecks.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Wide.h"

namespace vorta::platform {
namespace {

class Win32Programs final : public Programs {
 public:
  std::uintptr_t ShellOpen(const std::u16string& file, const std::u16string& parameters,
                           const std::u16string& folder) override {
    HINSTANCE result = ::ShellExecuteW(nullptr, nullptr, W(file), W(parameters), W(folder), SW_SHOWNORMAL);
    // The shell's answer goes back unchanged as an integer, so callers can read values of 32 or
    // less as its error codes.
    return reinterpret_cast<std::uintptr_t>(result);
  }

  bool StartProcess(const std::u16string& commandLine, std::uint32_t idleWait) override {
    // CreateProcessW may write into the command line: it gets a copy of its own.
    std::u16string line = commandLine;
    SECURITY_ATTRIBUTES processAttributes{};
    processAttributes.nLength = sizeof processAttributes;
    processAttributes.lpSecurityDescriptor = nullptr;
    processAttributes.bInheritHandle = TRUE;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // No handles of this process are inherited, and the child gets this process's environment and
    // current folder.
    if (!::CreateProcessW(nullptr, reinterpret_cast<wchar_t*>(line.data()), &processAttributes, nullptr, FALSE, 0,
                          nullptr, nullptr, &startup, &started)) {
      return false;
    }
    // Owned from here, so both handles close when the method returns, after the wait.
    const UniqueKernelObject process(started.hProcess);
    const UniqueKernelObject thread(started.hThread);
    ::WaitForInputIdle(started.hProcess, idleWait);
    return true;
  }
};

}  // namespace

Programs& Programs::Default() {
  // Built once, on the first call, and reached only through the wrapper that CheckingPaths
  // returns.
  static const std::unique_ptr<Programs> programs = CheckingPaths(std::make_unique<Win32Programs>());
  return *programs;
}

}  // namespace vorta::platform
