// Owning wrappers of POSIX handles.
#pragma once

#include <unistd.h>

#include "platform/UniqueHandle.h"

namespace vorta::platform {

struct FdPolicy {
  using Handle = int;
  static constexpr int Invalid() { return -1; }
  static void Close(int fd) { ::close(fd); }
};
using UniqueFd = UniqueHandle<FdPolicy>;

}  // namespace vorta::platform
