// POSIX: there is no share service; no share library loads.
#include "platform/Shares.h"

#include <cerrno>

namespace vorta::platform {
namespace {

class PosixShareService final : public ShareService {
 public:
  std::unique_ptr<ShareLibrary> Load(ShareFamily) override {
    errno = ENOENT;
    return nullptr;
  }
  bool ComputerName(std::u16string&) override {
    errno = ENOENT;
    return false;
  }
};

}  // namespace

ShareService& ShareService::Default() {
  static PosixShareService service;
  return service;
}

}  // namespace vorta::platform
