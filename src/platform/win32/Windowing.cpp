// Win32 windows: SetWindowLongPtrW(GWL_EXSTYLE), FlashWindowEx, FindWindowW and PostMessageW.
#include "platform/Windowing.h"

#include <windows.h>

#include "platform/win32/Wide.h"

namespace vorta::platform {
namespace {

// Thin wrappers over Win32; Default hands out a plain static instance without a CheckingPaths
// wrapper.
class Win32Windowing final : public Windowing {
 public:
  bool SetExtendedStyle(WindowHandle window, std::uint32_t style) override {
    HWND hwnd = reinterpret_cast<HWND>(window);
    // An invalid handle fails before the call, with ERROR_INVALID_WINDOW_HANDLE left as the last
    // error.
    if (!::IsWindow(hwnd)) {
      ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return false;
    }
    ::SetLastError(0);  // 0 is also a valid previous style: only the last error tells a failure
    // Example: a window whose old extended style was 0 gets 0 back; the last error is still 0, so
    // the change counts as done.
    return ::SetWindowLongPtrW(hwnd, GWL_EXSTYLE, static_cast<LONG_PTR>(style)) != 0 || ::GetLastError() == 0;
  }

  bool Flash(WindowHandle window, std::uint32_t flags, std::uint32_t count) override {
    FLASHWINFO info{};
    info.cbSize = sizeof info;
    info.hwnd = reinterpret_cast<HWND>(window);
    info.dwFlags = flags;
    info.uCount = count;
    // A timeout of 0 uses the cursor's blink rate.
    info.dwTimeout = 0;
    // FlashWindowEx answers with the window's state before the call, not with success.
    return ::FlashWindowEx(&info) != FALSE;
  }

  WindowHandle FindTopLevel(const std::u16string& className, const std::u16string* title) override {
    // A null title matches a window of that class with any title.
    return reinterpret_cast<WindowHandle>(::FindWindowW(W(className), title ? W(*title) : nullptr));
  }

  bool Post(WindowHandle window, std::uint32_t message) override {
    return ::PostMessageW(reinterpret_cast<HWND>(window), message, 0, 0) != FALSE;
  }
};

}  // namespace

Windowing& Windowing::Default() {
  static Win32Windowing windowing;
  return windowing;
}

}  // namespace vorta::platform
