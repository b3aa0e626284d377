// The remembered server login and the login question.
#include <cstdlib>

#include "dbaccess/ServiceLogin.h"
#include "vorta/LoginSvc_f.h"
#include "vorta/SpecDBFunc.h"
#include "vorta/Text.h"

namespace vorta::SpecDBFunc {

std::u16string ServerLoginUser;
std::u16string ServerLoginPassword;

namespace {
// The password the family's installers give the database server: the setting's default.
constexpr char16_t kInstalledServerPassword[] = u"tallowbin";
}  // namespace

std::u16string DefaultServerPassword() {
  const char* setting = std::getenv("VORTA_SERVER_PASSWORD");
  return setting ? FromUtf8(setting) : std::u16string(kInstalledServerPassword);
}

void ResetServerLogin() {
  ServerLoginUser = u"SYSDBA";
  ServerLoginPassword = DefaultServerPassword();
}

void ForgetServerLogin() {
  ServerLoginUser.clear();
  ServerLoginPassword.clear();
}

void PromptServiceLogin(IBX::TIBCustomService& service) {
  LoginSvc_f::TLoginSvcForm form;
  if (form.ShowModal() != LoginSvc_f::mrOk) return;
  service.Params().SetValue(USER_NAME_PARAM, form.NameEdit.Text);
  service.Params().SetValue(PASSWORD_PARAM, form.PasswordEdit.Text);
  ServerLoginUser = form.NameEdit.Text;
  ServerLoginPassword = form.PasswordEdit.Text;
}

}  // namespace vorta::SpecDBFunc
