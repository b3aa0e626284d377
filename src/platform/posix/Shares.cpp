// POSIX: there is no share service; no share library loads.
#include "platform/Shares.h"

#include <cerrno>

#include "platform/PathChecks.h"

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
  static const std::unique_ptr<ShareService> service = CheckingPaths(std::make_unique<PosixShareService>());
  return *service;
}

}  // namespace vorta::platform
