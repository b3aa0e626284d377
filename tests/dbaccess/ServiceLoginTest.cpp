// The remembered server login and the login question: what OK, empty texts and Cancel do to a
// service's parameters and to the remembered pair.
#include <gtest/gtest.h>

#include "dbaccess/ServiceLogin.h"
#include "frame/UnitLifetime.h"
#include "support/Environment.h"
#include "support/ScriptedUserInterface.h"
#include "vorta/SpecDBFunc.h"

namespace vorta::SpecDBFunc {
namespace {

using platform::ModalResult;

// Each test starts from a reset remembered login and a service that already holds a user_name and
// a password entry, so a test can tell a replaced entry from an added one.
class ServiceLogin : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset runs before and after every test, so a pair remembered by one test cannot leak
    // into the next; the first test relies on it giving SYSDBA and DefaultServerPassword.
    ResetServerLogin();
    service.Params().Add(u"user_name=SYSDBA");
    service.Params().Add(u"password=stare-heslo");
  }
  void TearDown() override { ResetServerLogin(); }

  test::ScriptedUserInterface ui;
  // While this override lives, the login form is answered from the script queued with AnswerForm
  // instead of showing a dialog; it is declared after ui, so it is destroyed before ui.
  platform::ScopedOverride<platform::UserInterface> use{ui};
  IBX::TIBBackupService service;
};

TEST_F(ServiceLogin, AfterStartTheLoginIsSysdbaWithTheDefaultPassword) {
  EXPECT_EQ(ServerLoginUser(), u"SYSDBA");
  EXPECT_EQ(ServerLoginPassword(), DefaultServerPassword());
  EXPECT_FALSE(ServerLoginPassword().empty());
}

TEST_F(ServiceLogin, OkReplacesTheEntriesAndTheRememberedPair) {
  ui.AnswerForm(ModalResult::Ok, {{u"NameEdit", u"SPRAVCE"}, {u"PasswordEdit", u"nove-heslo"}});
  PromptServiceLogin(service);
  // Two entries go in and two come out, in the same order: the answers overwrite the values of the
  // existing keys.
  EXPECT_EQ(service.Params().Text(), u"user_name=SPRAVCE\r\npassword=nove-heslo\r\n");  // replaced, not added
  EXPECT_EQ(ServerLoginUser(), u"SPRAVCE");
  EXPECT_EQ(ServerLoginPassword(), u"nove-heslo");
  ui.VerifyScriptUsed();
}

TEST_F(ServiceLogin, AnEmptyPasswordRemovesItsEntry) {
  // Only the name field is answered, so the password field comes back empty; that drops the
  // password entry and empties the remembered password.
  ui.AnswerForm(ModalResult::Ok, {{u"NameEdit", u"SPRAVCE"}});
  PromptServiceLogin(service);
  EXPECT_EQ(service.Params().Text(), u"user_name=SPRAVCE\r\n");
  EXPECT_EQ(ServerLoginPassword(), u"");
}

TEST_F(ServiceLogin, OkWithBothEmptyRemovesBoth) {
  // With no fields answered, both come back empty: both entries go and the remembered user becomes
  // empty.
  ui.AnswerForm(ModalResult::Ok);
  PromptServiceLogin(service);
  EXPECT_EQ(service.Params().Count(), 0);
  EXPECT_EQ(ServerLoginUser(), u"");
}

TEST_F(ServiceLogin, CancelChangesNothing) {
  // The fields are filled, but Cancel must discard them: the parameters and the remembered pair
  // stay as SetUp and the reset left them.
  ui.AnswerForm(ModalResult::Cancel, {{u"NameEdit", u"SPRAVCE"}, {u"PasswordEdit", u"nove-heslo"}});
  PromptServiceLogin(service);
  EXPECT_EQ(service.Params().Text(), u"user_name=SYSDBA\r\npassword=stare-heslo\r\n");
  EXPECT_EQ(ServerLoginUser(), u"SYSDBA");
  EXPECT_EQ(ServerLoginPassword(), DefaultServerPassword());
}

TEST(ServerPassword, TheSettingReplacesTheDefault) {
  std::u16string builtIn;
  {
    // With the variable unset inside this block, the built-in value is captured; the block ends
    // before the variable is set below.
    test::ScopedEnvironment unset("VORTA_SERVER_PASSWORD", std::nullopt);
    builtIn = DefaultServerPassword();
  }
  test::ScopedEnvironment set("VORTA_SERVER_PASSWORD", "z-nastaveni");
  EXPECT_EQ(DefaultServerPassword(), u"z-nastaveni");
  // The built-in value differs from the setting, so the equality above can only come from reading
  // the variable.
  EXPECT_NE(builtIn, u"z-nastaveni");
  EXPECT_FALSE(builtIn.empty());
}

}  // namespace
}  // namespace vorta::SpecDBFunc
