// A FormDescription shown as a real dialog box: the dialog manager runs the modal loop and the keyboard
// (Tab, Enter, Escape), while the frame and the controls are placed in pixels after creation, because
// forms are laid out in pixels at 96 dpi and dialog units would round every position.
#include "platform/win32/FormDialog.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <map>
#include <numeric>
#include <vector>

#include "platform/UniqueHandle.h"
#include "platform/win32/TaskWindows.h"
#include "platform/win32/Wide.h"

namespace vorta::platform {
namespace {

struct FontPolicy {
  using Handle = HFONT;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { ::DeleteObject(h); }
};
using UniqueFont = UniqueHandle<FontPolicy>;

// Control ids start clear of IDOK and IDCANCEL, which the dialog manager sends for Enter and Escape.
constexpr int FirstControlId = 1000;

// A DLGTEMPLATE with the frame's styles and caption and no controls; position and size are set in
// pixels when the dialog initialises. The system font is left alone: no control uses it.
std::vector<WORD> FrameTemplate(const FormDescription& form) {
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | (form.minimizeBox ? WS_MINIMIZEBOX : 0);
  std::vector<WORD> words{LOWORD(style), HIWORD(style), 0, 0,  // style, extended style
                          0,                                   // no controls
                          0, 0, 0, 0,                          // x, y, cx, cy
                          0, 0};                               // no menu, the dialog class
  words.insert(words.end(), form.caption.begin(), form.caption.end());
  words.push_back(0);
  return words;
}

class FormDialog {
 public:
  explicit FormDialog(FormDescription& form) : form_(form), windows_(form.controls.size(), nullptr) {}

  ModalResult Run() {
    const std::vector<WORD> frame = FrameTemplate(form_);
    TaskWindowsDisabled disabled;
    disabled_ = &disabled;
    const INT_PTR answer =
        ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(frame.data()),
                                  nullptr, Procedure, reinterpret_cast<LPARAM>(this));
    disabled_ = nullptr;
    return answer == static_cast<INT_PTR>(ModalResult::Ok) ? ModalResult::Ok : ModalResult::Cancel;
  }

