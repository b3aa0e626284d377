// Top-level windows as the library touches them: extended styles and flashing.
#pragma once

#include <cstdint>

#include "platform/Facility.h"
#include "platform/UserInterface.h"

namespace vorta::platform {

class Windowing {
 public:
  virtual ~Windowing() = default;
  // Replaces the window's extended style bits; false when the window does not exist.
  virtual bool SetExtendedStyle(WindowHandle window, std::uint32_t style) = 0;
  // FlashWindowEx with the given flags and count at the default rate; answers the system's result.
  virtual bool Flash(WindowHandle window, std::uint32_t flags, std::uint32_t count) = 0;
  static Windowing& Default();
};

}  // namespace vorta::platform
