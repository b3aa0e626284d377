// The administrator check against Wine's real access tokens. Wine's user is an administrator; a token
// with the Administrators group for deny only is made with CreateRestrictedToken, and a thread
// impersonates tokens with SetThreadToken. Wine cannot make a token without the group, so for a
// non-administrator the token facility passes the real tokens through and leaves the group out of the
// impersonated one's list.
#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>

#include <thread>
#include <vector>

#include "network/Units.h"
#include "platform/AccessTokens.h"
#include "vorta/SecurityInfoUnit.h"

namespace vorta::SecurityInfoUnit {
namespace {

class OwnedHandle {
 public:
  OwnedHandle() = default;
  ~OwnedHandle() {
    if (handle_) ::CloseHandle(handle_);
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  HANDLE* Out() { return &handle_; }
  HANDLE get() const { return handle_; }
  std::uintptr_t value() const { return reinterpret_cast<std::uintptr_t>(handle_); }

 private:
  HANDLE handle_ = nullptr;
};

std::vector<std::uint8_t> WellKnownSid(WELL_KNOWN_SID_TYPE type) {
  std::vector<std::uint8_t> sid(SECURITY_MAX_SID_SIZE);
  DWORD size = static_cast<DWORD>(sid.size());
  EXPECT_TRUE(::CreateWellKnownSid(type, nullptr, sid.data(), &size));
  sid.resize(size);
  return sid;
}

// The Administrators group's attributes in the token, or -1 when it is not listed.
long AdministratorsAttributes(HANDLE token) {
  DWORD needed = 0;
  ::GetTokenInformation(token, TokenGroups, nullptr, 0, &needed);
  std::vector<std::uint8_t> buffer(needed);
  if (!::GetTokenInformation(token, TokenGroups, buffer.data(), needed, &needed)) return -2;
  const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
  std::vector<std::uint8_t> admins = WellKnownSid(WinBuiltinAdministratorsSid);
  for (DWORD i = 0; i < groups->GroupCount; ++i) {
    if (::EqualSid(groups->Groups[i].Sid, admins.data())) return static_cast<long>(groups->Groups[i].Attributes);
  }
  return -1;
}

// A query token of this process, duplicated for impersonation; with `denyOnly` the Administrators
// group is for deny only; with `noQuery` nobody may query it (an empty access list).
void MakeToken(OwnedHandle& token, bool denyOnly, bool noQuery) {
  OwnedHandle process;
  ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_ALL_ACCESS, process.Out()));
  OwnedHandle restricted;
  HANDLE source = process.get();
  if (denyOnly) {
    std::vector<std::uint8_t> admins = WellKnownSid(WinBuiltinAdministratorsSid);
    SID_AND_ATTRIBUTES disable{admins.data(), 0};
    ASSERT_TRUE(::CreateRestrictedToken(process.get(), 0, 1, &disable, 0, nullptr, 0, nullptr, restricted.Out()))
        << ::GetLastError();
    source = restricted.get();
  }
  SECURITY_DESCRIPTOR descriptor;
  ACL emptyList;
  SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
  if (noQuery) {
    ASSERT_TRUE(::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
    ASSERT_TRUE(::InitializeAcl(&emptyList, sizeof emptyList, ACL_REVISION));
    ASSERT_TRUE(::SetSecurityDescriptorDacl(&descriptor, TRUE, &emptyList, FALSE));
    attributes.lpSecurityDescriptor = &descriptor;
  }
  ASSERT_TRUE(::DuplicateTokenEx(source, TOKEN_ALL_ACCESS, &attributes, SecurityImpersonation, TokenImpersonation,
                                 token.Out()))
      << ::GetLastError();
}

// Runs `check` on a new thread that impersonates `token` (none: no impersonation).
bool OnImpersonatingThread(HANDLE token, bool (*check)()) {
  bool answer = false;
  std::thread([&] {
    if (token && !::SetThreadToken(nullptr, token)) {
      ADD_FAILURE() << "SetThreadToken failed: " << ::GetLastError();
      return;
    }
    answer = check();
    if (token) ::RevertToSelf();
  }).join();
  return answer;
}

TEST(AdminWindows, TheAdministratorsSidIsTheSystems) {
  EXPECT_EQ(AdministratorsSid(), WellKnownSid(WinBuiltinAdministratorsSid));
  // The system's headers name the authority by a macro; a host reaches the unit's constant after
  // putting it aside.
  const SID_IDENTIFIER_AUTHORITY system = SECURITY_NT_AUTHORITY;
#pragma push_macro("SECURITY_NT_AUTHORITY")
#undef SECURITY_NT_AUTHORITY
  const TSIDIdentifierAuthority ours = SECURITY_NT_AUTHORITY;
#pragma pop_macro("SECURITY_NT_AUTHORITY")
  EXPECT_EQ(std::vector<std::uint8_t>(std::begin(ours.Value), std::end(ours.Value)),
            std::vector<std::uint8_t>(std::begin(system.Value), std::end(system.Value)));
}

TEST(AdminWindows, WinesUserIsAnAdministrator) {
  EXPECT_TRUE(IsAdmin());
  OwnedHandle process;
  ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, process.Out()));
  EXPECT_TRUE(ISHandleAdministrator(process.value()));
  // The caller's handle stays open.
  DWORD flags = 0;
  EXPECT_TRUE(::GetHandleInformation(process.get(), &flags));
  EXPECT_EQ(AdministratorsAttributes(process.get()) & SE_GROUP_USE_FOR_DENY_ONLY, 0);
}

