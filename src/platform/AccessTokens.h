// Access tokens as the administrator check reads them: the calling thread's or the process's token
// opened for query, and the security identifiers of a token's groups.
// Off Windows there are no tokens: the thread has none (ERROR_NO_TOKEN), the process's token is the
// pseudo handle CurrentProcessToken, and its only group is the Administrators group for the root user.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Facility.h"
#include "platform/UniqueHandle.h"

namespace vorta::platform {

using TokenHandle = std::uintptr_t;  // HANDLE; 0: none

// GetCurrentProcessToken()'s pseudo handle: never closed.
inline constexpr TokenHandle CurrentProcessToken = ~TokenHandle{3};

// Closing is CloseHandle on Windows (defined per OS).
struct TokenPolicy {
  using Handle = TokenHandle;
  static constexpr Handle Invalid() { return 0; }
  static void Close(Handle token);
};
using Token = UniqueHandle<TokenPolicy>;

namespace tokenerror {
inline constexpr std::uint32_t NoToken = 1008;  // ERROR_NO_TOKEN: the thread does not impersonate
}

// A security identifier: its GetLengthSid bytes. Two SIDs are equal (EqualSid) when their bytes are.
using SidBytes = std::vector<std::uint8_t>;

class AccessTokens {
 public:
  virtual ~AccessTokens() = default;
  // OpenThreadToken of the calling thread for TOKEN_QUERY, the access checked against the process's
  // own security context; OpenProcessToken of this process for TOKEN_QUERY. 0 and `token` filled, or
  // the OS error.
  virtual std::uint32_t OpenThreadToken(Token& token) = 0;
  virtual std::uint32_t OpenProcessToken(Token& token) = 0;
  // The SIDs of all the token's groups (TokenGroups), in the token's order, however many there are.
  // False when the system refuses; the reason is left as the last error.
  virtual bool Groups(TokenHandle token, std::vector<SidBytes>& groups) = 0;
  static AccessTokens& Default();
};

// What a helper thread takes over from the thread it reads for. On Windows a thread that impersonates
// acts with its client's token, which a new thread does not inherit: the helper takes the same token,
// so that it reads nothing the caller could not. Off Windows every thread acts as the process.
class CallerAccess {
 public:
  // Taken on the calling thread (its last error stays as it was). Usable() is false when the thread
  // impersonates but its token cannot be opened: then no helper may read for it.
  static CallerAccess OfCallingThread();
  bool Usable() const { return usable_; }
  // On a helper thread, before it reads: false when the system refuses (the helper then reads nothing).
  bool Assume() const;
  // On a helper thread, when it is done.
  void Drop() const;

 private:
  Token token_;  // the caller's impersonation token; none when it acts as the process
  bool usable_ = true;
};

}  // namespace vorta::platform
