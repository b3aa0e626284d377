// The OS facilities every unit needs: the last error and its text, the tick counter and sleep,
// the local time, and the version query.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Facility.h"

namespace vorta::platform {

// The calling thread's last error: a Win32 error code on Windows, errno elsewhere.
class SystemErrors {
 public:
  virtual ~SystemErrors() = default;
  virtual std::uint32_t LastError() = 0;
  virtual void SetLastError(std::uint32_t code) = 0;
  // The system's text for the code, without trailing blanks and full stops; empty when it has none.
  virtual std::u16string Text(std::uint32_t code) = 0;
  static SystemErrors& Default();
};

// The last error of a name the system cannot take at all: a path or file name holding U+0000, which
// every call of the system would cut there (ERROR_INVALID_NAME, 123, on Windows; EINVAL elsewhere).
std::uint32_t InvalidNameError();

// Names the calling thread (a helper of the library's own) for debuggers and process listings:
// "vorta-reader", "vorta-query". Up to 15 characters; where the system cannot, nothing happens. The
// thread's last error stays as it was.
void NameThisThread(const char* name);

struct LocalTime {
  int year, month, day, hour, minute, second, millisecond;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since the system started, wrapping at 2^32 like GetTickCount.
  virtual std::uint32_t TickCount() = 0;
  virtual void Sleep(std::uint32_t milliseconds) = 0;
  virtual LocalTime Now() = 0;
  static Clock& Default();
};

// What the system says of its version (the fields of OSVERSIONINFO). Off Windows the platform id
// is PlatformPosix and the numbers are the kernel's release.
struct OsVersion {
  std::uint32_t platformId = 0;
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t build = 0;
  std::u16string servicePack;  // szCSDVersion: on Windows 9x its first letter marks a second edition
};
inline constexpr std::uint32_t PlatformWin32s = 0;
inline constexpr std::uint32_t PlatformWin9x = 1;   // VER_PLATFORM_WIN32_WINDOWS
inline constexpr std::uint32_t PlatformWinNT = 2;   // VER_PLATFORM_WIN32_NT
inline constexpr std::uint32_t PlatformPosix = 0x100;

class VersionQuery {
 public:
  virtual ~VersionQuery() = default;
  // False when the system cannot tell, with the reason left as the last error.
  virtual bool Query(OsVersion& version) = 0;
  static VersionQuery& Default();
};

}  // namespace vorta::platform
