// No shell link object off Windows: nothing is written, and a link file exists only when something
// else put a file there.
#include "platform/ShellLink.h"

#include <sys/stat.h>

#include "core/FileNameBytes.h"
#include "platform/PathChecks.h"

namespace vorta::platform {
namespace {

class NoShellLinks final : public ShellLinks {
 public:
  void SaveShortcut(const ShortcutRequest&) override {}
  bool FileExists(const std::u16string& path) override {
    struct stat info {};
    return stat(FileNameToBytes(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
  }
};

}  // namespace

ShellLinks& ShellLinks::Default() {
  static const std::unique_ptr<ShellLinks> links = CheckingPaths(std::make_unique<NoShellLinks>());
  return *links;
}

}  // namespace vorta::platform
