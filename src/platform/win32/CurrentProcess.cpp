// Win32: the module file name of the process (GetModuleFileNameW of no module: the executable).
#include "platform/CurrentProcess.h"

#include <vector>

#include "platform/win32/Wide.h"

namespace vorta::platform {
namespace {

class Win32CurrentProcess final : public CurrentProcess {
 public:
  std::u16string ExecutablePath() override {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
      const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
      if (length == 0) return u"";
      // A full buffer means the name was cut (XP does not even terminate it): try a larger one.
      if (length < path.size()) return U(path.data(), length);
      if (path.size() >= 32768) return u"";
      path.resize(path.size() * 2);
    }
  }
};

}  // namespace

CurrentProcess& CurrentProcess::Default() {
  static Win32CurrentProcess process;
  return process;
}

}  // namespace vorta::platform
