// The shell's folder dialog as the tests drive it: a folder to preselect, made so that the dialog can
// find it, and the dialog's tree read and its buttons pressed through the window handles.
#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/win32/DialogDriver.h"

namespace vorta::test {

// A folder with a Czech name in a folder of its own at the top of drive C: (not in the profile, whose
// folders Wine links to the busy Unix home), removed with the object. Make it once, before the first
// dialog of the program: the dialog watches the file system and refreshes its tree when folders come
// and go under it.
class DialogFolder {
 public:
  DialogFolder(const std::wstring& topPrefix, const std::u16string& name);
  ~DialogFolder();
  DialogFolder(const DialogFolder&) = delete;
  DialogFolder& operator=(const DialogFolder&) = delete;

  // The folder's path as the shell spells it (long names, exact case).
  const std::u16string& Path() const { return path_; }
  std::u16string Name() const { return path_.substr(path_.find_last_of(u'\\') + 1); }

 private:
  std::filesystem::path top_;
  std::u16string path_;
};

// The folder dialog of the thread under test: the dialog box that shows the caption.
HWND WaitForFolderDialog(const DialogDriver& driver, const std::u16string& caption);

// The text of the folder tree's item: TVGN_ROOT for the root, TVGN_CARET for the selected one.
std::u16string FolderTreeItemText(HWND dialog, WPARAM which);

// Waits until the tree's selected item is `name` and answers the last one seen. The shell may still be
// filling the tree when the dialog shows: rooted at the whole namespace it expands the desktop, the
// computer and the drive first, which on a loaded machine takes seconds, above all in the first dialog
// of a process. The wait is long, on the platform's clock, so that only a selection that never comes
// fails.
std::u16string WaitForFolderSelection(HWND dialog, const std::u16string& name, std::uint32_t waitMs = 30000);

// Clicks one of the dialog's buttons (IDOK, IDCANCEL).
void PressDialogButton(HWND dialog, int button);

}  // namespace vorta::test