TEST(AdminWindows, ADenyOnlyMembershipStillCounts) {
  OwnedHandle token;
  MakeToken(token, /*denyOnly=*/true, /*noQuery=*/false);
  ASSERT_EQ(AdministratorsAttributes(token.get()) & SE_GROUP_USE_FOR_DENY_ONLY, SE_GROUP_USE_FOR_DENY_ONLY)
      << "the system did not make the group deny-only";
  EXPECT_TRUE(ISHandleAdministrator(token.value()));
  EXPECT_TRUE(OnImpersonatingThread(token.get(), &IsAdmin));
}

TEST(AdminWindows, InvalidHandlesAnswerFalse) {
  EXPECT_FALSE(ISHandleAdministrator(0));
  OwnedHandle event;
  *event.Out() = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);  // a handle, but no token
  EXPECT_FALSE(ISHandleAdministrator(event.value()));
  OwnedHandle noQuery;
  ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_IMPERSONATE, noQuery.Out()));
  EXPECT_FALSE(ISHandleAdministrator(noQuery.value())) << "a token opened without query access was read";
}

// The thread's token comes first: a thread token that cannot be opened (nobody may query it) gives
// false although the process is an administrator's; a thread that does not impersonate falls back
// to the process's token.
TEST(AdminWindows, TheThreadTokenComesFirst) {
  OwnedHandle unreadable;
  MakeToken(unreadable, /*denyOnly=*/false, /*noQuery=*/true);
  EXPECT_FALSE(OnImpersonatingThread(unreadable.get(), &IsAdmin));
  EXPECT_TRUE(OnImpersonatingThread(nullptr, &IsAdmin));
}

// The real tokens, but the impersonated one's list without the Administrators group: a plain user.
class PlainUserWhenImpersonating final : public platform::AccessTokens {
 public:
  std::uint32_t OpenThreadToken(platform::Token& token) override {
    // Handle values come back once closed: only this question's thread token is the plain user's.
    const std::uint32_t error = real_.OpenThreadToken(token);
    threadToken_ = error == 0 ? token.get() : 0;
    return error;
  }
  std::uint32_t OpenProcessToken(platform::Token& token) override { return real_.OpenProcessToken(token); }
  bool Groups(platform::TokenHandle token, std::vector<platform::SidBytes>& groups) override {
    if (!real_.Groups(token, groups)) return false;
    if (token == threadToken_) std::erase(groups, AdministratorsSid());
    return true;
  }

 private:
  platform::AccessTokens& real_ = platform::AccessTokens::Default();
  platform::TokenHandle threadToken_ = 0;
};

TEST(AdminWindows, AThreadImpersonatingAPlainUserIsNoAdministrator) {
  OwnedHandle token;
  MakeToken(token, /*denyOnly=*/false, /*noQuery=*/false);
  PlainUserWhenImpersonating tokens;
  platform::ScopedOverride<platform::AccessTokens> use(tokens);
  EXPECT_FALSE(OnImpersonatingThread(token.get(), &IsAdmin));
  EXPECT_TRUE(OnImpersonatingThread(nullptr, &IsAdmin)) << "the process's token is an administrator's";
}

}  // namespace
}  // namespace vorta::SecurityInfoUnit
