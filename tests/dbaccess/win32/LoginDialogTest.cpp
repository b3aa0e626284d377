// The server login dialog for real under Wine: typed as a user types, with its limits and its hidden
// password, closed every way, and what the login question makes of each answer.
#include <gtest/gtest.h>
#include <windows.h>

#include "dbaccess/ServiceLogin.h"
#include "support/win32/DialogDriver.h"
#include "vorta/LoginSvc_f.h"
#include "vorta/SpecDBFunc.h"

namespace vorta::SpecDBFunc {
namespace {

using test::DialogDriver;
using test::Utf8;

// Title that WaitForDialog looks for to pick out the login dialog among the open windows.
constexpr char16_t kCaption[] = u"Přihlášení na databázový sevr";

class LoginDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // A one-pixel STATIC window is created and destroyed only to learn whether any window can be
    // made; with no display every test is skipped rather than failing on the first dialog.
    HWND probe = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (!probe) GTEST_SKIP() << "no window can be created: is an X display (DISPLAY) set?";
    ::DestroyWindow(probe);
    // ResetServerLogin runs both here and in TearDown, so a login that one test stores is never
    // seen by the next.
    ResetServerLogin();
    // The service starts with a known user and password, so the cancel test can check that both
    // survive unchanged.
    service.Params().Add(u"user_name=SYSDBA");
    service.Params().Add(u"password=stare-heslo");
  }
  void TearDown() override { ResetServerLogin(); }

  // Types into both edits (the name edit has the focus when the dialog opens) and closes with `close`.
  void Answer(DialogDriver& driver, const std::u16string& name, const std::u16string& password,
              const std::function<void(DialogDriver&, HWND)>& close) {
    HWND dialog = driver.WaitForDialog(kCaption);
    ASSERT_NE(dialog, nullptr);
    // The dialog gives the name edit the focus when it opens, so the focused window is taken as
    // the name edit, and the password edit is then the other Edit child.
    HWND nameEdit = driver.Focus();
    ASSERT_NE(nameEdit, nullptr);
    ASSERT_EQ(test::ClassOf(nameEdit), u"Edit");
    HWND passwordEdit = test::FindChild(dialog, u"Edit", [&](HWND w) { return w != nameEdit; });
    ASSERT_NE(passwordEdit, nullptr);
    // The password edit must show '*' and the name edit no password character (0), so only the
    // password is hidden.
    EXPECT_EQ(::SendMessageW(passwordEdit, EM_GETPASSWORDCHAR, 0, 0), '*');
    EXPECT_EQ(::SendMessageW(nameEdit, EM_GETPASSWORDCHAR, 0, 0), 0);
    DialogDriver::Type(nameEdit, name);
    DialogDriver::Type(passwordEdit, password);
    close(driver, dialog);
  }

  IBX::TIBBackupService service;
};

TEST_F(LoginDialog, TypingStopsAtTwentyAndFifteenCharactersAndEnterIsOk) {
  test::WhileShown([&] { PromptServiceLogin(service); },
                   [&](DialogDriver& driver) {
                     // 25 letters go to the name and 20 to the password; the edits keep only the
                     // first 20 and 15, which the expectations below check.
                     Answer(driver, u"ABCDEFGHIJKLMNOPQRSTUVWXY", u"abcdefghijklmnopqrst",
                            [](DialogDriver& d, HWND) { d.PressKey(VK_RETURN); });
                   });
  EXPECT_EQ(Utf8(ServerLoginUser()), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(Utf8(ServerLoginPassword()), "abcdefghijklmno");
  // Params keeps its order, each entry ending in CRLF, and the typed values replace the old ones
  // in place.
  EXPECT_EQ(Utf8(service.Params().Text()), "user_name=ABCDEFGHIJKLMNOPQRST\r\npassword=abcdefghijklmno\r\n");
}

TEST_F(LoginDialog, EscapeAndTheCloseBoxCancel) {
  const std::function<void(DialogDriver&, HWND)> closings[] = {
      [](DialogDriver& d, HWND) { d.PressKey(VK_ESCAPE); },
      [](DialogDriver&, HWND dialog) { ::PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); },
  };
  for (const auto& close : closings) {
    test::WhileShown([&] { PromptServiceLogin(service); },
                     [&](DialogDriver& driver) { Answer(driver, u"JINY", u"jine-heslo", close); });
    EXPECT_EQ(Utf8(ServerLoginUser()), "SYSDBA");
    // A cancelled dialog leaves the password at its default and the service parameters as SetUp
    // wrote them.
    EXPECT_EQ(ServerLoginPassword(), DefaultServerPassword());
    EXPECT_EQ(Utf8(service.Params().Text()), "user_name=SYSDBA\r\npassword=stare-heslo\r\n");
  }
}

TEST_F(LoginDialog, OkWithAnEmptyPasswordRemovesIt) {
  test::WhileShown([&] { PromptServiceLogin(service); },
                   [&](DialogDriver& driver) {
                     Answer(driver, u"SPRAVCE", u"", [](DialogDriver& d, HWND) { d.PressKey(VK_RETURN); });
                   });
  // OK with an empty password drops the password entry from Params entirely instead of writing an
  // empty one.
  EXPECT_EQ(Utf8(service.Params().Text()), "user_name=SPRAVCE\r\n");
  EXPECT_EQ(ServerLoginPassword(), u"");
}

}  // namespace
}  // namespace vorta::SpecDBFunc
