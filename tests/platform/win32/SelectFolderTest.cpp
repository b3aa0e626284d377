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
#include "platform/UserInterface.h"

namespace vorta::test {
namespace {

const std::u16string Caption = u"Vyberte adresář pro zálohu";

// A folder with a Czech name, as the shell spells it (long names, exact case), made once for all the
// tests and removed when they end: the folder dialog watches the file system and refreshes its tree
// (losing the selection) when folders come and go under it, as one per test would. It lies at the top
// of drive C:, not in the user's profile, whose Desktop and Documents Wine links to the busy Unix home.
class FolderToPick {
 public:
  static const std::u16string& Path() {
    static const FolderToPick folder;
    return folder.path_;
  }

 private:
  FolderToPick() {
    top_ = std::filesystem::path(L"C:\\") / (L"vorta-ui-test-" + std::to_wstring(::GetCurrentProcessId()));
    const std::filesystem::path folder = top_ / u"Vybraná složka";
    std::filesystem::create_directories(folder);
    // The shell's items of a folder carry its times, the time of last access too, and the dialog finds
    // the preselected folder by comparing the items it parses from the path with those it lists. The
    // first read of a new folder moves its access time (once: the file system then keeps it until the
    // folder changes), so a first read between the parse and the listing would make them differ. The
    // folders are read here first.
    for (const std::filesystem::path& read : {top_, folder}) {
      for (const auto& entry : std::filesystem::directory_iterator(read)) static_cast<void>(entry);
    }
    wchar_t longPath[MAX_PATH];
    const DWORD length = ::GetLongPathNameW(folder.c_str(), longPath, MAX_PATH);
    EXPECT_GT(length, 0u) << "cannot create " << folder.string();
    path_.assign(reinterpret_cast<const char16_t*>(longPath), length);
  }
  ~FolderToPick() {
    std::error_code ignored;
    std::filesystem::remove_all(top_, ignored);
  }

  std::filesystem::path top_;
  std::u16string path_;
};

// The browse dialog of the thread under test: the dialog box that shows the caption.
HWND WaitForBrowseDialog(const DialogDriver& driver) {
  return driver.WaitForDialog(
      [](HWND dialog) { return FindChild(dialog, u"Static", [](HWND s) { return TextOf(s) == Caption; }) != nullptr; },
      "folder dialog showing \"" + Utf8(Caption) + "\"");
}

// The text of the folder tree's item: TVGN_ROOT for the root, TVGN_CARET for the selected one.
std::u16string TreeItemText(HWND dialog, WPARAM which) {
  HWND tree = FindChild(dialog, u"SysTreeView32");
  if (!tree) return u"(no tree)";
  TVITEMW item{};
  wchar_t text[260] = {};
  item.mask = TVIF_TEXT;
  item.hItem = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, which, 0));
  item.pszText = text;
  item.cchTextMax = 260;
  if (!item.hItem || !::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return u"(none)";
  return reinterpret_cast<const char16_t*>(text);
}

// Presses the button once the preselected folder is selected in the tree: the shell may still be
// filling the tree when the dialog shows. Rooted at the whole namespace it expands the desktop, the
// computer and the drive first, which on a loaded machine takes seconds; the wait is generous so that
// only a selection that never comes fails.
void PressWhenPreselected(HWND dialog, int button, const std::u16string& folder) {
  const std::u16string name = folder.substr(folder.find_last_of(u'\\') + 1);
  std::u16string selected;
  const DWORD start = ::GetTickCount();
  while ((selected = TreeItemText(dialog, TVGN_CARET)) != name && ::GetTickCount() - start < 30000) ::Sleep(50);
  EXPECT_EQ(Utf8(selected), Utf8(name)) << "the preselected folder is not selected";
  HWND control = ::GetDlgItem(dialog, button);
  ASSERT_NE(control, nullptr) << "no button " << button;
  ::PostMessageW(control, BM_CLICK, 0, 0);
}

struct BrowseCase {
  const char* name;
  std::u16string root;
  int press;  // IDOK or IDCANCEL
};

class SelectFolderCases : public ::testing::TestWithParam<BrowseCase> {
 protected:
  void SetUp() override { FolderToPick::Path(); }  // made before any dialog watches the drive
  HostWindow host_;
};

TEST_P(SelectFolderCases, AnswersThePreselectedFolderOnOkOnly) {
  const BrowseCase& c = GetParam();
  std::u16string chosen = u"nezměněno";
  bool confirmed = c.press != IDOK;
  platform::UserInterface& ui = platform::UserInterface::Default();
  WhileShown([&] { confirmed = ui.SelectFolder(Caption, c.root, FolderToPick::Path(), chosen); },
             [&](DialogDriver& driver) {
               HWND dialog = WaitForBrowseDialog(driver);
               ASSERT_NE(dialog, nullptr);
               EXPECT_EQ(::GetWindow(dialog, GW_OWNER), nullptr);
               EXPECT_FALSE(::IsWindowEnabled(host_.Handle())) << "the application takes input beside the dialog";
               const std::u16string root = TreeItemText(dialog, TVGN_ROOT);
               EXPECT_EQ(root.find(u"C:") != std::u16string::npos, !c.root.empty()) << "tree root " << Utf8(root);
               PressWhenPreselected(dialog, c.press, FolderToPick::Path());
             });
  EXPECT_EQ(confirmed, c.press == IDOK);
  EXPECT_EQ(Utf8(chosen), Utf8(c.press == IDOK ? FolderToPick::Path() : u"nezměněno"));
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
  FolderToPick::Path();
  std::thread([&] {
    if (c.initialised) {
      ASSERT_EQ(::CoInitializeEx(nullptr, c.model), S_OK);
    }
    std::u16string chosen;
    bool confirmed = false;
    platform::UserInterface& ui = platform::UserInterface::Default();
    WhileShown([&] { confirmed = ui.SelectFolder(Caption, u"", FolderToPick::Path(), chosen); },
               [&](DialogDriver& driver) {
                 HWND dialog = WaitForBrowseDialog(driver);
                 ASSERT_NE(dialog, nullptr);
                 PressWhenPreselected(dialog, IDOK, FolderToPick::Path());
               });
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(Utf8(chosen), Utf8(FolderToPick::Path()));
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
