// Reads a shortcut file back through the shell's own link object, independently of the library.
#pragma once

#include <optional>
#include <string>

namespace vorta::test {

struct LinkContents {
  std::u16string target;
  std::u16string arguments;
  std::u16string workingDirectory;
};

// Whether this system has the shell's link object (Windows only).
bool HasShellLinks();

// Loads the .lnk file with IPersistFile and asks IShellLinkW for the target (as stored, not resolved),
// arguments and working directory. Empty when the file cannot be loaded, and always off Windows.
std::optional<LinkContents> ReadShortcut(const std::u16string& linkFile);

}  // namespace vorta::test
