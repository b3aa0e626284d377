// Off Windows there are no windows to style, flash, find or post to: every call answers false or none.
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
  WindowHandle FindTopLevel(const std::u16string&, const std::u16string*) override { return 0; }
  bool Post(WindowHandle, std::uint32_t) override {
    errno = ENOSYS;
    return false;
  }
};

}  // namespace

Windowing& Windowing::Default() {
  static NoWindowing windowing;
  return windowing;
}

}  // namespace vorta::platform
