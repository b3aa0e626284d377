// Replacing files at the next start: the restart file's sections, scheduling replacements (the NT
// family through the system's delayed move, the 9x family and Linux through the restart file), trying
// a replacement at once first, carrying the restart file out; the shared-library reference counts in
// the registry; and asking the system to restart.
#include "files/Paths.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/Restart.h"
#include "platform/System.h"
#include "vorta/Exceptions.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"
#include "vorta/WinUtils.h"

namespace vorta::FileRoutines {
namespace {

using Kind = platform::FileSystem::EntryKind;

constexpr char16_t kRenameSection[] = u"[rename]";
constexpr char16_t kCannotSchedule[] = u"Nepodařilo se zapsat soubor pro restart!";
constexpr char16_t kSharedDllsKey[] = u"\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
constexpr char16_t kSharedDllsRefused[] = u"Nelze číst/psát do podklíče SharedDLLs v registru windows";
constexpr std::u16string_view kProtectedLibraries[] = {u"CABINET.DLL", u"COMCTL32.DLL", u"RICHED20.DLL",
                                                       u"RICHED32.DLL"};
constexpr std::uint32_t kShortPathCapacity = 255;
constexpr std::uint32_t kAdjustAndQuery = 0x28;  // TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY
constexpr std::uint32_t kPrivilegeEnabled = 2;   // SE_PRIVILEGE_ENABLED
constexpr char16_t kShutdownMessage[] = u"Restart kvůli zavedení systémových knihoven aplikace OLM";

platform::FileSystem& Fs() { return platform::Use<platform::FileSystem>(); }

std::u16string Text(const char16_t* text) { return text ? std::u16string(text) : std::u16string(); }

bool FileExists(const std::u16string& path) {
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  return Fs().GetAttributesAndSize(path, attributes, size) && (attributes & faDirectory) == 0;
}

// The restart file's lines; empty when there is no file yet. Its byte-order mark, if one was put
// there, is honoured when reading; it is always written back in the ANSI code page.
TStringList LoadRestartFile(const std::u16string& name) {
  TStringList lines;
  if (FileExists(name)) lines.LoadFromFile(name);
  return lines;
}

// Written beside the restart file and moved into its place: a failure never leaves the file half
// written. A read-only file is set to normal first, as the system's own tools would.
void SaveRestartFile(const std::u16string& name, const TStringList& lines) {
  platform::FileSystem& fs = Fs();
  if (FileExists(name)) fs.SetAttributes(name, faNormal);
  const std::u16string folder = files::ExtractFilePath(name);
  FRCheckCreateDirectoryEx(folder);
  std::u16string temporary;
  if (!fs.CreateUniqueFile(files::ExcludeTrailingDelimiter(folder), u"rst", temporary)) {
    throw EFCreateError(name, platform::Use<platform::SystemErrors>().LastError());
  }
  try {
    fs.WriteWholeFile(temporary, lines.SaveToBytes(TTextEncoding::Ansi));
  } catch (...) {
    fs.RemoveFile(temporary);
    throw;
  }
  if (!fs.MoveReplacing(temporary, name)) {
    const std::uint32_t code = platform::Use<platform::SystemErrors>().LastError();
    fs.RemoveFile(temporary);
    throw EFCreateError(name, code);
  }
}

void ScheduleOrRaise(const std::u16string& source, const std::u16string* destination, std::uint32_t flags) {
  if (!platform::Use<platform::SystemRestart>().MoveAtRestart(source, destination, flags)) {
    throw Exception(kCannotSchedule);
  }
}

bool IsProtectedLibrary(const std::u16string& path) {
  const std::u16string upperPath = UpperCase(path);
  const std::u16string system = UpperCase(files::IncludeTrailingDelimiter(FRGetWinSysPath()));
  for (const std::u16string_view name : kProtectedLibraries) {
    if (upperPath.find(system + std::u16string(name)) != std::u16string::npos) return true;
  }
  return false;
}

std::u16string SharedDllValueName(const std::u16string& path) {
  if (FRSystemNT()) return Trim(path);
  std::u16string shortPath;
  const std::uint32_t length = Fs().ShortPathName(path, kShortPathCapacity, shortPath);
  if (length == 0 || length > kShortPathCapacity) WinUtils::WUCreateException(u"");
  return Trim(shortPath);
}

// Carries out one destination=source line; false with the reason as the last error.
bool CarryOut(const std::u16string& destination, const std::u16string& source) {
  if (SameText(destination, u"NUL")) return Fs().RemoveFile(source);
  return Fs().MoveReplacing(source, destination);
}

}  // namespace

void FRFindSection(const std::u16string& header, const TStringList& lines, std::int32_t& headerIndex,
                   std::int32_t& endIndex) {
  headerIndex = lines.IndexOf(header);
  endIndex = headerIndex;
  if (headerIndex < 0) return;
  endIndex = headerIndex + 1;
  while (endIndex < lines.Count() && !lines[endIndex].empty() && lines[endIndex][0] != u'[') ++endIndex;
}

std::int32_t FRAddToSection(const std::u16string& section, const std::u16string& line, TStringList& lines) {
  const std::u16string header = !section.empty() && section[0] == u'[' ? section : u"[" + section + u"]";
  std::int32_t headerIndex = -1, endIndex = -1;
  FRFindSection(header, lines, headerIndex, endIndex);
  std::int32_t position = endIndex;
  if (headerIndex < 0) position = lines.Add(header) + 1;
  lines.Insert(position, line);
  return position;
}

std::u16string FRRestartFileName() {
  const std::u16string own = platform::Use<platform::SystemRestart>().OwnRestartFile();
  return own.empty() ? FRGetWinPath() + u"wininit.ini" : own;
}

void FRPrepareReboot(const TStringList& lines) {
  if (FRSystemNT()) {
    for (int i = 0; i < lines.Count(); ++i) {
      const std::u16string destination = lines.Names(i);
      ScheduleOrRaise(lines.Values(destination), &destination,
                      platform::moveflag::ReplaceExisting | platform::moveflag::DelayUntilReboot);
    }
    return;
  }
  const std::u16string name = FRRestartFileName();
  TStringList file = LoadRestartFile(name);
  std::int32_t headerIndex = -1, position = -1;
  FRFindSection(kRenameSection, file, headerIndex, position);
  if (headerIndex < 0) position = file.Add(kRenameSection) + 1;
  for (int i = 0; i < lines.Count(); ++i) file.Insert(position++, lines[i]);
  SaveRestartFile(name, file);
}

// The delayed move replaces an existing destination: the destination is typically in place and in
// use (that is why the copy failed), and a delayed move without the replace flag would fail at the
// restart for that very reason.
void FRTryBeforeReboot(const char16_t* source, const char16_t* destination, bool& restartNeeded) {
  restartNeeded = true;
  const std::u16string from = Text(source), to = Text(destination);
  try {
    if (to.empty()) {
      FRDeleteFile(from);
    } else {
      std::uint32_t attributes = faNormal;
      std::uint64_t size = 0;
      if (!Fs().GetAttributesAndSize(from, attributes, size)) RaiseLastOSError();
      FRAttribCopyFile(from.c_str(), to.c_str(), attributes);
    }
    restartNeeded = false;
    return;
  } catch (...) {
    // The attempt's failure is not the caller's: the replacement is scheduled instead.
  }
  if (!FileExists(from)) return;
  if (FRSystemNT()) {
    if (to.empty()) {
      ScheduleOrRaise(from, nullptr, platform::moveflag::DelayUntilReboot);
    } else {
      ScheduleOrRaise(from, &to, platform::moveflag::ReplaceExisting | platform::moveflag::DelayUntilReboot);
    }
    return;
  }
  const std::u16string name = FRRestartFileName();
  TStringList file = LoadRestartFile(name);
  FRAddToSection(kRenameSection, (to.empty() ? std::u16string(u"NUL") : to) + u"=" + from, file);
  SaveRestartFile(name, file);
}

std::int32_t FRCarryOutRestartFile(const TErrorFunc& onError) {
  const std::u16string name = FRRestartFileName();
  if (!FileExists(name)) return 0;
  TStringList file = LoadRestartFile(name);
  std::int32_t headerIndex = -1, endIndex = -1;
  FRFindSection(kRenameSection, file, headerIndex, endIndex);
  if (headerIndex < 0) return 0;
  platform::SystemErrors& errors = platform::Use<platform::SystemErrors>();
  std::int32_t done = 0;
  int i = headerIndex + 1;
  while (i < endIndex) {
    const std::u16string line = file[i];
    const std::size_t equals = line.find(u'=');
    bool carriedOut = false;
    std::u16string reason;
    if (equals == std::u16string::npos) {
      reason = u"Řádek \"" + line + u"\" nemá tvar cíl=zdroj";
    } else if (CarryOut(line.substr(0, equals), line.substr(equals + 1))) {
      carriedOut = true;
    } else {
      const std::uint32_t code = errors.LastError();
      reason = errors.Text(code) + u". \rPřesun " + u"\"" + line.substr(equals + 1) + u"\" na \"" +
               line.substr(0, equals) + u"\"";
    }
    if (carriedOut) {
      file.Delete(i);
      --endIndex;
      ++done;
      continue;
    }
    if (!onError) {
      if (done > 0) SaveRestartFile(name, file);
      throw Exception(reason);
    }
    if (!onError(reason)) break;
    ++i;
  }
  if (done == 0) return 0;
  // A section left without lines goes with its header; a file left without lines goes altogether.
  if (endIndex == headerIndex + 1) file.Delete(headerIndex);
  bool anything = false;
  for (int k = 0; k < file.Count() && !anything; ++k) anything = !Trim(file[k]).empty();
  if (anything) {
    SaveRestartFile(name, file);
  } else if (!Fs().RemoveFile(name)) {
    WinUtils::WUCreateException(name);
  }
  return done;
}

bool FRHandleRefCountForSharedDLLs(const std::u16string& fileName, bool increment) {
  platform::Registry& registry = platform::Use<platform::Registry>();
  platform::RegistryKey key;
  if (registry.OpenKey(platform::regroot::LocalMachine, kSharedDllsKey, platform::regaccess::AllAccess, key) !=
      platform::regerror::Success) {
    throw Exception(kSharedDllsRefused);
  }
  const std::u16string name = SharedDllValueName(fileName);
  if (!registry.ValueExists(key.get(), name)) {
    if (increment) registry.WriteInteger(key.get(), name, 1);
    return true;
  }
  std::int32_t count = 0;
  try {
    count = static_cast<std::int32_t>(registry.ReadInteger(key.get(), name));
  } catch (const ERegistryException&) {
    return false;  // a value of another type: nothing is changed
  }
  const auto stored = static_cast<std::uint32_t>(count);
  if (increment) {
    registry.WriteInteger(key.get(), name, stored + 1);
    return true;
  }
  if (count == 1 && IsProtectedLibrary(fileName)) return true;
  if (count == 0 || count == 1) {
    registry.DeleteValue(key.get(), name);
    return true;
  }
  registry.WriteInteger(key.get(), name, stored - 1);
  return false;
}

bool FRExitWin(std::int32_t exitFlags) {
  platform::SystemRestart& restart = platform::Use<platform::SystemRestart>();
  if (FRSystemNT()) {
    std::uintptr_t token = 0;
    if (restart.OpenProcessToken(kAdjustAndQuery, token)) {
      std::uint64_t luid = 0;
      if (restart.LookupPrivilege(u"SeShutdownPrivilege", luid)) {
        restart.AdjustTokenPrivilege(token, luid, kPrivilegeEnabled);
      }
      restart.CloseToken(token);
    }
  }
  if (FRSystem2000()) return restart.InitiateShutdown(kShutdownMessage, 0, false, true);
  return restart.RequestExitWindows(static_cast<std::uint32_t>(exitFlags), 0);
}

}  // namespace vorta::FileRoutines
