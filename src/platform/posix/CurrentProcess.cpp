// Linux: the executable is the target of /proc/self/exe.
#include "platform/CurrentProcess.h"

#include <unistd.h>

#include <string>

#include "core/FileNameBytes.h"

namespace vorta::platform {
namespace {

class PosixCurrentProcess final : public CurrentProcess {
 public:
  std::u16string ExecutablePath() override {
    std::string path(256, '\0');
    for (;;) {
      const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
      if (length <= 0) return u"";
      // readlink cuts silently: a full buffer may hold only part of the path.
      if (static_cast<std::size_t>(length) < path.size()) {
        path.resize(static_cast<std::size_t>(length));
        return FileNameFromBytes(path);
      }
      if (path.size() >= 65536) return u"";
      path.resize(path.size() * 2);
    }
  }
};

}  // namespace

CurrentProcess& CurrentProcess::Default() {
  static PosixCurrentProcess process;
  return process;
}

}  // namespace vorta::platform
