// The machine an installer runs on: the last system error in a box, disk space and volumes, the drives
// of a kind, and the special folders with the shared data folder of each application.
#include "files/Paths.h"
#include "platform/Disks.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "platform/UserInterface.h"
#include "vorta/Exceptions.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"
#include "vorta/WinUtils.h"

namespace vorta::FileRoutines {
namespace {

constexpr char16_t kUnknownDisk[] = u"Neznámý disk!";

// The folder identifiers (CSIDL) of TFRSpecialFolder, and program files for GetSystemFolder.
constexpr std::int32_t kFolderIds[] = {5, 35, 28, 38, 46};
constexpr std::int32_t kProgramFiles = 38;

// Where the free-space and size queries ask: the drive of the letter (A to Z, either case) on
// Windows, the path itself elsewhere, which must be absolute. Anything else is an unknown disk.
std::u16string DiskToAsk(const std::u16string& driveOrPath) {
  platform::FileSystem& files = platform::Use<platform::FileSystem>();
  if (!files.HasDrives()) {
    if (driveOrPath.empty() || driveOrPath[0] != files.PathDelimiter()) throw Exception(kUnknownDisk);
    return driveOrPath;
  }
  char16_t letter = driveOrPath.empty() ? u'\0' : driveOrPath[0];
  if (letter >= u'a' && letter <= u'z') letter = static_cast<char16_t>(letter - u'a' + u'A');
  if (letter < u'A' || letter > u'Z') throw Exception(kUnknownDisk);
  return std::u16string{letter, u':', u'\\'};
}

platform::DiskSpace SpaceOf(const std::u16string& driveOrPath) {
  platform::DiskSpace space;
  if (!platform::Use<platform::Disks>().Space(DiskToAsk(driveOrPath), space)) throw Exception(kUnknownDisk);
  return space;
}

std::int64_t Signed(std::uint64_t bytes) { return static_cast<std::int64_t>(bytes); }

std::u16string SpecialFolder(std::int32_t csidl) {
  std::u16string path;
  return platform::Use<platform::SpecialFolders>().Path(csidl, path) ? path : std::u16string();
}

}  // namespace

void FRShowSystemError(const std::u16string& message) {
  platform::SystemErrors& errors = platform::Use<platform::SystemErrors>();
  const std::uint32_t code = errors.LastError();
  const std::u16string text = message + u"\r" + u"Chyba číslo: " + IntToStr(code) + u" " + errors.Text(code);
  platform::UserInterface& ui = platform::Use<platform::UserInterface>();
  ui.ShowMessageBox(ui.MainWindow(), text, u"Chyba", platform::mb::Ok | platform::mb::IconError);
}

// The drive part decides: C: of C:\dir\file; a network path's part begins with "\" and a relative
// path has none, so both are unknown disks.
std::int64_t FRGetDiskFreeSpace(const std::u16string& path) {
  const bool hasDrives = platform::Use<platform::FileSystem>().HasDrives();
  return Signed(SpaceOf(hasDrives ? files::ExtractFileDrive(path) : path).freeToCaller);
}

std::int64_t FRGetDiskSize(const std::u16string& drive) { return Signed(SpaceOf(drive).total); }

void FRGetDiskVolume(const std::u16string& rootPath, std::u16string& volumeLabel, std::u16string& fileSystemName) {
  std::u16string label, fileSystem;
  if (!platform::Use<platform::Disks>().Volume(rootPath, label, fileSystem)) WinUtils::WUCreateException(u"");
  volumeLabel = label;
  fileSystemName = fileSystem;
}

void FRFindDrives(TStringList& list, bool clearFirst, std::uint8_t driveType) {
  if (clearFirst) list.Clear();
  platform::FileSystem& files = platform::Use<platform::FileSystem>();
  if (!files.HasDrives()) return;
  for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
    if (static_cast<std::uint32_t>(files.DriveTypeOf({letter, u':', u'\\'})) == driveType) list.Add({letter});
  }
}

std::u16string GetSystemFolder(std::int32_t) { return SpecialFolder(kProgramFiles); }

std::u16string FRGetSpecialFolderPath(TFRSpecialFolder folder) {
  if (folder >= std::size(kFolderIds)) return {};
  return SpecialFolder(kFolderIds[folder]);
}

std::u16string FRGetCommonDocFolder(GlobDefs::TInstAplikace application) {
  const std::u16string base = FRGetSpecialFolderPath(frsfCommonDocuments);
  if (base.empty()) throw Exception(u"Nepodařilo se získat systémovou cestu");
  const std::u16string folder =
      files::IncludeTrailingDelimiter(files::IncludeTrailingDelimiter(base) + std::u16string(GlobDefs::COMPANY_NAME)) +
      std::u16string(GlobDefs::InstAplikaceStr.at(application));
  FRCheckCreateDirectoryEx(folder);
  return folder;
}

}  // namespace vorta::FileRoutines