 private:
  static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
      ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      return reinterpret_cast<FormDialog*>(lParam)->Initialise(dialog);
    }
    auto* self = reinterpret_cast<FormDialog*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    if (!self) return FALSE;
    switch (message) {
      case WM_COMMAND:
        return self->Command(LOWORD(wParam), HIWORD(wParam));
      case WM_CLOSE:  // the close box and the system menu's Close
        self->Finish(ModalResult::Cancel);
        return TRUE;
      default:
        return FALSE;
    }
  }

  // Answers what WM_INITDIALOG answers: FALSE when the focus was placed here.
  INT_PTR Initialise(HWND dialog) {
    dialog_ = dialog;
    // The dialog manager tabs through the child windows in creation order, so tab stops come first.
    std::vector<std::size_t> order(form_.controls.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
      return TabKey(form_.controls[a]) < TabKey(form_.controls[b]);
    });
    for (std::size_t i : order) {
      if (!CreateControl(i)) {
        ::EndDialog(dialog, -1);
        return TRUE;
      }
    }
    PlaceFrame();
    for (std::size_t i = 0; i < form_.controls.size(); ++i) {
      const FormControl& c = form_.controls[i];
      if (c.kind == FormControl::Kind::Button && c.isDefault) {
        ::SendMessageW(dialog, DM_SETDEFID, FirstControlId + i, 0);
        break;
      }
    }
    const FormControl* focus = form_.Find(form_.initialFocus);
    if (!focus) return TRUE;  // the first tab stop
    HWND window = windows_[static_cast<std::size_t>(focus - form_.controls.data())];
    ::SetFocus(window);
    if (focus->kind == FormControl::Kind::Edit) ::SendMessageW(window, EM_SETSEL, 0, -1);
    return FALSE;
  }

  static int TabKey(const FormControl& c) { return c.tabOrder >= 0 ? c.tabOrder : INT_MAX; }

  bool CreateControl(std::size_t index) {
    const FormControl& c = form_.controls[index];
    DWORD style = WS_CHILD | WS_VISIBLE | (c.tabOrder >= 0 ? WS_TABSTOP : 0);
    DWORD exStyle = 0;
    const wchar_t* windowClass = L"STATIC";
    const std::u16string* text = &c.caption;
    switch (c.kind) {
      case FormControl::Kind::Label:
        style |= SS_LEFTNOWORDWRAP;  // one line, clipped, like the toolkit's labels
        break;
      case FormControl::Kind::Edit:
        windowClass = L"EDIT";
        style |= ES_LEFT | ES_AUTOHSCROLL | (c.passwordChar ? ES_PASSWORD : 0);
        exStyle = WS_EX_CLIENTEDGE;
        text = &c.text;
        break;
      case FormControl::Kind::Button:
        windowClass = L"BUTTON";
        style |= c.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        break;
    }
    HWND window = ::CreateWindowExW(exStyle, windowClass, W(*text), style, c.left, c.top, c.width, c.height, dialog_,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(FirstControlId + index)),
                                    ::GetModuleHandleW(nullptr), nullptr);
    if (!window) return false;
    windows_[index] = window;
    ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(Font(c.fontHeight ? c.fontHeight : form_.fontHeight)),
                   FALSE);
    if (c.kind == FormControl::Kind::Edit) {
      // 0 lifts the limit to the largest the system allows.
      ::SendMessageW(window, EM_LIMITTEXT, static_cast<WPARAM>(std::max(c.maxLength, 0)), 0);
      if (c.passwordChar) ::SendMessageW(window, EM_SETPASSWORDCHAR, c.passwordChar, 0);
    }
    return true;
  }

  HFONT Font(int height) {
    if (height <= 0) return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    UniqueFont& font = fonts_[height];
    if (!font) {
      // A negative height asks for the character height (without internal leading), as forms give it.
      font.reset(::CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                               W(form_.fontName)));
    }
    return font ? font.get() : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  }

  // Sizes the frame around a client area of exactly the form's size; the frame's thickness is measured
  // rather than computed, so that themes and Wine's own frames come out right too.
  void PlaceFrame() {
    for (int attempt = 0; attempt < 2; ++attempt) {
      RECT window, client;
      ::GetWindowRect(dialog_, &window);
      ::GetClientRect(dialog_, &client);
      if (attempt > 0 && client.right == form_.clientWidth && client.bottom == form_.clientHeight) break;
      const int width = form_.clientWidth + (window.right - window.left) - client.right;
      const int height = form_.clientHeight + (window.bottom - window.top) - client.bottom;
      int x = window.left, y = window.top;
      if (form_.centred) {
        x = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        y = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
      }
      ::SetWindowPos(dialog_, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }

  INT_PTR Command(int id, int notification) {
    if (id == IDCANCEL) {  // Escape: the cancel button's result
      auto cancel = std::find_if(form_.controls.begin(), form_.controls.end(), [](const FormControl& c) {
        return c.kind == FormControl::Kind::Button && c.isCancel;
      });
      Finish(cancel != form_.controls.end() ? cancel->result : ModalResult::Cancel);
      return TRUE;
    }
    // Enter arrives as the default button's id (DM_SETDEFID); without a default button it is IDOK and does nothing.
    const int index = id - FirstControlId;
    if (index < 0 || index >= static_cast<int>(form_.controls.size()) || notification != BN_CLICKED) return FALSE;
    const FormControl& c = form_.controls[static_cast<std::size_t>(index)];
    if (c.kind != FormControl::Kind::Button) return FALSE;
    Finish(c.result);
    return TRUE;
  }

  void Finish(ModalResult result) {
    for (std::size_t i = 0; i < form_.controls.size(); ++i) {
      FormControl& c = form_.controls[i];
      if (c.kind != FormControl::Kind::Edit || !windows_[i]) continue;
      std::vector<wchar_t> buffer(static_cast<std::size_t>(::GetWindowTextLengthW(windows_[i])) + 1);
      const int length = ::GetWindowTextW(windows_[i], buffer.data(), static_cast<int>(buffer.size()));
      c.text = U(buffer.data(), static_cast<std::size_t>(std::max(length, 0)));
    }
    if (disabled_) disabled_->Restore();
    ::EndDialog(dialog_, static_cast<INT_PTR>(result));
  }

  FormDescription& form_;
  std::vector<HWND> windows_;  // by control index
  std::map<int, UniqueFont> fonts_;  // by pixel height; outlive the dialog's controls
  HWND dialog_ = nullptr;
  TaskWindowsDisabled* disabled_ = nullptr;
};

}  // namespace

ModalResult RunFormDialog(FormDescription& form) { return FormDialog(form).Run(); }

}  // namespace vorta::platform
