// Owning wrappers of POSIX handles, and the keeping of errno across the clean-up after a failure.
#pragma once

#include <unistd.h>

#include <cerrno>

#include "platform/UniqueHandle.h"

namespace vorta::platform {

struct FdPolicy {
  using Handle = int;
  static constexpr int Invalid() { return -1; }
  static void Close(int fd) { ::close(fd); }
};
using UniqueFd = UniqueHandle<FdPolicy>;

// Keeps errno across clean-up calls, so that the first failure is the one reported.
class KeepErrno {
 public:
  KeepErrno() : saved_(errno) {}
  ~KeepErrno() { errno = saved_; }
  KeepErrno(const KeepErrno&) = delete;
  KeepErrno& operator=(const KeepErrno&) = delete;

 private:
  int saved_;
};

}  // namespace vorta::platform
