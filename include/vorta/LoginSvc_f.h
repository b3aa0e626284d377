/// \file
/// The database server login dialog: a login name and a password, OK and Cancel. The library shows it
/// when the server refuses the remembered login; hosts may show it themselves. Off Windows there is no
/// dialog: ShowModal answers Cancel.
#pragma once

#include <cstdint>
#include <string>

#include "vorta/Export.h"

/// The database server login dialog.
namespace vorta::LoginSvc_f {

/// Modal results, by the toolkit's values.
///@{
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
///@}

/// The controls, positioned in pixels at 96 dpi in the client area.
struct TControlBounds {
  /// The left and top edge, the width and the height.
  ///@{
  int Left, Top, Width, Height;
  ///@}
};

/// A label.
struct TLabel {
  TControlBounds Bounds;   ///< where it is
  std::u16string Caption;  ///< its text
  int FontHeight;          ///< pixels
};

/// An edit box.
struct TEdit {
  TControlBounds Bounds;  ///< where it is
  int MaxLength;          ///< the most characters it takes
  char16_t PasswordChar;  ///< 0: shown as typed
  int TabOrder;           ///< its place in the tab order
  std::u16string Text;    ///< the text, typed or preset
};

/// A button.
struct TBitBtn {
  TControlBounds Bounds;   ///< where it is
  std::u16string Caption;  ///< its text
  int ModalResult;         ///< what the dialog answers when it is pressed (mrOk, mrCancel)
  bool Default;            ///< answers Enter
  bool Cancel;             ///< answers Escape
  int TabOrder;            ///< its place in the tab order
};

/// The dialog: its controls and their properties, preset by the constructor, and ShowModal.
class VORTA_API TLoginSvcForm {
 public:
  /// The dialog as the library shows it: the Czech captions, positions and sizes of the family's form.
  TLoginSvcForm();

  /// Fields in declaration order: the login name's label, its edit box, the password's edit box, the
  /// OK and Cancel buttons, the password's label.
  ///@{
  TLabel Label1;
  TEdit NameEdit;
  TEdit PasswordEdit;
  TBitBtn OkBitBtn;
  TBitBtn CancelBitBtn;
  TLabel Label2;
  ///@}

  std::u16string Caption;  ///< the dialog's caption
  /// The client area's width and height, in pixels.
  ///@{
  int ClientWidth, ClientHeight;
  ///@}
  std::u16string FontName;  ///< the dialog's font
  int FontHeight;  ///< pixels, the form's; the labels have their own

  /// Shows the dialog modally with no owner, centred on the screen, the focus in NameEdit; answers
  /// mrOk (OK or Enter) or mrCancel (Cancel, Escape, the close box). The edits' texts are kept.
  int ShowModal();
};

/// The host's form reference: null unless the host sets it; the library never reads it.
VORTA_API extern TLoginSvcForm* LoginSvcForm;

/// Unit start and stop (the unit keeps no state: both bodies are empty).
///@{
VORTA_API void initialization();
VORTA_API void Finalization();
///@}

}  // namespace vorta::LoginSvc_f
