// The login dialog's description as it reaches the toolkit, and what OK and Cancel leave in it.
#include <gtest/gtest.h>

#include "support/ScriptedUserInterface.h"
#include "vorta/LoginSvc_f.h"

namespace vorta::LoginSvc_f {
namespace {

using platform::FormControl;
using platform::ModalResult;

// A scripted interface replaces the toolkit, so ShowModal hands it the form's description and
// returns the scripted result; with nothing scripted, that result is Cancel.
TEST(LoginSvcForm, TheDialogAsDescribed) {
  test::ScriptedUserInterface ui;
  platform::ScopedOverride<platform::UserInterface> use(ui);
  TLoginSvcForm form;
  EXPECT_EQ(form.ShowModal(), mrCancel);  // nothing scripted: cancelled
  // ShowModal asks the interface exactly once, so the single recorded call holds the whole dialog.
  ASSERT_EQ(ui.Calls().size(), 1u);
  const platform::FormDescription& shown = ui.Calls()[0].form;
  EXPECT_EQ(shown.caption, u"Přihlášení na databázový sevr");
  EXPECT_EQ(shown.clientWidth, 345);
  EXPECT_EQ(shown.clientHeight, 73);
  EXPECT_EQ(shown.fontName, u"MS Sans Serif");
  EXPECT_EQ(shown.fontHeight, 10);
  EXPECT_TRUE(shown.centred);
  EXPECT_EQ(shown.initialFocus, u"NameEdit");

  // One control as the toolkit receives it. Labels carry tabOrder -1, while the edits and buttons
  // take 0 to 3 in the order focus moves.
  struct Expected {
    const char16_t* name;
    FormControl::Kind kind;
    int left, top, width, height;
    const char16_t* caption;
    int maxLength, tabOrder;
  };
  const Expected controls[] = {
      {u"Label1", FormControl::Kind::Label, 10, 10, 117, 16, u"Přihlašovací jméno:", 0, -1},
      {u"NameEdit", FormControl::Kind::Edit, 136, 10, 115, 21, u"", 20, 0},
      {u"PasswordEdit", FormControl::Kind::Edit, 136, 40, 115, 21, u"", 15, 1},
      {u"OkBitBtn", FormControl::Kind::Button, 265, 10, 71, 24, u"Vložit", 0, 2},
      {u"CancelBitBtn", FormControl::Kind::Button, 265, 40, 71, 24, u"Storno", 0, 3},
      {u"Label2", FormControl::Kind::Label, 10, 40, 39, 16, u"Heslo:", 0, -1},
  };
  // The table's order is the form's own control order, and the fixed indices below rely on it: 1
  // is NameEdit, 2 PasswordEdit, 3 OkBitBtn, 4 CancelBitBtn and 5 Label2.
  ASSERT_EQ(shown.controls.size(), std::size(controls));
  for (std::size_t i = 0; i < std::size(controls); ++i) {
    const Expected& e = controls[i];
    const FormControl& c = shown.controls[i];
    // Names any failure in this pass by its control; each char16_t of the ASCII name is narrowed
    // to one char.
    SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
    EXPECT_EQ(c.name, e.name);
    EXPECT_EQ(c.kind, e.kind);
    EXPECT_EQ(c.left, e.left);
    EXPECT_EQ(c.top, e.top);
    EXPECT_EQ(c.width, e.width);
    EXPECT_EQ(c.height, e.height);
    EXPECT_EQ(c.caption, e.caption);
    EXPECT_EQ(c.maxLength, e.maxLength);
    EXPECT_EQ(c.tabOrder, e.tabOrder);
    EXPECT_EQ(c.text, u"");  // both edits start empty
  }
  // Only PasswordEdit masks its text with '*'.
  EXPECT_EQ(shown.controls[2].passwordChar, u'*');
  EXPECT_EQ(shown.controls[1].passwordChar, 0);
  // Both labels set their own font height of 13 over the form's 10.
  EXPECT_EQ(shown.controls[0].fontHeight, 13);
  EXPECT_EQ(shown.controls[5].fontHeight, 13);
  // Each button closes the dialog with its own modal result: OK as the default button, Cancel as
  // the cancel button.
  EXPECT_TRUE(shown.controls[3].isDefault);
  EXPECT_EQ(shown.controls[3].result, ModalResult::Ok);
  EXPECT_TRUE(shown.controls[4].isCancel);
  EXPECT_EQ(shown.controls[4].result, ModalResult::Cancel);
}

// Texts longer than the edits' limits are cut to them. The 25-character name keeps its first 20
// characters, UZIVATEL_S_DLOUHYM_J, and the 18-character password keeps 15.
TEST(LoginSvcForm, TheTypedTextsAreKeptWithinTheirLimits) {
  test::ScriptedUserInterface ui;
  platform::ScopedOverride<platform::UserInterface> use(ui);
  ui.AnswerForm(ModalResult::Ok, {{u"NameEdit", u"UZIVATEL_S_DLOUHYM_JMENEM"}, {u"PasswordEdit", u"heslo-delsi-nez-15"}});
  TLoginSvcForm form;
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(form.NameEdit.Text, u"UZIVATEL_S_DLOUHYM_J");
  EXPECT_EQ(form.PasswordEdit.Text, u"heslo-delsi-nez");
  ui.VerifyScriptUsed();
}

// The unit's global form pointer is null until host code assigns it.
TEST(LoginSvcForm, NoFormReferenceUntilTheHostSetsOne) { EXPECT_EQ(LoginSvcForm, nullptr); }

}  // namespace
}  // namespace vorta::LoginSvc_f
