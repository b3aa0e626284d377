// The database server login dialog: a login name and a password, OK and Cancel. The library shows it
// when the server refuses the remembered login; hosts may show it themselves. Off Windows there is no
// dialog: ShowModal answers Cancel.
#pragma once

#include <cstdint>
#include <string>

#include "vorta/Export.h"

namespace vorta::LoginSvc_f {

// Modal results, by the toolkit's values.
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

// The controls, positioned in pixels at 96 dpi in the client area.
struct TControlBounds {
  int Left, Top, Width, Height;
};

struct TLabel {
  TControlBounds Bounds;
  std::u16string Caption;
  int FontHeight;  // pixels
};

struct TEdit {
  TControlBounds Bounds;
  int MaxLength;
  char16_t PasswordChar;  // 0: shown as typed
  int TabOrder;
  std::u16string Text;
};

struct TBitBtn {
  TControlBounds Bounds;
  std::u16string Caption;
  int ModalResult;
  bool Default;  // answers Enter
  bool Cancel;   // answers Escape
  int TabOrder;
};

class VORTA_API TLoginSvcForm {
 public:
  TLoginSvcForm();

  // Fields in declaration order.
  TLabel Label1;
  TEdit NameEdit;
  TEdit PasswordEdit;
  TBitBtn OkBitBtn;
  TBitBtn CancelBitBtn;
  TLabel Label2;

  std::u16string Caption;
  int ClientWidth, ClientHeight;
  std::u16string FontName;
  int FontHeight;  // pixels, the form's; the labels have their own

  // Shows the dialog modally with no owner, centred on the screen, the focus in NameEdit; answers
  // mrOk (OK or Enter) or mrCancel (Cancel, Escape, the close box). The edits' texts are kept.
  int ShowModal();
};

// The host's form reference: null unless the host sets it; the library never reads it.
VORTA_API extern TLoginSvcForm* LoginSvcForm;

VORTA_API void initialization();
VORTA_API void Finalization();

}  // namespace vorta::LoginSvc_f
