// Browse on the shell's real folder dialog under Wine, driven through its window handles from a helper
// thread: the tree is rooted at the folder's drive (the whole namespace when the drive is missing), the
// folder is selected, OK gives the folder and Cancel leaves the argument as it was.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/System.h"
#include "support/win32/DialogDriver.h"
#include "support/win32/FolderDialog.h"
#include "vorta/BrowseForFolderUn.h"

namespace vorta::BrowseForFolderUn {
namespace {

using test::DialogDriver;
using test::Utf8;

const std::u16string Caption = u"Vyberte složku pro instalaci";

// The folder to preselect, made once before the first dialog and removed when the program ends.
const std::u16string& FolderToPick() {
  static const test::DialogFolder folder(L"vorta-browse-", u"Instalační složka");
  return folder.Path();
}

struct DialogCase {
  const char* name;
  int press;  // IDOK or IDCANCEL
};

class BrowseDialog : public ::testing::TestWithParam<DialogCase> {
 protected:
  static void SetUpTestSuite() { FolderToPick(); }
};

TEST_P(BrowseDialog, RootedAtTheDriveWithTheFolderSelected) {
  const DialogCase& c = GetParam();
  const std::u16string start = FolderToPick();
  const std::u16string name = start.substr(start.find_last_of(u'\\') + 1);
  std::u16string folder = start;
  bool confirmed = c.press != IDOK;
  test::WhileShown([&] { confirmed = Browse(folder, Caption); },
                   [&](DialogDriver& driver) {
                     HWND dialog = test::WaitForFolderDialog(driver, Caption);
                     ASSERT_NE(dialog, nullptr);
                     EXPECT_EQ(::GetWindow(dialog, GW_OWNER), nullptr);
                     EXPECT_EQ(test::FindChild(dialog, u"Edit", [](HWND edit) { return ::IsWindowVisible(edit) != FALSE; }),
                               nullptr)
                         << "the dialog shows an edit box";
                     const std::u16string root = test::FolderTreeItemText(dialog, TVGN_ROOT);
                     EXPECT_NE(root.find(u"C:"), std::u16string::npos) << "tree root " << Utf8(root);
                     EXPECT_EQ(Utf8(test::WaitForFolderSelection(dialog, name)), Utf8(name)) << "the folder is not selected";
                     test::PressDialogButton(dialog, c.press);
                   });
  EXPECT_EQ(confirmed, c.press == IDOK);
  EXPECT_EQ(Utf8(folder), Utf8(start));  // OK answers the selected folder, Cancel leaves it
}

INSTANTIATE_TEST_SUITE_P(Buttons, BrowseDialog,
                         ::testing::Values(DialogCase{"Ok", IDOK}, DialogCase{"Cancel", IDCANCEL}),
                         [](const ::testing::TestParamInfo<DialogCase>& param) { return std::string(param.param.name); });

// An empty or relative path has no drive part: the whole namespace, the desktop, is the root. A missing drive is
// the root the shell makes of it: Windows finds no such drive and shows the whole namespace, Wine's
// shell shows the drive as an empty root. Either way nothing is selected and Cancel leaves the folder.
TEST(BrowseDialogBadFolder, CancelLeavesTheFolder) {
  FolderToPick();
  struct Case {
    std::u16string folder;
    bool wholeNamespace;
  };
  const Case cases[] = {{u"", true}, {u"relativní\\složka", true}, {u"Q:\\Chybí\\Složka", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.folder));
    std::u16string folder = c.folder;
    bool confirmed = true;
    test::WhileShown([&] { confirmed = Browse(folder, Caption); },
                     [&](DialogDriver& driver) {
                       HWND dialog = test::WaitForFolderDialog(driver, Caption);
                       ASSERT_NE(dialog, nullptr);
                       const std::u16string root = test::FolderTreeItemText(dialog, TVGN_ROOT);
                       if (c.wholeNamespace) {
                         EXPECT_EQ(root.find(u':'), std::u16string::npos) << "tree root " << Utf8(root);
                       }
                       test::PressDialogButton(dialog, IDCANCEL);
                     });
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(Utf8(folder), Utf8(c.folder));
  }
}

}  // namespace
}  // namespace vorta::BrowseForFolderUn
