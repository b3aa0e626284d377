// Off Windows there is nobody to answer: boxes answer as dismissed, forms and the folder dialog as
// cancelled, and nothing the caller passed in is touched.
#include <gtest/gtest.h>

#include "platform/UserInterface.h"

namespace vorta::platform {
namespace {

TEST(ConsoleUserInterface, AnswersEveryQuestionAsDismissed) {
  UserInterface& ui = UserInterface::Default();
  EXPECT_EQ(ui.ShowMessageBox(0, u"Zastavit server?", u"Dotaz", mb::YesNo | mb::IconQuestion), mb::IdNo);
  EXPECT_EQ(ui.ShowMessageBox(0, u"Hotovo.", u"Zpráva", mb::Ok), mb::IdOk);

  FormDescription form;
  FormControl edit;
  edit.kind = FormControl::Kind::Edit;
  edit.name = u"NameEdit";
  edit.text = u"SYSDBA";
  form.controls.push_back(edit);
  EXPECT_EQ(ui.ShowModalForm(form), ModalResult::Cancel);
  EXPECT_EQ(form.controls[0].text, u"SYSDBA");

  std::u16string chosen = u"/data";
  EXPECT_FALSE(ui.SelectFolder(u"Vyberte adresář", u"", u"/tmp", chosen));
  EXPECT_EQ(chosen, u"/data");
}

}  // namespace
}  // namespace vorta::platform
