// Copying and deleting: the copy family with its free-space check, deleting files whatever their
// attributes, by list, by mask, whole trees, a directory's contents and a drive's root, and copying a
// directory with progress reports and an error handler. Links met in a tree are copied or removed as
// links, never entered: a link out of the tree would otherwise take the deletion into another tree.
#include <algorithm>
#include <cmath>

#include "files/Paths.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "vorta/Exceptions.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"
#include "vorta/WinUtils.h"

namespace vorta::FileRoutines {
namespace {

using Kind = platform::FileSystem::EntryKind;

constexpr std::int32_t kEveryFile = 0x1E7;         // every attribute but directory and volume label
constexpr std::int32_t kEveryEntry = 0x1FF;
constexpr std::int32_t kEveryNonDirectory = 0x1EF;
constexpr std::int32_t kDirectories = 0x10;
constexpr char16_t kUnknownDisk[] = u"Neznámý disk!";

platform::FileSystem& Fs() { return platform::Use<platform::FileSystem>(); }

std::u16string Text(const char16_t* text) { return text ? std::u16string(text) : std::u16string(); }

std::u16string Quoted(const std::u16string& text) { return u"\"" + text + u"\""; }

bool ExistsAsFile(const std::u16string& path) {
  const Kind kind = Fs().KindOf(path);
  if (kind == Kind::File) return true;
  if (kind != Kind::Link) return false;
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  return Fs().GetAttributesAndSize(path, attributes, size) && (attributes & faDirectory) == 0;
}

// The platform's copy sets an existing target to normal first where its attributes stand in the way
// (Windows), and the copy's attribute word afterwards, unchecked.
void CopyWithAttributes(const std::u16string& source, const std::u16string& target, std::uint32_t attributes) {
  if (!Fs().CopyWholeFile(source, target, false, attributes)) {
    WinUtils::WUCreateException(u"\rKopírování " + Quoted(source) + u" do " + Quoted(target));
  }
}

// The 64-bit size of a source that opens; -1 for one that does not (which then fails in the copy).
std::int64_t SourceSize(const std::u16string& source) {
  std::uint64_t size = 0;
  return Fs().OpenedFileSize(source, size) ? static_cast<std::int64_t>(size) : -1;
}

// Required = 3 x size / 2 (truncated toward zero) must stay below the free space. The size is taken in
// 64 bits: a source of 2 GiB or more is measured, not counted as a negative 32-bit number.
void CheckSpace(const std::u16string& source, const std::u16string& target) {
  const std::int64_t free = FRGetDiskFreeSpace(target);
  const std::int64_t size = SourceSize(source);
  const std::int64_t required = size / 2 * 3 + (size % 2) * 3 / 2;  // 3 x size / 2 without overflow
  if (required < free) return;
  throw EFRCopyFileException(u" Na cílovém disku " + files::ExtractFileDrive(target) + u" není dost místa pro" +
                             source + u" .");
}

void RemoveLinkOrRaise(const std::u16string& path) {
  if (!Fs().RemoveLink(path)) WinUtils::WUCreateException(u"\rMazání souboru " + path);
}

// One entry of a tree being emptied, by the attribute word its listing found: a link goes as a link,
// a file through FRDeleteFile, a directory with everything below it. An entry that changed since
// (it went, or became a directory) is looked at again only when its deletion fails: one that went is
// left alone.
void DeleteEntry(const std::u16string& path, std::uint32_t listed) {
  if ((listed & faDirectory) != 0 && (listed & faSymLink) == 0) {
    FRDeleteAnyDir(path);
    return;
  }
  platform::FileSystem& fs = Fs();
  const bool isLink = (listed & faSymLink) != 0;
  if (isLink ? fs.RemoveLink(path) : fs.RemoveFile(path)) return;
  platform::SystemErrors& errors = platform::Use<platform::SystemErrors>();
  const std::uint32_t code = errors.LastError();
  switch (fs.KindOf(path)) {
    case Kind::Missing:
      return;
    case Kind::Folder:
      FRDeleteAnyDir(path);
      return;
    case Kind::Link:
    case Kind::File:
      errors.SetLastError(code);
      WinUtils::WUCreateException(u"\rMazání souboru " + path);
  }
}

}  // namespace

void FRAttribCopyFile(const char16_t* source, const char16_t* target, std::uint32_t attributes) {
  CopyWithAttributes(Text(source), Text(target), attributes);
}

void FRAttribCopyFileEx(const char16_t* source, const char16_t* target, std::uint32_t attributes, bool overwrite) {
  if (!overwrite && ExistsAsFile(Text(target))) return;
  FRAttribCopyFile(source, target, attributes);
}

void FRAttribCopyFileCheck(const char16_t* source, const char16_t* target, std::uint32_t attributes) {
  CheckSpace(Text(source), Text(target));
  FRAttribCopyFile(source, target, attributes);
}

void FRAttribCopyFileCheckEx(const char16_t* source, const char16_t* target, std::uint32_t attributes,
                             bool overwrite) {
  CheckSpace(Text(source), Text(target));
  FRAttribCopyFileEx(source, target, attributes, overwrite);
}

void FRDeleteFile(const std::u16string& fileName) {
  if (!Fs().RemoveFile(fileName)) WinUtils::WUCreateException(u"\rMazání souboru " + fileName);
}

void FRDeleteFileEx(const std::u16string& fileName) {
  const Kind kind = Fs().KindOf(fileName);
  if (kind == Kind::Link) {
    if (ExistsAsFile(fileName)) RemoveLinkOrRaise(fileName);
  } else if (kind == Kind::File) {
    FRDeleteFile(fileName);
  }
}

void FRDeleteFilesList(const TStringList& files) {
  for (int i = 0; i < files.Count(); ++i) FRDeleteFileEx(files[i]);
}

void FRDeleteFileDir(const std::u16string& directory, const std::u16string& mask) {
  TStringList files;
  FRFindSubDirListWMask(GetLocalPathWithoutDelimitorExt(directory), mask, files, kEveryFile, true);
  FRDeleteFilesList(files);
}

void FRDeleteAnyDir(const std::u16string& directory) {
  const Kind kind = Fs().KindOf(files::ExcludeTrailingDelimiter(directory));
  if (kind == Kind::Link) {
    // A link to a directory goes as a link: what it points to is another tree.
    if (FRIsDirectory(directory)) RemoveLinkOrRaise(files::ExcludeTrailingDelimiter(directory));
    return;
  }
  if (kind != Kind::Folder) return;
  std::u16string failed;
  switch (Fs().RemoveTree(directory, failed)) {
    case platform::FileSystem::TreeRemoval::Done:
      return;
    case platform::FileSystem::TreeRemoval::FileFailed:
      WinUtils::WUCreateException(u"\rMazání souboru " + failed);
    case platform::FileSystem::TreeRemoval::FolderFailed:
      throw Exception(u"Adresář " + failed + u" se nepodařilo smazat");
    case platform::FileSystem::TreeRemoval::Unsupported:
      break;
  }
  TStringList entries;
  FRFindSubDirList(directory, entries, kEveryEntry, true);
  for (int i = 0; i < entries.Count(); ++i) DeleteEntry(entries[i], static_cast<std::uint32_t>(entries.Objects(i)));
  if (!Fs().RemoveFolder(directory)) throw Exception(u"Adresář " + directory + u" se nepodařilo smazat");
}

void FRDeleteDirFiles(const std::u16string& directory, bool withSubdirectories) {
  TStringList entries;
  FRFindSubDirList(directory, entries, kEveryNonDirectory, true);
  FRDeleteFilesList(entries);
  if (!withSubdirectories) return;
  FRFindSubDirList(directory, entries, kDirectories, true);
  for (int i = 0; i < entries.Count(); ++i) {
    // The search with 0x10 answers files as well: only the directories (and links to them) are taken.
    if (FRIsDirectory(static_cast<std::uint32_t>(entries.Objects(i)))) FRDeleteAnyDir(entries[i]);
  }
}

// A letter that is not a drive (or any letter where there are none) is an unknown disk: the root of
// an unknown drive would otherwise be read as a relative path.
void FRClearDrive(char16_t drive) {
  platform::FileSystem& fs = Fs();
  if (!fs.HasDrives()) throw Exception(kUnknownDisk);
  char16_t letter = drive;
  if (letter >= u'a' && letter <= u'z') letter = static_cast<char16_t>(letter - u'a' + u'A');
  if (letter < u'A' || letter > u'Z') throw Exception(kUnknownDisk);
  const std::u16string root{letter, u':', fs.PathDelimiter()};
  const platform::DriveType type = fs.DriveTypeOf(root);
  if (type == platform::DriveType::NoRootDir || type == platform::DriveType::Unknown) throw Exception(kUnknownDisk);
  TStringList entries;
  FRFindSubDirList(root, entries, kEveryEntry, true);
  for (int i = 0; i < entries.Count(); ++i) DeleteEntry(entries[i], static_cast<std::uint32_t>(entries.Objects(i)));
}

void FRCopyDirList(const std::u16string& source, const std::u16string& target, bool wholeTree,
                   std::int32_t attributes, const TShowProgress& progress, const TErrorFunc& onError) {
  FRCheckCreateDirectory(target);
  const std::u16string to = files::IncludeTrailingDelimiter(target);
  const std::u16string from = files::IncludeTrailingDelimiter(source);
  TStringList entries;
  if (wholeTree) {
    FRFindCompleteDirList(from, entries, attributes, true);
  } else {
    FRFindSubDirList(from, entries, attributes, true);
  }
  platform::FileSystem& fs = Fs();
  platform::SystemErrors& errors = platform::Use<platform::SystemErrors>();
  const int count = entries.Count();
  const double step = count > 0 ? 100.0 / count : 0.0;
  for (int i = 0; i < count; ++i) {
    const std::u16string& entry = entries[i];
    const std::u16string destination = to + entry.substr(std::min(from.size(), entry.size()));
    const auto entryAttributes = static_cast<std::uint32_t>(entries.Objects(i));
    const bool isLink = (entryAttributes & faSymLink) != 0;
    const bool isDirectory = !isLink && FRIsDirectory(entryAttributes);
    try {
      if (isLink) {
        if (!fs.CopyLink(entry, destination)) {
          WinUtils::WUCreateException(Quoted(entry));
        }
      } else if (isDirectory) {
        FRCheckCreateDirectory(destination);
      } else {
        CopyWithAttributes(entry, destination, entryAttributes);
      }
    } catch (...) {
      const std::uint32_t code = errors.LastError();
      const std::u16string message =
          isDirectory ? u"Nepodařilo se vytvořit adresář \"\r\"" + destination + u"\""
                      : u"Soubor " + Quoted(entry) + u"\r" + u" se nepodařilo okopírovat do " + u"\r" +
                            Quoted(destination);
      if (!onError) {
        errors.SetLastError(code);
        WinUtils::WUCreateException(u"");
      }
      if (!onError(message)) return;
    }
    if (progress) progress(static_cast<std::int32_t>(std::nearbyint((i + 1) * step)), u"");
  }
  if (progress) progress(100, u"");
}

}  // namespace vorta::FileRoutines
