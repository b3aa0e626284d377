// One file's facts: block writes and reads at a position, search records, times, sizes, and whether
// a path lies on the network.
#include "files/Paths.h"
#include "platform/Files.h"
#include "vorta/Exceptions.h"
#include "vorta/FileRoutines.h"
#include "vorta/WinUtils.h"

namespace vorta::FileRoutines {
namespace {

constexpr std::uint32_t kAllButDirectories = 0x1EF;

std::size_t ByteCount(std::int32_t count) { return count > 0 ? static_cast<std::size_t>(count) : 0; }

}  // namespace

void FRWriteToFile(const std::u16string& fileName, const void* buffer, std::int32_t position, std::int32_t count) {
  platform::Use<platform::FileSystem>().WriteBlock(fileName, buffer, position, ByteCount(count));
}

void FRReadFromFile(const std::u16string& fileName, void* buffer, std::int32_t position, std::int32_t count) {
  platform::Use<platform::FileSystem>().ReadBlock(fileName, buffer, position, ByteCount(count));
}

TSearchRec FRGetSearchRec(const std::u16string& path) {
  const std::u16string exact = GetLocalPathWithoutDelimitorExt(path);
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  const bool isDirectory = platform::Use<platform::FileSystem>().GetAttributesAndSize(exact, attributes, size) &&
                           (attributes & faDirectory) != 0;
  TSearchRec found;
  if (FindFirst(exact, isDirectory ? faDirectory : kAllButDirectories, found) != 0) {
    WinUtils::WUCreateException(u"Nepodařilo se zjistit informace o \"" + exact + u"\"");
  }
  FindClose(found);
  return found;
}

// The last write in the two-second steps of the packed file-date format, but for any year: the packed
// format holds 1980 to 2107 only, and a file from an archive or a bad clock may lie outside.
TDateTime FRGetFileDateTime(const std::u16string& path) {
  const TDateTime written = FRGetSearchRec(path).FindData.LastWriteLocal;
  const TDateParts date = DecodeDate(written);
  const TTimeParts time = DecodeTime(written);
  return ComposeDateTime(EncodeDate(date.Year, date.Month, date.Day),
                         EncodeTime(time.Hour, time.Minute, time.Second / 2 * 2, 0));
}

std::int32_t FRGetFileSize(const std::u16string& fileName) {
  std::uint64_t size = 0;
  if (!platform::Use<platform::FileSystem>().OpenedFileSize(fileName, size)) return -1;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(size));  // the low part, as a signed number
}

std::int64_t FRGetFileSize64(const std::u16string& fileName) {
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  if (!platform::Use<platform::FileSystem>().GetAttributesAndSize(fileName, attributes, size)) RaiseLastOSError();
  return (attributes & faDirectory) ? 0 : static_cast<std::int64_t>(size);
}

bool FRFindFileByName(const std::u16string& directory, std::u16string& fileName, std::uint32_t& attributes) {
  const std::u16string prefix = files::IncludeTrailingDelimiter(directory);
  TSearchRec found;
  const int rc = FindFirst(prefix + FRExtractPoorFileName(fileName) + u".*", kAllButDirectories, found);
  FindClose(found);
  if (rc != 0) return false;
  fileName = prefix + found.Name;
  attributes = static_cast<std::uint32_t>(found.Attr);
  return true;
}

bool FRFileIsOnNet(const std::u16string& path) {
  if (path.size() <= 2) return false;
  if (path.starts_with(u"\\\\")) return true;
  return platform::Use<platform::FileSystem>().DriveTypeOf(path) == platform::DriveType::Remote;
}

}  // namespace vorta::FileRoutines
