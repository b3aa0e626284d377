// POSIX: gethostname. There is no socket library to load, start or clean up, so the only failure
// is the name question itself.
#include "platform/HostName.h"

#include <limits.h>
#include <unistd.h>

#include "vorta/Text.h"

namespace vorta::platform {
namespace {

class PosixHostNameQuery final : public HostNameQuery {
 public:
  HostNameFailure LocalHostName(std::u16string& name) override {
    char buffer[HOST_NAME_MAX + 2] = {};
    if (::gethostname(buffer, HOST_NAME_MAX + 1) != 0) return HostNameFailure::NameFailed;
    name = FromUtf8(buffer);
    return HostNameFailure::None;
  }
};

}  // namespace

HostNameQuery& HostNameQuery::Default() {
  static PosixHostNameQuery query;
  return query;
}

}  // namespace vorta::platform
