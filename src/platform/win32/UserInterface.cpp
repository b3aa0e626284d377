// The Win32 user interface: message boxes, the application-wide hourglass, the host's title and main
// window, the simple and the error message, modal forms (FormDialog.cpp) and the shell's folder dialog.
#include "platform/UserInterface.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <vector>

#include "platform/HostState.h"
#include "platform/PathChecks.h"
#include "platform/UniqueHandle.h"
#include "platform/win32/FormDialog.h"
#include "platform/win32/TaskWindows.h"
#include "platform/win32/Wide.h"

namespace vorta::platform {
namespace {

// The hourglass holds for the whole application until the default cursor is set again. SetCursor alone
// lasts only until the next WM_SETCURSOR (the next mouse move over a window that handles messages), so
// a hook on the thread that set it puts the hourglass back after every WM_SETCURSOR over a client
// area. Limits: only the windows of that thread (the host's user-interface thread); dialog boxes
// (class #32770: message boxes, the library's forms, the folder dialog) keep their own cursor so that
// they stay usable; frames keep their sizing cursors.
class HourglassHold {
 public:
  void Set(ScreenCursor cursor) {
    if (cursor == ScreenCursor::Hourglass) {
      if (hook_ && thread_ != ::GetCurrentThreadId()) Release();
      if (!hook_) {
        hook_ = ::SetWindowsHookExW(WH_CALLWNDPROCRET, AfterMessage, nullptr, ::GetCurrentThreadId());
        thread_ = ::GetCurrentThreadId();
      }
      ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    } else {
      Release();
      ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    }
  }

 private:
  void Release() {
    if (hook_) ::UnhookWindowsHookEx(hook_);
    hook_ = nullptr;
    thread_ = 0;
  }

  static LRESULT CALLBACK AfterMessage(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->message == WM_SETCURSOR && LOWORD(sent->lParam) == HTCLIENT &&
        !InDialogBox(reinterpret_cast<HWND>(sent->wParam))) {
      ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }

  static bool InDialogBox(HWND window) {
    wchar_t name[16];
    HWND root = ::GetAncestor(window, GA_ROOT);
    return root && ::GetClassNameW(root, name, 16) && lstrcmpW(name, L"#32770") == 0;
  }

  HHOOK hook_ = nullptr;
  DWORD thread_ = 0;
};

// COM on the calling thread for one call. Every successful CoInitialize counts, also S_FALSE (the thread
// had it already), so each is balanced; a thread already in the multithreaded apartment is refused
// (RPC_E_CHANGED_MODE) and left as it is.
class ComForCall {
 public:
  ComForCall() : result_(::CoInitialize(nullptr)) {}
  ~ComForCall() {
    if (SUCCEEDED(result_)) ::CoUninitialize();
  }
  ComForCall(const ComForCall&) = delete;
  ComForCall& operator=(const ComForCall&) = delete;
  bool SingleThreaded() const { return result_ != RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

struct PidlPolicy {
  using Handle = LPITEMIDLIST;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { ::CoTaskMemFree(h); }
};
using UniquePidl = UniqueHandle<PidlPolicy>;

// The root as the shell names it: "C:" is the drive's current folder to the shell, "C:\" the drive.
// A root the shell cannot find leaves the whole namespace.
UniquePidl RootItem(std::u16string root) {
  if (root.empty()) return UniquePidl();
  if (root.back() == u':') root += u'\\';
  LPITEMIDLIST item = nullptr;
  if (FAILED(::SHParseDisplayName(W(root), nullptr, &item, 0, nullptr))) return UniquePidl();
  return UniquePidl(item);
}

int CALLBACK PreselectFolder(HWND dialog, UINT message, LPARAM, LPARAM folder) {
  if (message == BFFM_INITIALIZED && folder) ::SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, folder);
  return 0;
}

class Win32UserInterface final : public UserInterface {
 public:
  int ShowMessageBox(WindowHandle owner, const std::u16string& text, const std::u16string& caption,
                     std::uint32_t flags) override {
    return ::MessageBoxW(reinterpret_cast<HWND>(owner), W(text), W(caption), flags);
  }

  void SetCursor(ScreenCursor cursor) override { hourglass_.Set(cursor); }

  std::u16string ApplicationTitle() override {
    const std::u16string& title = HostState().title;
    return title.empty() ? ExecutableStem() : title;
  }

  WindowHandle MainWindow() override { return HostState().mainWindow; }

  void ShowMessage(const std::u16string& text) override {
    ShowMessageBox(MainWindow(), text, ApplicationTitle(), mb::Ok);
  }

  void ErrorDialog(const std::u16string& text) override {
    ShowMessageBox(MainWindow(), text, u"Chyba", mb::Ok | mb::IconError);
  }

  ModalResult ShowModalForm(FormDescription& form) override { return RunFormDialog(form); }

  // The shell's folder dialog in its newer, resizable style, with no edit box, no button for a new
  // folder and file-system folders only. The newer style needs a single-threaded apartment; a thread
  // already in the multithreaded one gets the older style.
  bool SelectFolder(const std::u16string& caption, const std::u16string& root, const std::u16string& preselect,
                    std::u16string& chosen) override {
    ComForCall com;
    UniquePidl rootItem = RootItem(root);
    std::vector<wchar_t> displayName(MAX_PATH);
    BROWSEINFOW info{};
    info.pidlRoot = rootItem.get();
    info.pszDisplayName = displayName.data();
    info.lpszTitle = W(caption);
    info.ulFlags = BIF_RETURNONLYFSDIRS | (com.SingleThreaded() ? BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON : 0);
    info.lpfn = PreselectFolder;
    info.lParam = preselect.empty() ? 0 : reinterpret_cast<LPARAM>(W(preselect));
    UniquePidl picked;
    {
      TaskWindowsDisabled disabled;
      picked.reset(::SHBrowseForFolderW(&info));
    }
    if (!picked) return false;
    std::vector<wchar_t> path(MAX_PATH);
    if (!::SHGetPathFromIDListW(picked.get(), path.data())) return false;
    chosen = U(path.data());
    return true;
  }

 private:
  HourglassHold hourglass_;
};

}  // namespace

UserInterface& UserInterface::Default() {
  static const std::unique_ptr<UserInterface> ui = CheckingPaths(std::make_unique<Win32UserInterface>());
  return *ui;
}

}  // namespace vorta::platform
