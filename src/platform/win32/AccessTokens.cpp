// Win32: OpenThreadToken, OpenProcessToken and GetTokenInformation(TokenGroups), the groups read
// into a buffer of the size the system asks for; SetThreadToken for the helpers of an impersonating caller.
#include "platform/AccessTokens.h"

#include <windows.h>

#include <cstring>

#include "vorta/SecurityInfoUnit.h"

namespace vorta::platform {

static_assert(sizeof(vorta::SecurityInfoUnit::TSIDIdentifierAuthority) == sizeof(SID_IDENTIFIER_AUTHORITY));
static_assert(sizeof(TokenHandle) == sizeof(HANDLE));
static_assert(tokenerror::NoToken == ERROR_NO_TOKEN);

void TokenPolicy::Close(Handle token) { ::CloseHandle(reinterpret_cast<HANDLE>(token)); }

namespace {

class Win32AccessTokens final : public AccessTokens {
 public:
  std::uint32_t OpenThreadToken(Token& token) override {
    HANDLE handle = nullptr;
    if (!::OpenThreadToken(::GetCurrentThread(), TOKEN_QUERY, TRUE, &handle)) return ::GetLastError();
    token.reset(reinterpret_cast<TokenHandle>(handle));
    return 0;
  }

  std::uint32_t OpenProcessToken(Token& token) override {
    HANDLE handle = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &handle)) return ::GetLastError();
    token.reset(reinterpret_cast<TokenHandle>(handle));
    return 0;
  }

  bool Groups(TokenHandle token, std::vector<SidBytes>& groups) override {
    std::vector<std::uint8_t> buffer;
    // Ask for the size, read, and ask again should the groups have grown in between.
    DWORD needed = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
      buffer.resize(needed);
      if (::GetTokenInformation(reinterpret_cast<HANDLE>(token), TokenGroups, buffer.empty() ? nullptr : buffer.data(),
                                static_cast<DWORD>(buffer.size()), &needed)) {
        const auto* list = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
        groups.clear();
        for (DWORD i = 0; i < list->GroupCount; ++i) {
          const auto* sid = static_cast<const std::uint8_t*>(list->Groups[i].Sid);
          groups.emplace_back(sid, sid + ::GetLengthSid(list->Groups[i].Sid));
        }
        return true;
      }
      if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= buffer.size()) return false;
    }
    return false;
  }
};

}  // namespace

AccessTokens& AccessTokens::Default() {
  static Win32AccessTokens tokens;
  return tokens;
}

// OpenThreadToken with the process's own access (OpenAsSelf), as the thread's client may not be
// allowed to open its token; TOKEN_IMPERSONATE is what SetThreadToken needs.
CallerAccess CallerAccess::OfCallingThread() {
  const DWORD saved = ::GetLastError();
  CallerAccess access;
  HANDLE handle = nullptr;
  if (::OpenThreadToken(::GetCurrentThread(), TOKEN_IMPERSONATE | TOKEN_QUERY, TRUE, &handle)) {
    access.token_.reset(reinterpret_cast<TokenHandle>(handle));
  } else if (::GetLastError() != ERROR_NO_TOKEN) {
    access.usable_ = false;
  }
  ::SetLastError(saved);
  return access;
}

bool CallerAccess::Assume() const {
  return !token_ || ::SetThreadToken(nullptr, reinterpret_cast<HANDLE>(token_.get()));
}

void CallerAccess::Drop() const {
  if (token_) ::SetThreadToken(nullptr, nullptr);
}

}  // namespace vorta::platform
