// The host's user interface as the library uses it: message boxes, the screen cursor, the
// application's title and main window, simple and error messages, modal forms built from a control
// description, and the folder-selection dialog. Every box and dialog of the library goes through here,
// so a test can script the answers and record what was shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Facility.h"

namespace vorta::platform {

using WindowHandle = std::uintptr_t;  // HWND; 0: none

// MessageBoxW flags and answers, by value.
namespace mb {
inline constexpr std::uint32_t Ok = 0x0;
inline constexpr std::uint32_t OkCancel = 0x1;
inline constexpr std::uint32_t YesNo = 0x4;
inline constexpr std::uint32_t YesNoCancel = 0x3;
inline constexpr std::uint32_t IconError = 0x10;
inline constexpr std::uint32_t IconQuestion = 0x20;
inline constexpr std::uint32_t IconWarning = 0x30;
inline constexpr std::uint32_t IconInformation = 0x40;
inline constexpr std::uint32_t DefButton2 = 0x100;
inline constexpr std::uint32_t TaskModal = 0x2000;
inline constexpr int IdOk = 1;
inline constexpr int IdCancel = 2;
inline constexpr int IdYes = 6;
inline constexpr int IdNo = 7;
}  // namespace mb

// The answer of a box the user closes without choosing (Escape, the close box): OK for an OK-only box,
// No for Yes/No (which cannot be closed otherwise), Cancel for the others.
int DismissedAnswer(std::uint32_t flags);

enum class ScreenCursor { Default, Hourglass };

// The result of a modal form.
enum class ModalResult { Ok = 1, Cancel = 2 };

// A modal form described by its controls, in pixels at 96 dpi, client coordinates.
struct FormControl {
  enum class Kind { Label, Edit, Button };
  Kind kind = Kind::Label;
  std::u16string name;      // the field name, e.g. "NameEdit"
  std::u16string caption;   // a label's or button's caption
  int left = 0, top = 0, width = 0, height = 0;
  int fontHeight = 0;       // pixels; 0: the form's font
  // Edits
  int maxLength = 0;                 // 0: no limit
  char16_t passwordChar = 0;         // 0: text shown as typed
  std::u16string text;               // in: initial text; out: the text when the form closed
  int tabOrder = -1;                 // -1: not a tab stop (labels)
  // Buttons
  ModalResult result = ModalResult::Cancel;
  bool isDefault = false;            // answers Enter
  bool isCancel = false;             // answers Escape
};

struct FormDescription {
  std::u16string caption;
  int clientWidth = 0, clientHeight = 0;
  std::u16string fontName;
  int fontHeight = 0;  // pixels
  bool centred = true;
  bool minimizeBox = false;
  std::vector<FormControl> controls;
  std::u16string initialFocus;  // the name of the control that has the focus when the form opens
  FormControl* Find(const std::u16string& name);
};

class UserInterface {
 public:
  virtual ~UserInterface() = default;
  // The platform's message box (MessageBoxW): owner, text, caption, flags; answers the button id.
  virtual int ShowMessageBox(WindowHandle owner, const std::u16string& text, const std::u16string& caption,
                         std::uint32_t flags) = 0;
  virtual void SetCursor(ScreenCursor cursor) = 0;
  virtual std::u16string ApplicationTitle() = 0;
  virtual WindowHandle MainWindow() = 0;
  // A modal box with the text and an OK button.
  virtual void ShowMessage(const std::u16string& text) = 0;
  // A modal box with the error icon, the text and one OK button.
  virtual void ErrorDialog(const std::u16string& text) = 0;
  // Shows the form modally with no owner; edits' texts are written back into the description.
  virtual ModalResult ShowModalForm(FormDescription& form) = 0;
  // root: a drive part ("C:\") or empty for the whole namespace. True when the user confirmed a folder.
  virtual bool SelectFolder(const std::u16string& caption, const std::u16string& root,
                            const std::u16string& preselect, std::u16string& chosen) = 0;
  static UserInterface& Default();
};

}  // namespace vorta::platform
