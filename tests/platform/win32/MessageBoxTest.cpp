// The real message boxes under Win32: the platform's box with its flags and answers, and the simple and
// error messages with the host's registered title and main window. A helper thread finds each box,
// reads its caption, text, owner, icon and buttons, and presses a button.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/win32/DialogDriver.h"
#include "platform/HostState.h"
#include "platform/UserInterface.h"

namespace vorta::test {
namespace {

using platform::UserInterface;
namespace mb = platform::mb;

// Read looks the text control up by this id and leaves the text empty if the box has no such
// child.
constexpr int MessageTextId = 0xFFFF;  // the static control that holds a message box's text

// What a message box shows, read from its window.
struct BoxSeen {
  // Read fills this from GW_OWNER; the tests expect either the host window passed in or nullptr
  // when no owner was registered.
  HWND owner = nullptr;
  std::u16string text;
  HICON icon = nullptr;  // nullptr: no icon shown
  std::vector<int> buttons;
};

// Gathers what the user would see. Buttons are sorted by id so the window order of the buttons
// does not matter: a Yes/No/Cancel box yields {IDCANCEL, IDYES, IDNO}, that is 2, 6, 7.
BoxSeen Read(HWND box) {
  BoxSeen seen;
  seen.owner = ::GetWindow(box, GW_OWNER);
  if (HWND text = ::GetDlgItem(box, MessageTextId)) seen.text = TextOf(text);
  // Only a visible static control of icon type counts, so a hidden icon placeholder reads as no
  // icon.
  HWND icon = FindChild(box, u"Static", [](HWND child) {
    return ::IsWindowVisible(child) && (::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
  });
  // STM_GETICON gives the handle the control displays; it is compared with the shared handle
  // LoadIconW returns for the same system icon.
  if (icon) seen.icon = reinterpret_cast<HICON>(::SendMessageW(icon, STM_GETICON, 0, 0));
  // Hidden buttons are left out, so the list holds only the buttons a user can press.
  for (HWND child : ChildWindows(box)) {
    if (ClassOf(child) == u"Button" && ::IsWindowVisible(child)) seen.buttons.push_back(::GetDlgCtrlID(child));
  }
  std::sort(seen.buttons.begin(), seen.buttons.end());
  return seen;
}

// Posts the click rather than sending it, so this helper thread returns at once and the box's own
// thread handles the click and ends the box.
void Press(HWND box, int button) {
  HWND control = ::GetDlgItem(box, button);
  ASSERT_NE(control, nullptr) << "the box has no button " << button;
  ::PostMessageW(control, BM_CLICK, 0, 0);
}

// Maps a case's icon id to the handle Read reports; a null id maps to nullptr, which Read also
// uses for no icon.
HICON SystemIcon(const wchar_t* id) { return id ? ::LoadIconW(nullptr, id) : nullptr; }

class Win32MessageBox : public ::testing::Test {
 protected:
  // Puts back the host registration that MessageCases overwrites, so tests that run later see the
  // state as it was before this one.
  ~Win32MessageBox() override { platform::HostState() = saved_; }
  platform::RegisteredHost saved_ = platform::HostState();
  HostWindow host_;
  UserInterface& ui_ = UserInterface::Default();
};

// One row per flag combination: buttons must be listed in ascending order, because Read sorts
// them, and press is both the button to click and the answer expected.
struct BoxCase {
  const char* name;
  std::uint32_t flags;
  const wchar_t* icon;       // IDI_*; nullptr: none
  std::vector<int> buttons;  // ascending
  int press;
};

class ShowMessageBoxCases : public Win32MessageBox, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(ShowMessageBoxCases, ShowsWhatItIsGivenAndAnswersThePressedButton) {
  const BoxCase& c = GetParam();
  const std::u16string caption = u"Kalos - dotaz";
  const std::u16string text = u"Databáze je v režimu jednoho uživatele.\rZrušit tento režim?";
  // Starts at 0, which matches no button id, so the test passes only if ShowMessageBox returns the
  // id of the pressed button.
  int answer = 0;
  WhileShown([&] { answer = ui_.ShowMessageBox(reinterpret_cast<platform::WindowHandle>(host_.Handle()), text,
                                                caption, c.flags); },
             [&](DialogDriver& driver) {
               // The box is found by its caption; if it never appears, the ASSERT ends only this
               // lambda, and the wrong answer then fails the check below.
               HWND box = driver.WaitForDialog(caption);
               ASSERT_NE(box, nullptr);
               const BoxSeen seen = Read(box);
               EXPECT_EQ(seen.owner, host_.Handle());
               EXPECT_EQ(Utf8(seen.text), Utf8(text));
               EXPECT_EQ(seen.icon, SystemIcon(c.icon));
               EXPECT_EQ(seen.buttons, c.buttons);
               Press(box, c.press);
             });
  // The return value is the Win32 id of the button clicked, for example IDNO for the YesNoQuestion
  // case.
  EXPECT_EQ(answer, c.press);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, ShowMessageBoxCases,
    ::testing::Values(BoxCase{"OkWithoutIcon", mb::Ok, nullptr, {IDOK}, IDOK},
                      BoxCase{"OkInformation", mb::Ok | mb::IconInformation, IDI_ASTERISK, {IDOK}, IDOK},
                      BoxCase{"OkCancelWarning", mb::OkCancel | mb::IconWarning, IDI_EXCLAMATION, {IDOK, IDCANCEL},
                              IDCANCEL},
                      BoxCase{"YesNoQuestion", mb::YesNo | mb::IconQuestion, IDI_QUESTION, {IDYES, IDNO}, IDNO},
                      BoxCase{"YesNoCancelError", mb::YesNoCancel | mb::IconError, IDI_HAND,
                              {IDCANCEL, IDYES, IDNO}, IDYES}),
    [](const ::testing::TestParamInfo<BoxCase>& param) { return std::string(param.param.name); });

// The simple and the error message: caption and owner come from what the host registered.
struct MessageCase {
  const char* name;
  bool error;       // ErrorDialog, else ShowMessage
  bool registered;  // the host registered its title and main window
  std::u16string caption;
  const wchar_t* icon;
};

class MessageCases : public Win32MessageBox, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(MessageCases, ShowsOneOkButtonWithTheHostsCaptionAndOwner) {
  const MessageCase& c = GetParam();
  // Registered: the host's title and main window become the caption and the owner. Unregistered:
  // HostState is cleared, so both fall back.
  if (c.registered) {
    platform::HostState().title = u"Kalos";
    platform::HostState().mainWindow = reinterpret_cast<platform::WindowHandle>(host_.Handle());
  } else {
    platform::HostState() = {};
  }
  const std::u16string text = u"Server nelze zastavit.\rZkuste to později.";
  WhileShown([&] { c.error ? ui_.ErrorDialog(text) : ui_.ShowMessage(text); },
             [&](DialogDriver& driver) {
               // The expected caption differs by case: the host's title, the test program's name
               // when nothing is registered, and "Chyba" for an error whether or not a host is
               // registered.
               HWND box = driver.WaitForDialog(c.caption);
               ASSERT_NE(box, nullptr);
               const BoxSeen seen = Read(box);
               EXPECT_EQ(seen.owner, c.registered ? host_.Handle() : nullptr);
               EXPECT_EQ(Utf8(seen.text), Utf8(text));
               EXPECT_EQ(seen.icon, SystemIcon(c.icon));
               EXPECT_EQ(seen.buttons, std::vector<int>{IDOK});
               Press(box, IDOK);
             });
}

INSTANTIATE_TEST_SUITE_P(
    HostRegistration, MessageCases,
    ::testing::Values(MessageCase{"MessageOfRegisteredHost", false, true, u"Kalos", nullptr},
                      MessageCase{"MessageOfUnregisteredHost", false, false, u"vorta_platform_tests", nullptr},
                      MessageCase{"ErrorOfRegisteredHost", true, true, u"Chyba", IDI_HAND},
                      MessageCase{"ErrorOfUnregisteredHost", true, false, u"Chyba", IDI_HAND}),
    [](const ::testing::TestParamInfo<MessageCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace vorta::test
