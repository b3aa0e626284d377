// While the library shows a dialog that has no owner, the rest of the application must not take input:
// the thread's other windows are disabled for that time, and the window that was active gets the
// activation back afterwards (otherwise Windows may hand it to another application).
#pragma once

#include <windows.h>

#include <vector>

namespace vorta::platform {

class TaskWindowsDisabled {
 public:
  TaskWindowsDisabled();
  ~TaskWindowsDisabled();
  TaskWindowsDisabled(const TaskWindowsDisabled&) = delete;
  TaskWindowsDisabled& operator=(const TaskWindowsDisabled&) = delete;
  // Enables the windows again. Call it before the dialog goes away: Windows passes the activation on
  // when the dialog is destroyed, and only to an enabled window.
  void Restore();

 private:
  std::vector<HWND> disabled_;
  HWND active_ = nullptr;
};

}  // namespace vorta::platform
