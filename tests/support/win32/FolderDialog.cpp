#include "support/win32/FolderDialog.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <system_error>

#include "platform/System.h"

namespace vorta::test {

DialogFolder::DialogFolder(const std::wstring& topPrefix, const std::u16string& name) {
  top_ = std::filesystem::path(L"C:\\") / (topPrefix + std::to_wstring(::GetCurrentProcessId()));
  const std::filesystem::path folder = top_ / name;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  EXPECT_FALSE(error) << "cannot create " << folder.string();
  // The shell's items of a folder carry its times, the time of last access too, and the dialog finds
  // the preselected folder by comparing the items it parses from the path with those it lists. The
  // first read of a new folder moves its access time (once: the file system then keeps it until the
  // folder changes), so a first read between the parse and the listing would make them differ. The
  // folders are read here first.
  for (const std::filesystem::path& read : {top_, folder}) {
    for (const auto& entry : std::filesystem::directory_iterator(read, error)) static_cast<void>(entry);
  }
  wchar_t longPath[MAX_PATH];
  const DWORD length = ::GetLongPathNameW(folder.c_str(), longPath, MAX_PATH);
  EXPECT_GT(length, 0u) << "cannot create " << folder.string();
  path_.assign(reinterpret_cast<const char16_t*>(longPath), length);
}

DialogFolder::~DialogFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(top_, ignored);
}

HWND WaitForFolderDialog(const DialogDriver& driver, const std::u16string& caption) {
  return driver.WaitForDialog(
      [&caption](HWND dialog) {
        return FindChild(dialog, u"Static", [&caption](HWND s) { return TextOf(s) == caption; }) != nullptr;
      },
      "folder dialog showing \"" + Utf8(caption) + "\"");
}

std::u16string FolderTreeItemText(HWND dialog, WPARAM which) {
  HWND tree = FindChild(dialog, u"SysTreeView32");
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

std::u16string WaitForFolderSelection(HWND dialog, const std::u16string& name, std::uint32_t waitMs) {
  platform::Clock& clock = platform::Clock::Default();
  const std::uint32_t start = clock.TickCount();
  std::u16string selected = FolderTreeItemText(dialog, TVGN_CARET);
  while (selected != name && clock.TickCount() - start < waitMs) {
    clock.Sleep(50);
    selected = FolderTreeItemText(dialog, TVGN_CARET);
  }
  return selected;
}

void PressDialogButton(HWND dialog, int button) {
  HWND control = ::GetDlgItem(dialog, button);
  ASSERT_NE(control, nullptr) << "no button " << button;
  ::PostMessageW(control, BM_CLICK, 0, 0);
}

}  // namespace vorta::test
