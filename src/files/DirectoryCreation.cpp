// Creating one directory or a whole chain of them, and telling directories from files.
#include "files/Paths.h"
#include "platform/Files.h"
#include "vorta/FileRoutines.h"
#include "vorta/WinUtils.h"

namespace vorta::FileRoutines {

void FRCheckCreateDirectory(const std::u16string& directory) {
  if (FRIsDirectory(directory)) return;
  if (!platform::Use<platform::FileSystem>().CreateFolder(directory)) WinUtils::WUCreateException(directory);
}

// Each level is created with its trailing delimiter, from the first one after the drive part on; the
// drive itself (a root or a network share) is never created.
void FRCheckCreateDirectoryEx(const std::u16string& path) {
  const char16_t delimiter = platform::Use<platform::FileSystem>().PathDelimiter();
  const std::u16string root = files::ExtractFileDrive(path) + delimiter;
  if (path.size() <= root.size()) return;
  const std::u16string full = files::IncludeTrailingDelimiter(path);
  for (std::size_t end = full.find(delimiter, root.size()); end != std::u16string::npos;
       end = full.find(delimiter, end + 1)) {
    FRCheckCreateDirectory(full.substr(0, end + 1));
  }
}

bool FRIsDirectory(const std::u16string& path) {
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  return platform::Use<platform::FileSystem>().GetAttributesAndSize(path, attributes, size) &&
         FRIsDirectory(attributes);
}

bool FRIsDirectory(std::uint32_t attributes) { return (attributes & faDirectory) != 0; }

}  // namespace vorta::FileRoutines
