// Works the library's real dialogs the way a user would, from a helper thread: the thread under test sits
// in the dialog's modal loop while the driver finds the window, reads it and presses keys and buttons.
// Every wait is bounded, and whatever is still open when the driver is done is dismissed, so that a
// failing test reports what it did not find instead of hanging.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace vorta::test {

class DialogDriver {
 public:
  explicit DialogDriver(DWORD uiThread) : uiThread_(uiThread) {}

  // The visible dialog box (#32770) of the thread under test with this title; waits a few seconds at
  // most, then fails the test naming what it waited for and answers nullptr.
  HWND WaitForDialog(const std::u16string& title) const;
  // The same for a dialog box that `match` accepts; `what` names it in the failure.
  HWND WaitForDialog(const std::function<bool(HWND)>& match, const std::string& what) const;

  // The focused window of the thread under test.
  HWND Focus() const;
  // Types each character (WM_CHAR), as the keyboard does, into the window.
  static void Type(HWND window, const std::u16string& text);
  // Presses a key (WM_KEYDOWN, WM_KEYUP) in the focused window, where the dialog's loop sees it.
  void PressKey(UINT virtualKey) const;
  // Posts every visible dialog box of the thread under test a Cancel, and a No for boxes without one.
  void DismissAll() const;

  DWORD UiThread() const { return uiThread_; }

 private:
  DWORD uiThread_;
};

std::vector<HWND> ChildWindows(HWND parent);
std::u16string ClassOf(HWND window);
std::u16string TextOf(HWND window);  // WM_GETTEXT, so it works across threads
// The window's rectangle in its parent's client coordinates.
RECT RectInParent(HWND window);
// The first child of this class (case-insensitive) that `match` accepts; nullptr if none.
HWND FindChild(HWND parent, const std::u16string& windowClass, const std::function<bool(HWND)>& match = {});

// Runs `show` on this thread (the library's modal loop runs here) and `drive` on a helper thread with a
// driver for this thread. A dialog the driver leaves open fails the test and is dismissed.
void WhileShown(const std::function<void()>& show, const std::function<void(DialogDriver&)>& drive);

// A visible top-level window of the calling thread, standing for the host's main window. Its class
// cursor is the cross, so that a cursor set over it can be told from its own.
class HostWindow {
 public:
  HostWindow();
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
  HWND Handle() const { return window_; }

 private:
  HWND window_;
};

// gtest prints texts of the library as UTF-8.
std::string Utf8(const std::u16string& text);

}  // namespace vorta::test
