// Disabling and re-enabling the calling thread's top-level windows around an ownerless dialog.
#include "platform/win32/TaskWindows.h"

namespace vorta::platform {
namespace {

BOOL CALLBACK CollectEnabled(HWND window, LPARAM list) {
  if (::IsWindowVisible(window) && ::IsWindowEnabled(window)) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  }
  return TRUE;
}

}  // namespace

TaskWindowsDisabled::TaskWindowsDisabled() : active_(::GetActiveWindow()) {
  ::EnumThreadWindows(::GetCurrentThreadId(), CollectEnabled, reinterpret_cast<LPARAM>(&disabled_));
  for (HWND window : disabled_) ::EnableWindow(window, FALSE);
}

TaskWindowsDisabled::~TaskWindowsDisabled() {
  Restore();
  // An ownerless dialog hands the activation to whichever window follows it, perhaps another program's.
  if (active_ && ::IsWindow(active_) && !::GetActiveWindow()) ::SetActiveWindow(active_);
}

void TaskWindowsDisabled::Restore() {
  for (HWND window : disabled_) {
    if (::IsWindow(window)) ::EnableWindow(window, TRUE);
  }
  disabled_.clear();
}

}  // namespace vorta::platform
