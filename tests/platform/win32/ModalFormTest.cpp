// Modal forms built from a control description, shown as real dialogs: the frame and every control land
// on the described pixels with the described fonts and limits, the keyboard works as in any dialog
// (Tab, Enter, Escape), every way of closing gives its result, and the edits' texts come back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/win32/DialogDriver.h"
#include "platform/UserInterface.h"

namespace vorta::test {
namespace {

using platform::FormControl;
using platform::FormDescription;
using platform::ModalResult;
using Kind = FormControl::Kind;

// Sets only the kind, name, caption and geometry; every other field keeps the default FormControl
// gives it, and callers set the rest.
FormControl Control(Kind kind, std::u16string name, std::u16string caption, int left, int top, int width,
                    int height) {
  FormControl c;
  c.kind = kind;
  c.name = std::move(name);
  c.caption = std::move(caption);
  c.left = left;
  c.top = top;
  c.width = width;
  c.height = height;
  return c;
}

// Laid out like the database server's login dialog.
FormDescription LoginLikeForm() {
  FormDescription form;
  form.caption = u"Přihlášení na databázový sevr";
  form.clientWidth = 345;
  form.clientHeight = 73;
  form.fontName = u"MS Sans Serif";
  // This is the form's font height. The labels set 13 for themselves, and the layout test expects
  // an lfHeight of -13 for labels and -10 for the other controls.
  form.fontHeight = 10;
  form.centred = true;
  form.minimizeBox = true;
  form.initialFocus = u"NameEdit";
  FormControl label1 = Control(Kind::Label, u"Label1", u"Přihlašovací jméno:", 10, 10, 117, 16);
  label1.fontHeight = 13;
  FormControl name = Control(Kind::Edit, u"NameEdit", u"", 136, 10, 115, 21);
  name.maxLength = 20;
  // Tab orders 0 to 3 give the tab cycle name, password, OK, Cancel and back to name; the labels
  // get no tab order and are not tab stops.
  name.tabOrder = 0;
  FormControl password = Control(Kind::Edit, u"PasswordEdit", u"", 136, 40, 115, 21);
  password.maxLength = 15;
  password.passwordChar = u'*';
  password.tabOrder = 1;
  FormControl ok = Control(Kind::Button, u"OkBitBtn", u"Vložit", 265, 10, 71, 24);
  ok.result = ModalResult::Ok;
  // isDefault makes this button the BS_DEFPUSHBUTTON, so Enter closes the form with Ok.
  ok.isDefault = true;
  ok.tabOrder = 2;
  FormControl cancel = Control(Kind::Button, u"CancelBitBtn", u"Storno", 265, 40, 71, 24);
  cancel.result = ModalResult::Cancel;
  // isCancel ties Escape to this button, so Escape gives Cancel.
  cancel.isCancel = true;
  cancel.tabOrder = 3;
  FormControl label2 = Control(Kind::Label, u"Label2", u"Heslo:", 10, 40, 39, 16);
  label2.fontHeight = 13;
  // Label2 is declared last on purpose: controls are found by position, so declaration order must
  // not matter.
  form.controls = {label1, name, password, ok, cancel, label2};
  return form;
}

// Returns "?" for any kind outside the switch.
std::u16string WindowClassOf(Kind kind) {
  switch (kind) {
    case Kind::Label:
      return u"Static";
    case Kind::Edit:
      return u"Edit";
    case Kind::Button:
      return u"Button";
  }
  return u"?";
}

// The control window standing exactly where the description puts the control; nullptr (and a failure
// that says which control) if there is none.
HWND ControlWindow(HWND dialog, const FormControl& c) {
  // A window matches only if its rectangle in the dialog's client coordinates is exactly the
  // described one. NameEdit at 136,10 with size 115x21 must have the rectangle {136, 10, 251, 31}.
  HWND found = FindChild(dialog, WindowClassOf(c.kind), [&c](HWND child) {
    const RECT r = RectInParent(child);
    return r.left == c.left && r.top == c.top && r.right - r.left == c.width && r.bottom - r.top == c.height;
  });
  // An EXPECT rather than an ASSERT, so a loop over controls reports every missing control, not
  // just the first.
  EXPECT_NE(found, nullptr) << "no " << Utf8(WindowClassOf(c.kind)) << " at " << c.left << "," << c.top << " size "
                            << c.width << "x" << c.height << " for " << Utf8(c.name);
  return found;
}

// If the control has no font, the LOGFONT stays zeroed, so the height and face-name checks that
// follow also fail.
LOGFONTW FontOf(HWND window) {
  LOGFONTW font{};
  HGDIOBJ handle = reinterpret_cast<HGDIOBJ>(::SendMessageW(window, WM_GETFONT, 0, 0));
  EXPECT_NE(handle, nullptr) << "the control has the system font";
  if (handle) ::GetObjectW(handle, sizeof font, &font);
  return font;
}

class Win32ModalForm : public ::testing::Test {
 protected:
  HostWindow host_;
  platform::UserInterface& ui_ = platform::UserInterface::Default();
  // Each test gets a fresh copy of the form, because ShowModalForm writes the edits' texts back
  // into it.
  FormDescription form_ = LoginLikeForm();
};

TEST_F(Win32ModalForm, ShowsTheDescribedLayoutFontsAndLimits) {
  // Seeds the edit so the test can check that an edit shows its text while labels and buttons show
  // their captions.
  form_.Find(u"NameEdit")->text = u"SYSDBA";
  // Starts at Ok so that only the form itself can produce the Cancel expected after Escape.
  ModalResult result = ModalResult::Ok;
  WhileShown([&] { result = ui_.ShowModalForm(form_); },
             [&](DialogDriver& driver) {
               HWND dialog = driver.WaitForDialog(form_.caption);
               ASSERT_NE(dialog, nullptr);
               // The form has no owner, yet the host window is disabled while the form is up, so
               // the form is modal over the whole application.
               EXPECT_EQ(::GetWindow(dialog, GW_OWNER), nullptr);
               EXPECT_FALSE(::IsWindowEnabled(host_.Handle())) << "the application takes input beside the form";

               const LONG style = ::GetWindowLongW(dialog, GWL_STYLE);
               EXPECT_TRUE(style & WS_SYSMENU);
               EXPECT_TRUE(style & WS_MINIMIZEBOX);
               EXPECT_FALSE(style & WS_MAXIMIZEBOX);
               EXPECT_FALSE(style & WS_THICKFRAME) << "the form can be resized";
               EXPECT_TRUE(::GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
               RECT client;
               ::GetClientRect(dialog, &client);
               // A client rectangle always starts at 0,0, so right and bottom are the client width
               // and height from the description.
               EXPECT_EQ(client.right, 345);
               EXPECT_EQ(client.bottom, 73);
               RECT frame;
               ::GetWindowRect(dialog, &frame);
               // Centred means the frame's left plus right is about the screen width. On a
               // 1920-pixel screen with a 400-pixel frame, left is 760 and right is 1160, and they
               // add to 1920. The tolerance of 1 allows for odd sizes.
               EXPECT_LE(std::abs(frame.left + frame.right - ::GetSystemMetrics(SM_CXSCREEN)), 1);
               EXPECT_LE(std::abs(frame.top + frame.bottom - ::GetSystemMetrics(SM_CYSCREEN)), 1);

               for (const FormControl& c : form_.controls) {
                 SCOPED_TRACE(Utf8(c.name));
                 HWND window = ControlWindow(dialog, c);
                 // ControlWindow has already reported the failure, so the font and text checks are
                 // skipped.
                 if (!window) continue;
                 const LOGFONTW font = FontOf(window);
                 EXPECT_EQ(font.lfHeight, c.kind == Kind::Label ? -13 : -10);
                 // lfFaceName is a WCHAR array, which has the same width as char16_t on Windows,
                 // so it reads as a UTF-16 string.
                 EXPECT_EQ(Utf8(reinterpret_cast<const char16_t*>(font.lfFaceName)), "MS Sans Serif");
                 EXPECT_EQ(Utf8(TextOf(window)), Utf8(c.kind == Kind::Edit ? c.text : c.caption));
               }
               HWND name = ControlWindow(dialog, *form_.Find(u"NameEdit"));
               HWND password = ControlWindow(dialog, *form_.Find(u"PasswordEdit"));
               HWND ok = ControlWindow(dialog, *form_.Find(u"OkBitBtn"));
               HWND cancel = ControlWindow(dialog, *form_.Find(u"CancelBitBtn"));
               ASSERT_TRUE(name && password && ok && cancel);
               // The edit's text limit equals the maxLength given in the description.
               EXPECT_EQ(::SendMessageW(name, EM_GETLIMITTEXT, 0, 0), 20);
               EXPECT_EQ(::SendMessageW(password, EM_GETLIMITTEXT, 0, 0), 15);
               // 0 means the name edit has no password character.
               EXPECT_EQ(::SendMessageW(name, EM_GETPASSWORDCHAR, 0, 0), 0);
               EXPECT_EQ(::SendMessageW(password, EM_GETPASSWORDCHAR, 0, 0), u'*');
               EXPECT_EQ(driver.Focus(), name);
               EXPECT_EQ(::GetWindowLongW(ok, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
               EXPECT_EQ(::GetNextDlgTabItem(dialog, name, FALSE), password);
               EXPECT_EQ(::GetNextDlgTabItem(dialog, password, FALSE), ok);
               EXPECT_EQ(::GetNextDlgTabItem(dialog, ok, FALSE), cancel);
               EXPECT_EQ(::GetNextDlgTabItem(dialog, cancel, FALSE), name);
               // Escape must end the form with Cancel and enable the host window again.
               driver.PressKey(VK_ESCAPE);
             });
  EXPECT_EQ(result, ModalResult::Cancel);
  EXPECT_TRUE(::IsWindowEnabled(host_.Handle())) << "the application stayed disabled after the form";
}

// Each way of closing gives its result, and the typed texts come back whichever it was.
enum class Closing { Enter, ClickOk, Escape, CloseBox, ClickCancel };

struct ClosingCase {
  const char* name;
  Closing closing;
  ModalResult expected;
};

class ClosingCases : public Win32ModalForm, public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(ClosingCases, GivesItsResultAndTheTypedTexts) {
  const ClosingCase& c = GetParam();
  // Starts at the opposite of the expected result, so the case passes only if ShowModalForm writes
  // the result.
  ModalResult result = c.expected == ModalResult::Ok ? ModalResult::Cancel : ModalResult::Ok;
  WhileShown([&] { result = ui_.ShowModalForm(form_); },
             [&](DialogDriver& driver) {
               HWND dialog = driver.WaitForDialog(form_.caption);
               ASSERT_NE(dialog, nullptr);
               // The focus starts on NameEdit because initialFocus names it.
               HWND name = driver.Focus();
               ASSERT_NE(name, nullptr);
               DialogDriver::Type(name, u"SYSDBA");
               driver.PressKey(VK_TAB);
               HWND password = nullptr;
               // The dialog's thread handles Tab asynchronously, so this polls the focus every 20
               // ms, up to 100 times (about 2 s), until it leaves the name edit.
               for (int attempt = 0; attempt < 100 && (!password || password == name); ++attempt) {
                 ::Sleep(20);
                 password = driver.Focus();
               }
               ASSERT_NE(password, name) << "Tab did not move the focus";
               // Non-ASCII letters check that texts come back intact through the form.
               DialogDriver::Type(password, u"Řeřicha1");
               switch (c.closing) {
                 case Closing::Enter:
                   driver.PressKey(VK_RETURN);
                   break;
                 case Closing::Escape:
                   driver.PressKey(VK_ESCAPE);
                   break;
                 case Closing::CloseBox:
                   ::PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
                   break;
                 case Closing::ClickOk:
                 case Closing::ClickCancel: {
                   const FormControl& button =
                       *form_.Find(c.closing == Closing::ClickOk ? u"OkBitBtn" : u"CancelBitBtn");
                   HWND window = ControlWindow(dialog, button);
                   ASSERT_NE(window, nullptr);
                   ::PostMessageW(window, BM_CLICK, 0, 0);
                   break;
                 }
               }
             });
  EXPECT_EQ(result, c.expected);
  // The typed texts come back even when the form is cancelled.
  EXPECT_EQ(Utf8(form_.Find(u"NameEdit")->text), "SYSDBA");
  EXPECT_EQ(Utf8(form_.Find(u"PasswordEdit")->text), Utf8(u"Řeřicha1"));
}

INSTANTIATE_TEST_SUITE_P(Ways, ClosingCases,
                         ::testing::Values(ClosingCase{"Enter", Closing::Enter, ModalResult::Ok},
                                           ClosingCase{"ClickOk", Closing::ClickOk, ModalResult::Ok},
                                           ClosingCase{"Escape", Closing::Escape, ModalResult::Cancel},
                                           ClosingCase{"CloseBox", Closing::CloseBox, ModalResult::Cancel},
                                           ClosingCase{"ClickCancel", Closing::ClickCancel, ModalResult::Cancel}),
                         [](const ::testing::TestParamInfo<ClosingCase>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(Win32ModalForm, TypingStopsAtTheEditsLimits) {
  ModalResult result = ModalResult::Cancel;
  WhileShown([&] { result = ui_.ShowModalForm(form_); },
             [&](DialogDriver& driver) {
               HWND dialog = driver.WaitForDialog(form_.caption);
               ASSERT_NE(dialog, nullptr);
               HWND name = ControlWindow(dialog, *form_.Find(u"NameEdit"));
               HWND password = ControlWindow(dialog, *form_.Find(u"PasswordEdit"));
               ASSERT_TRUE(name && password);
               // The name edit is limited to 20 characters, so of these 25 only "A" to "T" stay.
               DialogDriver::Type(name, u"ABCDEFGHIJKLMNOPQRSTUVWXY");  // 25
               // The password edit is limited to 15 characters, so of these 20 only "a" to "o"
               // stay.
               DialogDriver::Type(password, u"abcdefghijklmnopqrst");   // 20
               driver.PressKey(VK_RETURN);
             });
  EXPECT_EQ(result, ModalResult::Ok);
  EXPECT_EQ(Utf8(form_.Find(u"NameEdit")->text), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(Utf8(form_.Find(u"PasswordEdit")->text), "abcdefghijklmno");
}

// A form that is neither centred nor minimisable, declares its tab stops out of order and names no
// control for the focus: the first tab stop has it.
TEST_F(Win32ModalForm, PlainFrameFollowsTabOrderNotDeclarationOrder) {
  FormDescription form;
  form.caption = u"Jiný formulář";
  form.clientWidth = 220;
  form.clientHeight = 110;
  form.fontName = u"MS Sans Serif";
  form.fontHeight = 10;
  form.centred = false;
  form.minimizeBox = false;
  FormControl second = Control(Kind::Edit, u"Second", u"", 10, 10, 100, 21);
  second.tabOrder = 1;
  FormControl first = Control(Kind::Edit, u"First", u"", 10, 40, 100, 21);
  first.tabOrder = 0;
  FormControl close = Control(Kind::Button, u"Close", u"Zavřít", 130, 75, 80, 25);
  close.tabOrder = 2;
  close.result = ModalResult::Ok;
  // Second is declared before First, but its tab order is 1.
  form.controls = {second, first, close};
  ModalResult result = ModalResult::Cancel;
  WhileShown([&] { result = ui_.ShowModalForm(form); },
             [&](DialogDriver& driver) {
               HWND dialog = driver.WaitForDialog(form.caption);
               ASSERT_NE(dialog, nullptr);
               EXPECT_FALSE(::GetWindowLongW(dialog, GWL_STYLE) & WS_MINIMIZEBOX);
               RECT client;
               ::GetClientRect(dialog, &client);
               EXPECT_EQ(client.right, 220);
               EXPECT_EQ(client.bottom, 110);
               // controls[1] is First, which has tab order 0, even though it is declared second.
               HWND firstWindow = ControlWindow(dialog, form.controls[1]);
               HWND secondWindow = ControlWindow(dialog, form.controls[0]);
               HWND closeWindow = ControlWindow(dialog, form.controls[2]);
               // No initialFocus is given, so the focus goes to the control with the lowest tab
               // order, not to the one declared first.
               EXPECT_EQ(driver.Focus(), firstWindow);
               EXPECT_EQ(::GetNextDlgTabItem(dialog, firstWindow, FALSE), secondWindow);
               EXPECT_EQ(::GetNextDlgTabItem(dialog, secondWindow, FALSE), closeWindow);
               if (closeWindow) ::PostMessageW(closeWindow, BM_CLICK, 0, 0);
             });
  EXPECT_EQ(result, ModalResult::Ok);
}

}  // namespace
}  // namespace vorta::test
