// The runtime's path helpers over the platform's delimiter and drive rules.
#include "files/Paths.h"

#include "platform/Files.h"

namespace vorta::files {
namespace {

platform::FileSystem& Fs() { return platform::Use<platform::FileSystem>(); }

// The position after the last delimiter or drive colon: where the name starts.
std::size_t NameStart(const std::u16string& path) {
  const char16_t delimiter = Fs().PathDelimiter();
  const bool drives = Fs().HasDrives();
  for (std::size_t i = path.size(); i > 0; --i) {
    const char16_t c = path[i - 1];
    if (c == delimiter || (drives && c == u':')) return i;
  }
  return 0;
}

}  // namespace

std::u16string IncludeTrailingDelimiter(const std::u16string& path) {
  const char16_t delimiter = Fs().PathDelimiter();
  return !path.empty() && path.back() == delimiter ? path : path + delimiter;
}

std::u16string ExcludeTrailingDelimiter(const std::u16string& path) {
  return !path.empty() && path.back() == Fs().PathDelimiter() ? path.substr(0, path.size() - 1) : path;
}

std::u16string ExtractFileName(const std::u16string& path) { return path.substr(NameStart(path)); }

std::u16string ExtractFilePath(const std::u16string& path) { return path.substr(0, NameStart(path)); }

std::u16string ExtractFileDrive(const std::u16string& path) {
  const char16_t delimiter = Fs().PathDelimiter();
  if (Fs().HasDrives() && path.size() >= 2 && path[1] == u':') return path.substr(0, 2);
  if (path.size() < 2 || path[0] != delimiter || path[1] != delimiter) return {};
  // Two leading delimiters, a server name and a share name: up to the delimiter after the share.
  const std::size_t afterServer = path.find(delimiter, 2);
  if (afterServer == std::u16string::npos) return path;
  return path.substr(0, path.find(delimiter, afterServer + 1));
}

std::u16string ChangeFileExt(const std::u16string& path, const std::u16string& extension) {
  const std::size_t start = NameStart(path);
  const std::size_t dot = path.rfind(u'.');
  if (dot == std::u16string::npos || dot < start) return path + extension;
  return path.substr(0, dot) + extension;
}

}  // namespace vorta::files
