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
#include "vorta/BrowseForFolderUn.h"

namespace vorta::BrowseForFolderUn {
namespace {

using test::DialogDriver;
using test::Utf8;

const std::u16string Caption = u"Vyberte složku pro instalaci";

// The shell may take its time to fill the tree and move to the preselected folder, above all in the
// first dialog of a process; the wait is long, on the platform's clock.
constexpr std::uint32_t SelectionWaitMs = 30000;

// A folder with a Czech name at the top of drive C: (not in the profile, whose folders Wine links to
// the busy Unix home), made once before the first dialog and told to the shell, so that no dialog sees
// it appear under its tree; removed when the program ends. Its path as the shell spells it.
class FolderToPick {
 public:
  static const std::u16string& Path() {
    static const FolderToPick folder;
    return folder.path_;
  }

 private:
  FolderToPick() {
    top_ = std::filesystem::path(L"C:\\") / (L"vorta-browse-" + std::to_wstring(::GetCurrentProcessId()));
    const std::filesystem::path folder = top_ / u"Instalační složka";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    EXPECT_FALSE(error) << "cannot create " << folder.string();
    ::SHChangeNotify(SHCNE_MKDIR, SHCNF_PATHW | SHCNF_FLUSH, top_.c_str(), nullptr);
    ::SHChangeNotify(SHCNE_MKDIR, SHCNF_PATHW | SHCNF_FLUSH, folder.c_str(), nullptr);
    wchar_t longPath[MAX_PATH];
    const DWORD length = ::GetLongPathNameW(folder.c_str(), longPath, MAX_PATH);
    EXPECT_GT(length, 0u);
    path_.assign(reinterpret_cast<const char16_t*>(longPath), length);
  }
  ~FolderToPick() {
    std::error_code ignored;
    std::filesystem::remove_all(top_, ignored);
  }

  std::filesystem::path top_;
  std::u16string path_;
};

HWND WaitForBrowseDialog(const DialogDriver& driver) {
  return driver.WaitForDialog(
      [](HWND dialog) {
        return test::FindChild(dialog, u"Static", [](HWND s) { return test::TextOf(s) == Caption; }) != nullptr;
      },
      "folder dialog showing \"" + Utf8(Caption) + "\"");
}

// The text of a tree item: TVGN_ROOT for the first root, TVGN_CARET for the selected one.
std::u16string TreeItemText(HWND dialog, WPARAM which) {
  HWND tree = test::FindChild(dialog, u"SysTreeView32");
  if (!tree) return u"(no tree)";
  wchar_t text[MAX_PATH] = {};
  TVITEMW item{};
  item.mask = TVIF_TEXT;
  item.hItem = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, which, 0));
  item.pszText = text;
  item.cchTextMax = MAX_PATH;
  if (!item.hItem || !::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return u"(none)";
  return reinterpret_cast<const char16_t*>(text);
}

// Waits until the tree's selected item is `name`; answers the last one seen.
std::u16string WaitForSelection(HWND dialog, const std::u16string& name) {
  platform::Clock& clock = platform::Clock::Default();
  const std::uint32_t start = clock.TickCount();
  std::u16string selected = TreeItemText(dialog, TVGN_CARET);
  while (selected != name && clock.TickCount() - start < SelectionWaitMs) {
    clock.Sleep(50);
    selected = TreeItemText(dialog, TVGN_CARET);
  }
  return selected;
}

void Press(HWND dialog, int button) {
  HWND control = ::GetDlgItem(dialog, button);
  ASSERT_NE(control, nullptr) << "no button " << button;
  ::PostMessageW(control, BM_CLICK, 0, 0);
}

struct DialogCase {
  const char* name;
  int press;  // IDOK or IDCANCEL
};

class BrowseDialog : public ::testing::TestWithParam<DialogCase> {
 protected:
  static void SetUpTestSuite() { FolderToPick::Path(); }
};

TEST_P(BrowseDialog, RootedAtTheDriveWithTheFolderSelected) {
  const DialogCase& c = GetParam();
  const std::u16string start = FolderToPick::Path();
  const std::u16string name = start.substr(start.find_last_of(u'\\') + 1);
  std::u16string folder = start;
  bool confirmed = c.press != IDOK;
  test::WhileShown([&] { confirmed = Browse(folder, Caption); },
                   [&](DialogDriver& driver) {
                     HWND dialog = WaitForBrowseDialog(driver);
                     ASSERT_NE(dialog, nullptr);
                     EXPECT_EQ(::GetWindow(dialog, GW_OWNER), nullptr);
                     EXPECT_EQ(test::FindChild(dialog, u"Edit", [](HWND edit) { return ::IsWindowVisible(edit) != FALSE; }),
                               nullptr)
                         << "the dialog shows an edit box";
                     const std::u16string root = TreeItemText(dialog, TVGN_ROOT);
                     EXPECT_NE(root.find(u"C:"), std::u16string::npos) << "tree root " << Utf8(root);
                     EXPECT_EQ(Utf8(WaitForSelection(dialog, name)), Utf8(name)) << "the folder is not selected";
                     Press(dialog, c.press);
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
  FolderToPick::Path();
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
                       HWND dialog = WaitForBrowseDialog(driver);
                       ASSERT_NE(dialog, nullptr);
                       const std::u16string root = TreeItemText(dialog, TVGN_ROOT);
                       if (c.wholeNamespace) {
                         EXPECT_EQ(root.find(u':'), std::u16string::npos) << "tree root " << Utf8(root);
                       }
                       Press(dialog, IDCANCEL);
                     });
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(Utf8(folder), Utf8(c.folder));
  }
}

}  // namespace
}  // namespace vorta::BrowseForFolderUn
