// The remembered server login and the login question.
#include <cstdlib>

#include "dbaccess/ServiceLogin.h"
#include "frame/ModuleState.h"
#include "vorta/LoginSvc_f.h"
#include "vorta/SpecDBFunc.h"
#include "vorta/Text.h"

namespace vorta::SpecDBFunc {
namespace {

// The password the family's installers give the database server: the setting's default.
constexpr char16_t kInstalledServerPassword[] = u"tallowbin";

// Module state: set by the unit's start and by the login question, emptied by the unit's stop.
struct RememberedLogin {
  std::u16string user;
  std::u16string password;
};

RememberedLogin& Remembered() { return frame::ModuleState<RememberedLogin>(); }

}  // namespace

std::u16string& ServerLoginUser() { return Remembered().user; }
std::u16string& ServerLoginPassword() { return Remembered().password; }

std::u16string DefaultServerPassword() {
  const char* setting = std::getenv("VORTA_SERVER_PASSWORD");
  return setting ? FromUtf8(setting) : std::u16string(kInstalledServerPassword);
}

void ResetServerLogin() {
  RememberedLogin& login = Remembered();
  login.user = u"SYSDBA";
  login.password = DefaultServerPassword();
}

// Empties both and gives their memory back: a library that is unloaded leaves nothing behind.
void ForgetServerLogin() {
  RememberedLogin& login = Remembered();
  std::u16string().swap(login.user);
  std::u16string().swap(login.password);
}

void PromptServiceLogin(IBX::TIBCustomService& service) {
  LoginSvc_f::TLoginSvcForm form;
  if (form.ShowModal() != LoginSvc_f::mrOk) return;
  service.Params().SetValue(USER_NAME_PARAM, form.NameEdit.Text);
  service.Params().SetValue(PASSWORD_PARAM, form.PasswordEdit.Text);
  RememberedLogin& login = Remembered();
  login.user = form.NameEdit.Text;
  login.password = form.PasswordEdit.Text;
}

}  // namespace vorta::SpecDBFunc
