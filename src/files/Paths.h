// The runtime's path helpers that the file routines share, with the platform's delimiter ("\" on
// Windows, "/" elsewhere) and drive part (":" on Windows only).
#pragma once

#include <string>

namespace vorta::files {

std::u16string IncludeTrailingDelimiter(const std::u16string& path);
std::u16string ExcludeTrailingDelimiter(const std::u16string& path);
// The name after the last delimiter or drive colon.
std::u16string ExtractFileName(const std::u16string& path);
// Everything up to and including the last delimiter or drive colon.
std::u16string ExtractFilePath(const std::u16string& path);
// The drive part: "C:" (where there are drives) or "\\server\share" (with the platform's delimiter);
// empty for any other path.
std::u16string ExtractFileDrive(const std::u16string& path);
// The name with its extension (from the last "." of the name on) replaced.
std::u16string ChangeFileExt(const std::u16string& path, const std::u16string& extension);

}  // namespace vorta::files
