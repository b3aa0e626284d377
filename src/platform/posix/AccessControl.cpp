// POSIX: there is no Windows access control; the security library never loads.
#include "platform/AccessControl.h"

#include <cerrno>

#include "platform/PathChecks.h"

namespace vorta::platform {
namespace {

class PosixAccessControl final : public AccessControl {
 public:
  std::unique_ptr<SecurityLibrary> Load() override {
    errno = ENOENT;
    return nullptr;
  }
};

}  // namespace

AccessControl& AccessControl::Default() {
  static const std::unique_ptr<AccessControl> control = CheckingPaths(std::make_unique<PosixAccessControl>());
  return *control;
}

}  // namespace vorta::platform
