// The shell's link object: writing a shortcut (.lnk) file, and telling whether a file exists where
// one was to be written. Off Windows there is no link object and nothing is written.
#pragma once

#include <string>

#include "platform/Facility.h"

namespace vorta::platform {

struct ShortcutRequest {
  std::u16string linkFile;          // where the .lnk file is saved
  std::u16string folder;            // created (one level) before saving; empty: nothing is created
  std::u16string target;
  std::u16string arguments;
  std::u16string workingDirectory;
};

class ShellLinks {
 public:
  virtual ~ShellLinks() = default;
  // Creates the link object, creates the folder (an existing folder or a failure is passed over),
  // sets target, arguments and working directory, and saves the link without remembering the file
  // as the object's own. No step's outcome is reported: the caller looks for the file afterwards.
  // When the link object cannot be created, or offers no IPersistFile, nothing at all is done.
  // The component-object library is initialised for the call when the thread has not done so.
  virtual void SaveShortcut(const ShortcutRequest& request) = 0;
  // True when a file (not a folder) exists at the path.
  virtual bool FileExists(const std::u16string& path) = 0;
  static ShellLinks& Default();
};

}  // namespace vorta::platform
