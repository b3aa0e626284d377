// POSIX: errno and strerror, the monotonic clock, local time, uname as the version, and thread names.
#include "platform/System.h"

#include <pthread.h>
#include <sys/utsname.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "vorta/Text.h"

namespace vorta::platform {
namespace {

class PosixErrors final : public SystemErrors {
 public:
  std::uint32_t LastError() override { return static_cast<std::uint32_t>(errno); }
  void SetLastError(std::uint32_t code) override { errno = static_cast<int>(code); }
  std::u16string Text(std::uint32_t code) override {
    char buffer[256] = {};
    // GNU strerror_r may return a static string instead of filling the buffer.
    const char* text = strerror_r(static_cast<int>(code), buffer, sizeof buffer);
    std::u16string result = FromUtf8(text ? text : "");
    while (!result.empty() && (result.back() <= u' ' || result.back() == u'.')) result.pop_back();
    return result;
  }
};

class PosixClock final : public Clock {
 public:
  std::uint32_t TickCount() override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000);
  }
  void Sleep(std::uint32_t milliseconds) override {
    timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1'000'000};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
  }
  LocalTime Now() override {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
            local.tm_min,         std::min(local.tm_sec, 59), static_cast<int>(ts.tv_nsec / 1'000'000)};
  }
};

class PosixVersion final : public VersionQuery {
 public:
  bool Query(OsVersion& v) override {
    v = OsVersion{};
    v.platformId = PlatformPosix;
    utsname name{};
    if (uname(&name) != 0) return false;
    unsigned major = 0, minor = 0, build = 0;
    std::sscanf(name.release, "%u.%u.%u", &major, &minor, &build);
    v.major = major, v.minor = minor, v.build = build;
    return true;
  }
};

}  // namespace

// The system's calls take no name with a zero byte in it; the nearest errno, as other runtimes answer it.
std::uint32_t InvalidNameError() { return EINVAL; }

void NameThisThread(const char* name) {
  const int last = errno;
  pthread_setname_np(pthread_self(), name);
  errno = last;
}

// Asked for by every routine that reports the last error, first of all: errno is kept across the
// first-time set-up of the object, as on Windows (see there).
SystemErrors& SystemErrors::Default() {
  const int last = errno;
  static PosixErrors errors;
  errno = last;
  return errors;
}

Clock& Clock::Default() {
  static PosixClock clock;
  return clock;
}

VersionQuery& VersionQuery::Default() {
  static PosixVersion version;
  return version;
}

}  // namespace vorta::platform
