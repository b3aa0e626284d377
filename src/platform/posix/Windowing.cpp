// Off Windows there are no windows to style or flash: every call answers false.
#include "platform/Windowing.h"

#include <cerrno>

namespace vorta::platform {
namespace {

class NoWindowing final : public Windowing {
 public:
  bool SetExtendedStyle(WindowHandle, std::uint32_t) override {
    errno = ENOSYS;
    return false;
  }
  bool Flash(WindowHandle, std::uint32_t, std::uint32_t) override { return false; }
};

}  // namespace

Windowing& Windowing::Default() {
  static NoWindowing windowing;
  return windowing;
}

}  // namespace vorta::platform
