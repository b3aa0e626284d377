// The shell's folder dialog: shown with the caption, rooted where asked, with the folder preselected and
// no owner; OK answers the preselected folder, Cancel leaves the argument alone; the calling thread's
// COM apartment is the same afterwards as before.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "support/win32/DialogDriver.h"
#include "support/win32/FolderDialog.h"
#include "platform/UserInterface.h"

namespace vorta::test {
namespace {

const std::u16string Caption = u"Vyberte adresář pro zálohu";

// The folder to preselect, made once for all the tests and removed when they end.
const std::u16string& PreselectedFolder() {
  static const DialogFolder folder(L"vorta-ui-test-", u"Vybraná složka");
  return folder.Path();
}

// Presses the button once the preselected folder is selected in the tree.
void PressWhenPreselected(HWND dialog, int button, const std::u16string& folder) {
  const std::u16string name = folder.substr(folder.find_last_of(u'\\') + 1);
  EXPECT_EQ(Utf8(WaitForFolderSelection(dialog, name)), Utf8(name)) << "the preselected folder is not selected";
  PressDialogButton(dialog, button);
}

struct BrowseCase {
  const char* name;
  std::u16string root;
  int press;  // IDOK or IDCANCEL
};

class SelectFolderCases : public ::testing::TestWithParam<BrowseCase> {
 protected:
  void SetUp() override { PreselectedFolder(); }  // made before any dialog watches the drive
  HostWindow host_;
};

TEST_P(SelectFolderCases, AnswersThePreselectedFolderOnOkOnly) {
  const BrowseCase& c = GetParam();
  std::u16string chosen = u"nezměněno";
  bool confirmed = c.press != IDOK;
  platform::UserInterface& ui = platform::UserInterface::Default();
  WhileShown([&] { confirmed = ui.SelectFolder(Caption, c.root, PreselectedFolder(), chosen); },
             [&](DialogDriver& driver) {
               HWND dialog = WaitForFolderDialog(driver, Caption);
               ASSERT_NE(dialog, nullptr);
               EXPECT_EQ(::GetWindow(dialog, GW_OWNER), nullptr);
               EXPECT_FALSE(::IsWindowEnabled(host_.Handle())) << "the application takes input beside the dialog";
               const std::u16string root = FolderTreeItemText(dialog, TVGN_ROOT);
               EXPECT_EQ(root.find(u"C:") != std::u16string::npos, !c.root.empty()) << "tree root " << Utf8(root);
               PressWhenPreselected(dialog, c.press, PreselectedFolder());
             });
  EXPECT_EQ(confirmed, c.press == IDOK);
  EXPECT_EQ(Utf8(chosen), Utf8(c.press == IDOK ? PreselectedFolder() : u"nezměněno"));
  EXPECT_TRUE(::IsWindowEnabled(host_.Handle()));
}

INSTANTIATE_TEST_SUITE_P(Roots, SelectFolderCases,
                         ::testing::Values(BrowseCase{"WholeNamespaceOk", u"", IDOK},
                                           BrowseCase{"DriveOk", u"C:", IDOK},
                                           BrowseCase{"DriveCancel", u"C:", IDCANCEL}),
                         [](const ::testing::TestParamInfo<BrowseCase>& param) {
                           return std::string(param.param.name);
                         });

// COM as the calling thread had it: none, single-threaded or multithreaded.
struct ApartmentCase {
  const char* name;
  bool initialised;
  DWORD model;
};

class ApartmentCases : public ::testing::TestWithParam<ApartmentCase> {};

TEST_P(ApartmentCases, WorksAndLeavesTheThreadsApartmentAsItWas) {
  const ApartmentCase& c = GetParam();
  PreselectedFolder();
  std::thread([&] {
    if (c.initialised) {
      ASSERT_EQ(::CoInitializeEx(nullptr, c.model), S_OK);
    }
    std::u16string chosen;
    bool confirmed = false;
    platform::UserInterface& ui = platform::UserInterface::Default();
    WhileShown([&] { confirmed = ui.SelectFolder(Caption, u"", PreselectedFolder(), chosen); },
               [&](DialogDriver& driver) {
                 HWND dialog = WaitForFolderDialog(driver, Caption);
                 ASSERT_NE(dialog, nullptr);
                 PressWhenPreselected(dialog, IDOK, PreselectedFolder());
               });
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(Utf8(chosen), Utf8(PreselectedFolder()));
    // S_OK: the thread had no COM left; S_FALSE: it is still in that apartment.
    const HRESULT again = ::CoInitializeEx(nullptr, c.model);
    EXPECT_EQ(again, c.initialised ? S_FALSE : S_OK);
    if (SUCCEEDED(again)) ::CoUninitialize();
    if (c.initialised) ::CoUninitialize();
  }).join();
}

INSTANTIATE_TEST_SUITE_P(Com, ApartmentCases,
                         ::testing::Values(ApartmentCase{"None", false, COINIT_APARTMENTTHREADED},
                                           ApartmentCase{"SingleThreaded", true, COINIT_APARTMENTTHREADED},
                                           ApartmentCase{"Multithreaded", true, COINIT_MULTITHREADED}),
                         [](const ::testing::TestParamInfo<ApartmentCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace vorta::test
