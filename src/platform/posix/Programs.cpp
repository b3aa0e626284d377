// Off Windows there is no shell to open a Windows program with, and no Windows program to start.
#include "platform/Programs.h"

#include <cerrno>

#include "platform/PathChecks.h"

namespace vorta::platform {
namespace {

class NoPrograms final : public Programs {
 public:
  std::uintptr_t ShellOpen(const std::u16string&, const std::u16string&, const std::u16string&) override {
    errno = ENOSYS;
    return 0;  // as the shell answers when it is out of resources: a failure
  }
  bool StartProcess(const std::u16string&, std::uint32_t) override {
    errno = ENOSYS;
    return false;
  }
};

}  // namespace

Programs& Programs::Default() {
  static const std::unique_ptr<Programs> programs = CheckingPaths(std::make_unique<NoPrograms>());
  return *programs;
}

}  // namespace vorta::platform
