// The server login dialog, described control by control and shown through the platform's modal form.
#include "frame/UnitLifetime.h"
#include "platform/UserInterface.h"
#include "vorta/LoginSvc_f.h"

namespace vorta::LoginSvc_f {

TLoginSvcForm* LoginSvcForm = nullptr;

TLoginSvcForm::TLoginSvcForm()
    : Label1{{10, 10, 117, 16}, u"Přihlašovací jméno:", 13},
      NameEdit{{136, 10, 115, 21}, 20, 0, 0, u""},
      PasswordEdit{{136, 40, 115, 21}, 15, u'*', 1, u""},
      OkBitBtn{{265, 10, 71, 24}, u"Vložit", mrOk, true, false, 2},
      CancelBitBtn{{265, 40, 71, 24}, u"Storno", mrCancel, false, true, 3},
      Label2{{10, 40, 39, 16}, u"Heslo:", 13},
      Caption(u"Přihlášení na databázový sevr"),
      ClientWidth(345),
      ClientHeight(73),
      FontName(u"MS Sans Serif"),
      FontHeight(10) {}

namespace {

using platform::FormControl;

// Shared by the label, edit and button builders below, so every control carries its name and its
// left, top, width and height from the form's bounds.
FormControl Control(FormControl::Kind kind, const char16_t* name, const TControlBounds& b) {
  FormControl c;
  c.kind = kind;
  c.name = name;
  c.left = b.Left, c.top = b.Top, c.width = b.Width, c.height = b.Height;
  return c;
}

FormControl Label(const char16_t* name, const TLabel& label) {
  FormControl c = Control(FormControl::Kind::Label, name, label.Bounds);
  c.caption = label.Caption;
  c.fontHeight = label.FontHeight;
  return c;
}

FormControl Edit(const char16_t* name, const TEdit& edit) {
  FormControl c = Control(FormControl::Kind::Edit, name, edit.Bounds);
  c.maxLength = edit.MaxLength;
  c.passwordChar = edit.PasswordChar;
  c.tabOrder = edit.TabOrder;
  c.text = edit.Text;
  return c;
}

FormControl Button(const char16_t* name, const TBitBtn& button) {
  FormControl c = Control(FormControl::Kind::Button, name, button.Bounds);
  c.caption = button.Caption;
  // Only mrOk maps to Ok; any other modal result, mrCancel included, becomes Cancel.
  c.result = button.ModalResult == mrOk ? platform::ModalResult::Ok : platform::ModalResult::Cancel;
  c.isDefault = button.Default;
  c.isCancel = button.Cancel;
  c.tabOrder = button.TabOrder;
  return c;
}

}  // namespace

// The description is built anew from the current field values on each call, so text put into the
// edits beforehand shows as their initial text.
int TLoginSvcForm::ShowModal() {
  platform::FormDescription form;
  form.caption = Caption;
  form.clientWidth = ClientWidth;
  form.clientHeight = ClientHeight;
  form.fontName = FontName;
  form.fontHeight = FontHeight;
  form.centred = true;
  form.minimizeBox = true;
  form.controls = {Label(u"Label1", Label1),           Edit(u"NameEdit", NameEdit),
                   Edit(u"PasswordEdit", PasswordEdit), Button(u"OkBitBtn", OkBitBtn),
                   Button(u"CancelBitBtn", CancelBitBtn), Label(u"Label2", Label2)};
  // The focus is named, not pointed to, so this must match a name given in the control list above.
  form.initialFocus = u"NameEdit";
  const platform::ModalResult result = platform::Use<platform::UserInterface>().ShowModalForm(form);
  // Both edits' text is copied back whatever button closed the form, so a cancelled dialog also
  // replaces NameEdit.Text and PasswordEdit.Text with what the user typed.
  NameEdit.Text = form.Find(u"NameEdit")->text;
  PasswordEdit.Text = form.Find(u"PasswordEdit")->text;
  // Callers see the form's own mrOk or mrCancel, never the platform's result type.
  return result == platform::ModalResult::Ok ? mrOk : mrCancel;
}

namespace {
// Built on first use, so initialization and Finalization both reach the same lifetime object.
frame::UnitLifetime& Lifetime() {
  static frame::UnitLifetime lifetime(nullptr, nullptr);
  return lifetime;
}
}  // namespace

void initialization() { Lifetime().Start(); }
void Finalization() { Lifetime().Stop(); }

}  // namespace vorta::LoginSvc_f
