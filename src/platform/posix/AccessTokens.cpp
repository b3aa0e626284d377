// POSIX: no access tokens. The thread never impersonates; the process's token is the pseudo handle,
// whose one group is the Administrators group when the effective user is root.
#include "platform/AccessTokens.h"

#include <unistd.h>

#include <cerrno>

namespace vorta::platform {

void TokenPolicy::Close(Handle) {}

namespace {

// S-1-5-32-544: revision 1, two sub-authorities, the NT authority, 32 and 544 (little-endian).
const SidBytes& AdministratorsSid() {
  static const SidBytes sid = {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 0x02, 0, 0};
  return sid;
}

class PosixAccessTokens final : public AccessTokens {
 public:
  std::uint32_t OpenThreadToken(Token&) override { return tokenerror::NoToken; }
  std::uint32_t OpenProcessToken(Token& token) override {
    token.reset(CurrentProcessToken);
    return 0;
  }
  bool Groups(TokenHandle token, std::vector<SidBytes>& groups) override {
    if (token != CurrentProcessToken) {
      errno = EBADF;
      return false;
    }
    groups.clear();
    if (::geteuid() == 0) groups.push_back(AdministratorsSid());
    return true;
  }
};

}  // namespace

AccessTokens& AccessTokens::Default() {
  static PosixAccessTokens tokens;
  return tokens;
}

CallerAccess CallerAccess::OfCallingThread() { return {}; }
bool CallerAccess::Assume() const { return true; }
void CallerAccess::Drop() const {}

}  // namespace vorta::platform
