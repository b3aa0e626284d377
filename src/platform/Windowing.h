// Top-level windows as the library touches them: extended styles and flashing, finding a window by its
// class (and title), and posting it a message.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Facility.h"
#include "platform/UserInterface.h"

namespace vorta::platform {

// Messages posted to other programs' windows, by value.
namespace wm {
inline constexpr std::uint32_t Close = 0x0010;  // WM_CLOSE: the window's own way of closing
inline constexpr std::uint32_t Quit = 0x0012;   // WM_QUIT: ends the message loop of the window's thread
}  // namespace wm

class Windowing {
 public:
  virtual ~Windowing() = default;
  // Replaces the window's extended style bits; false when the window does not exist.
  virtual bool SetExtendedStyle(WindowHandle window, std::uint32_t style) = 0;
  // FlashWindowEx with the given flags and count at the default rate; answers the system's result.
  virtual bool Flash(WindowHandle window, std::uint32_t flags, std::uint32_t count) = 0;
  // The first top-level window of the class, and of the title when one is given (both must match);
  // 0 when there is none. Off Windows there are no windows: always 0.
  virtual WindowHandle FindTopLevel(const std::u16string& className, const std::u16string* title) = 0;
  // PostMessageW with zero parameters; false when the window does not exist.
  virtual bool Post(WindowHandle window, std::uint32_t message) = 0;
  static Windowing& Default();
};

}  // namespace vorta::platform
