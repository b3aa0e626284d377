// POSIX: there is no Windows access control; the security library never loads.
#include "platform/AccessControl.h"

#include <cerrno>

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
  static PosixAccessControl control;
  return control;
}

}  // namespace vorta::platform
