// The dialog driver of the Win32 user-interface tests (see DialogDriver.h).
#include "support/win32/DialogDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "vorta/Text.h"

namespace vorta::test {
namespace {

// 100 tries of 50 ms: a dialog that has not appeared within 5 s is not coming.
constexpr int WaitTries = 100;
// WhileShown polls with the same step, so its leftover-dialog sweep comes every WaitTries steps,
// that is every 5 s.
constexpr DWORD WaitStep = 50;

// Carries the predicate and the result through the LPARAM of EnumThreadWindows.
struct Search {
  const std::function<bool(HWND)>* match;
  HWND found;
};

// #32770 is the class of standard dialog boxes; returning FALSE stops the enumeration at the first
// match.
BOOL CALLBACK MatchDialog(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  if (::IsWindowVisible(window) && ClassOf(window) == u"#32770" && (*search->match)(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// EnumChildWindows also reaches grandchildren, so the list holds every descendant.
BOOL CALLBACK CollectChild(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

// Like MatchDialog, but keeps every visible dialog and never stops early.
BOOL CALLBACK CollectDialog(HWND window, LPARAM list) {
  if (::IsWindowVisible(window) && ClassOf(window) == u"#32770") {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  }
  return TRUE;
}

}  // namespace

std::string Utf8(const std::u16string& text) { return ToUtf8(text); }

HWND DialogDriver::WaitForDialog(const std::u16string& title) const {
  return WaitForDialog([&title](HWND window) { return TextOf(window) == title; },
                       "dialog box titled \"" + Utf8(title) + "\"");
}

// Only the UI thread's top-level windows are searched, again every 50 ms, so a dialog that appears
// late is still found; on timeout the test fails and nullptr comes back, so callers must check it.
HWND DialogDriver::WaitForDialog(const std::function<bool(HWND)>& match, const std::string& what) const {
  for (int attempt = 0; attempt < WaitTries; ++attempt) {
    Search search{&match, nullptr};
    ::EnumThreadWindows(uiThread_, MatchDialog, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    ::Sleep(WaitStep);
  }
  // 100 × 50 / 1000 gives the 5 s in the message.
  ADD_FAILURE() << "No visible " << what << " appeared within " << WaitTries * WaitStep / 1000 << " s";
  return nullptr;
}

// Asks for the focus of the UI thread, not of the helper thread that calls; the answer is nullptr
// when the call fails or nothing has the focus.
HWND DialogDriver::Focus() const {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return ::GetGUIThreadInfo(uiThread_, &info) ? info.hwndFocus : nullptr;
}

void DialogDriver::Type(HWND window, const std::u16string& text) {
  // Each character is sent, so the call returns only after the window has handled it; only WM_CHAR
  // is sent, with no key-down or key-up.
  for (char16_t c : text) ::SendMessageW(window, WM_CHAR, c, 1);
}

void DialogDriver::PressKey(UINT virtualKey) const {
  // The key messages are posted to the focused window, so they take their turn in the UI thread's
  // loop and this call does not wait for them.
  HWND target = Focus();
  ASSERT_NE(target, nullptr) << "nothing has the focus to press a key in";
  ::PostMessageW(target, WM_KEYDOWN, virtualKey, 1);
  ::PostMessageW(target, WM_KEYUP, virtualKey, 0xC0000001);
}

void DialogDriver::DismissAll() const {
  std::vector<HWND> dialogs;
  ::EnumThreadWindows(uiThread_, CollectDialog, reinterpret_cast<LPARAM>(&dialogs));
  // Posts both commands to every visible dialog without waiting.
  for (HWND dialog : dialogs) {
    ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    ::PostMessageW(dialog, WM_COMMAND, IDNO, 0);
  }
}

std::vector<HWND> ChildWindows(HWND parent) {
  std::vector<HWND> children;
  ::EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&children));
  return children;
}

std::u16string ClassOf(HWND window) {
  wchar_t name[256];
  // A failed call gives a length of 0 or less, which becomes an empty string.
  const int length = ::GetClassNameW(window, name, 256);
  return std::u16string(reinterpret_cast<const char16_t*>(name), static_cast<std::size_t>(length > 0 ? length : 0));
}

std::u16string TextOf(HWND window) {
  // The buffer is one longer than the length to hold the terminator; WM_GETTEXT answers the count
  // copied without it, so the resize drops the terminator.
  std::u16string text(static_cast<std::size_t>(::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1, u'\0');
  const LRESULT length = ::SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// Maps both corners of the screen rectangle into the parent's client coordinates.
RECT RectInParent(HWND window) {
  RECT rect;
  ::GetWindowRect(window, &rect);
  ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Children come in EnumChildWindows order, grandchildren included; an empty match takes the first
// child of the class.
HWND FindChild(HWND parent, const std::u16string& windowClass, const std::function<bool(HWND)>& match) {
  for (HWND child : ChildWindows(parent)) {
    if (SameText(ClassOf(child), windowClass) && (!match || match(child))) return child;
  }
  return nullptr;
}

HostWindow::HostWindow() {
  // The class is registered once per process; every later HostWindow reuses the atom.
  static const ATOM windowClass = [] {
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    description.lpfnWndProc = ::DefWindowProcW;
    description.hInstance = ::GetModuleHandleW(nullptr);
    description.hCursor = ::LoadCursorW(nullptr, IDC_CROSS);
    description.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    description.lpszClassName = L"VortaTestHost";
    return ::RegisterClassExW(&description);
  }();
  // The class atom is passed in place of a class name.
  window_ = ::CreateWindowExW(0, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(windowClass)), L"Hostitel",
                              WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 400, 300, nullptr, nullptr,
                              ::GetModuleHandleW(nullptr), nullptr);
  // A constructor cannot use ASSERT, so a failure is recorded and window_ stays null.
  EXPECT_NE(window_, nullptr) << "cannot create the host window, error " << ::GetLastError();
}

HostWindow::~HostWindow() {
  if (window_) ::DestroyWindow(window_);
}

// show runs on this thread, whose id the driver gets, while drive runs on a helper that then keeps
// polling until show returns; a dialog still open fails the test once, after 5 s, and is dismissed
// every 5 s.
void WhileShown(const std::function<void()>& show, const std::function<void(DialogDriver&)>& drive) {
  DialogDriver driver(::GetCurrentThreadId());
  std::atomic<bool> shown{true};
  std::thread helper([&] {
    drive(driver);
    // A correct test has closed its dialog, but the loop may take a while to return: Wine waits up to
    // 2 s for a window manager to let go of each window it destroys. After that, clear up.
    for (int attempt = 1; shown; ++attempt) {
      ::Sleep(WaitStep);
      // attempt reaches 100, 200 and so on every 5 s; only the first of these adds a failure.
      if (attempt % WaitTries == 0) {
        if (attempt == WaitTries) ADD_FAILURE() << "A dialog was still open when the test was done; dismissing it";
        driver.DismissAll();
      }
    }
  });
  // Even when show throws, shown is cleared and the helper joined before the rethrow, because
  // destroying a joinable std::thread ends the program.
  try {
    show();
  } catch (...) {
    shown = false;
    helper.join();
    throw;
  }
  shown = false;
  helper.join();
}

}  // namespace vorta::test
