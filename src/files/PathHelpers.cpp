// Padding, trailing delimiters, the Windows folders, taking names apart, numbered extensions and
// unique temporary names.
#include "files/Paths.h"
#include "platform/Files.h"
#include "vorta/Exceptions.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"
#include "vorta/WinUtils.h"

namespace vorta::FileRoutines {
namespace {

// The number of characters the folder query may fill; an answer of zero, or one longer than this,
// is reported as a failure.
constexpr std::uint32_t kFolderCapacity = 255;

std::u16string SystemFolderPath(platform::SystemFolder which) {
  std::u16string path;
  const std::uint32_t length = platform::Use<platform::FileSystem>().QuerySystemFolder(which, kFolderCapacity, path);
  if (length == 0 || length > kFolderCapacity) WinUtils::WUCreateException(u"");
  return files::IncludeTrailingDelimiter(path);
}

}  // namespace

// A zero or negative count gives an empty string.
std::u16string TextPad(std::int32_t count, char16_t character) {
  return count > 0 ? std::u16string(static_cast<std::size_t>(count), character) : std::u16string();
}

// Never shortens the number: 42 in width 5 with '0' on the left gives "00042", and in width 1 it
// stays "42".
std::u16string IntToStrPad(std::int32_t value, std::int32_t width, char16_t padCharacter, bool padLeft) {
  const std::u16string number = IntToStr(value);
  // In 64 bits: width minus the length must not wrap for a width near the smallest int32.
  const std::int64_t missing = static_cast<std::int64_t>(width) - static_cast<std::int64_t>(number.size());
  if (missing <= 0) return number;
  const std::u16string pad(static_cast<std::size_t>(missing), padCharacter);
  return padLeft ? pad + number : number + pad;
}

std::u16string GetLocalPathWithoutDelimitorExt(const std::u16string& path) {
  if (!path.empty() && (path.back() == u'/' || path.back() == u'\\')) return path.substr(0, path.size() - 1);
  return path;
}

// The delimiter that is added follows the first character: "/usr/lib/" stays as it is, and "C:\x"
// becomes "C:\x\". An empty path stays empty.
std::u16string GetLocalPathWithDelimitorExt(const std::u16string& path) {
  if (path.empty()) return path;
  return GetLocalPathWithoutDelimitorExt(path) + (path.front() == u'/' ? u'/' : u'\\');
}

std::u16string FRGetWinTempPath() { return SystemFolderPath(platform::SystemFolder::Temp); }
std::u16string FRGetWinPath() { return SystemFolderPath(platform::SystemFolder::Windows); }
std::u16string FRGetWinSysPath() { return SystemFolderPath(platform::SystemFolder::System); }

// Skips the last colon and the one character after it: "C:\dir\a.txt" gives "dir\a.txt". Without a
// colon the whole path comes back; with the colon last or next to last the result is empty.
std::u16string FRExtractFileNamePath(const std::u16string& path) {
  const std::size_t colon = path.rfind(u':');
  if (colon == std::u16string::npos) return path;
  return colon + 2 <= path.size() ? path.substr(colon + 2) : std::u16string();
}

// The bare name: "C:\a\b.tar.gz" gives "b.tar".
std::u16string FRExtractPoorFileName(const std::u16string& fileName) {
  return files::ChangeFileExt(files::ExtractFileName(fileName), u"");
}

// Gives the first matching name as the search reports it, or empty when nothing matches.
std::u16string FRGetCorrectFileName(const std::u16string& directory, const std::u16string& fileName) {
  TSearchRec found;
  const int rc = FindFirst(files::IncludeTrailingDelimiter(directory) + fileName, faAnyFile, found);
  FindClose(found);
  return rc == 0 ? found.Name : std::u16string();
}

// Fills width characters with stem, zeros and number: 7 with stem "A" and width 3 gives "A07".
// When they do not fit the stem is cut, so 42 with "AB" gives "A42".
std::u16string FRNextFileExt(std::uint16_t number, const std::u16string& stem, std::uint16_t width) {
  const std::u16string digits = IntToStr(number);
  if (digits.size() > width) throw Exception(u"Chyba při generování jména přípony!");
  const std::int64_t fill = static_cast<std::int64_t>(width) - static_cast<std::int64_t>(stem.size()) -
                            static_cast<std::int64_t>(digits.size());
  if (fill > 0) return stem + std::u16string(static_cast<std::size_t>(fill), u'0') + digits;
  return stem.substr(0, width - digits.size()) + digits;
}

std::u16string FRGetUniqueName(const std::u16string& directory, const std::u16string& prefix) {
  // A prefix of more than three characters is refused before anything is created.
  if (prefix.size() > 3) throw Exception(u"FRGetUniqueName - neočekávaný parametr: " + prefix);
  std::u16string created;
  if (!platform::Use<platform::FileSystem>().CreateUniqueFile(directory, prefix, created)) {
    WinUtils::WUCreateException(u"FRGetUniqueName");
  }
  return created;
}

// Null pointers count as empty strings. The copy stops at FRMaxPath - 1 characters, and the
// terminator goes right after what was copied.
void FRGetUniqueName(const char16_t* directory, const char16_t* prefix, char16_t (&buffer)[FRMaxPath]) {
  const std::u16string created = FRGetUniqueName(std::u16string(directory ? directory : u""),
                                                 std::u16string(prefix ? prefix : u""));
  // The platform makes no name longer than FRMaxPath - 1 characters (see CreateUniqueFile).
  const std::size_t length = created.copy(buffer, FRMaxPath - 1);
  buffer[length] = u'\0';
}

}  // namespace vorta::FileRoutines
