// One move-only owner for every kind of OS handle; the policy names the invalid value and the close.
// Closing keeps the last-error value, so a failure's code survives the cleanup on the way out.
#pragma once

#include <utility>

#include "platform/System.h"

namespace vorta::platform {

template <class Policy>
class UniqueHandle {
 public:
  using Handle = typename Policy::Handle;

  UniqueHandle() = default;
  explicit UniqueHandle(Handle h) : handle_(h) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { reset(); }

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != Policy::Invalid(); }
  Handle release() { return std::exchange(handle_, Policy::Invalid()); }
  void reset(Handle h = Policy::Invalid()) {
    if (handle_ != Policy::Invalid()) {
      SystemErrors& errors = SystemErrors::Default();
      const auto saved = errors.LastError();
      Policy::Close(handle_);
      errors.SetLastError(saved);
    }
    handle_ = h;
  }

 private:
  Handle handle_ = Policy::Invalid();
};

}  // namespace vorta::platform
