// What only Windows (here: Wine) answers in copying, deleting and replacing: a file held open without
// sharing cannot be deleted or replaced, so the NT family's replacement is handed to the system (read
// back from its pending-rename list in the registry) and carried out by the prefix's next start
// (wineboot -r); the 9x family's restart file for a held file; the shared-library counts on the real
// SharedDLLs key; the checked copy's drive in its message; one file by several names, and a file
// replaced only while nobody holds it open (a restore's last step).
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "files/RestartFile.h"
#include "platform/Disks.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "support/TempDir.h"
#include "vorta/Exceptions.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"

namespace vorta::FileRoutines {
namespace {

namespace fs = std::filesystem;
using platform::ScopedOverride;

// On Windows wchar_t is 16 bits, so the UTF-16 buffer goes to the wide API unchanged; the pointer
// lives only as long as the string.
const wchar_t* W(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

// Wine's ntdll exports wine_get_version and the system's own does not, so the lookup tells the two
// apart.
bool UnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

// Reads the file as raw bytes; a file that cannot be opened reads as an empty string.
std::string Content(const std::u16string& path) {
  std::ifstream in(fs::path(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Holds a file open without sharing it, as a program that uses it might.
class HeldOpen {
 public:
  // Share mode 0: while the handle is open, other opens that read, write or delete the file fail
  // with a sharing violation.
  explicit HeldOpen(const std::u16string& path)
      : handle_(CreateFileW(W(path), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldOpen() { Release(); }
  bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }
  // Marks the handle closed, so neither the destructor nor a second call closes it again.
  void Release() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

TEST(WindowsDelete, AFileHeldWithoutSharingFailsWithTheSystemsText) {
  test::TempDir dir;
  const std::u16string path = dir.Write(u"držený.txt", "x");
  HeldOpen open(path);
  ASSERT_TRUE(open.Held());
  try {
    FRDeleteFile(path);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    // The system's text for ERROR_SHARING_VIOLATION, a full stop, a blank, a lone CR, then the
    // operation's words and the path.
    EXPECT_EQ(e.Message(), EOSError(ERROR_SHARING_VIOLATION).Message() + u". \rMazání souboru " + path);
  }
  open.Release();
  EXPECT_TRUE(fs::exists(fs::path(path)));
}

TEST(WindowsFileIdentity, TwoNamesOfOneFile) {
  test::TempDir dir;
  platform::FileSystem& files = platform::FileSystem::Default();
  const std::u16string file = dir.Write(u"databáze.fdb", "data");
  const std::u16string other = dir.Write(u"jiná.fdb", "data");
  const std::u16string hard = dir.File(u"tvrdý.fdb");
  // A second directory entry for the same file, so identity cannot rest on the name.
  ASSERT_TRUE(CreateHardLinkW(W(hard), W(file), nullptr));
  struct Case {
    const char* name;
    std::u16string second;
    bool same;
  };
  // Case, a dot segment and a hard link keep the identity; equal content or a missing file do not.
  const Case cases[] = {
      {"itself", file, true},
      {"another case", UpperCase(file), true},
      {"another spelling", dir.File(u".\\databáze.fdb"), true},
      {"a hard link", hard, true},
      {"another file of the same content", other, false},
      {"a missing file", dir.File(u"chybí.fdb"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Asked both ways round, since the answer must not depend on which path comes first.
    EXPECT_EQ(files.SameFile(file, c.second), c.same);
    EXPECT_EQ(files.SameFile(c.second, file), c.same);
  }
}

TEST(WindowsFileIdentity, ReplacedUnlessSomeoneHoldsIt) {
  test::TempDir dir;
  platform::FileSystem& files = platform::FileSystem::Default();
  using Replacement = platform::FileSystem::Replacement;
  const std::u16string target = dir.Write(u"databáze.fdb", "stará");
  const std::u16string work = dir.Write(u"obnovená.fdb", "nová");
  {
    HeldOpen held(target);
    ASSERT_TRUE(held.Held());
    // While held, the target is reported InUse and neither file changes, as the content checks
    // after the block show.
    EXPECT_EQ(files.ReplaceUnlessInUse(work, target), Replacement::InUse);
  }
  EXPECT_EQ(Content(target), "stará");
  EXPECT_EQ(Content(work), "nová");
  // Once released, the target takes the work file's content and the work file is gone: moved, not
  // copied.
  EXPECT_EQ(files.ReplaceUnlessInUse(work, target), Replacement::Done);
  EXPECT_EQ(Content(target), "nová");
  EXPECT_FALSE(fs::exists(fs::path(work)));
  const std::u16string fresh = dir.Write(u"další.fdb", "další");
  EXPECT_EQ(files.ReplaceUnlessInUse(fresh, dir.File(u"nová.fdb")), Replacement::Done);
  // A missing source fails; the last error, read right after the call, is file-not-found.
  EXPECT_EQ(files.ReplaceUnlessInUse(dir.File(u"chybí.fdb"), target), Replacement::Failed);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// A fake disk that answers 10 bytes free to the caller for any root and records the root it was
// asked about; volume queries fail.
class FixedFreeSpace final : public platform::Disks {
 public:
  bool Space(const std::u16string& where, platform::DiskSpace& space) override {
    asked = where;
    space.freeToCaller = 10;
    return true;
  }
  bool Volume(const std::u16string&, std::u16string&, std::u16string&) override { return false; }
  std::u16string asked;
};

TEST(WindowsCheckedCopy, TheMessageNamesTheTargetsDriveAndANetworkPathIsAnUnknownDisk) {
  test::TempDir dir;
  // 100 bytes against 10 free, so the checked copy refuses.
  const std::u16string source = dir.Write(u"zdroj.bin", std::string(100, 'x'));
  FixedFreeSpace disk;
  ScopedOverride<platform::Disks> fake(disk);
  const std::u16string target = u"c:\\nikde\\cíl.bin";
  try {
    FRAttribCopyFileCheck(source.c_str(), target.c_str(), faArchive);
    ADD_FAILURE() << "no exception";
  } catch (const EFRCopyFileException& e) {
    // The message spells the drive as the target does, lower-case c:, though the space query
    // itself gets the upper-case root.
    EXPECT_EQ(e.Message(), u" Na cílovém disku c: není dost místa pro" + source + u" .");
  }
  EXPECT_EQ(disk.asked, u"C:\\");
  // A UNC path has no drive letter, so the copy raises the unknown-disk error instead.
  const std::u16string network = u"\\\\server\\share\\cíl.bin";
  try {
    FRAttribCopyFileCheck(source.c_str(), network.c_str(), faArchive);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Neznámý disk!");
  }
}

// ---- The NT family: the system's pending renames ----------------------------------------------------

constexpr wchar_t kSessionManager[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";

// The system's list of pending renames: pairs of NT paths, the source and then the destination ("!"
// before it: replace an existing one; empty: delete the source).
std::vector<std::u16string> PendingRenames() {
  HKEY key = nullptr;
  std::vector<std::u16string> entries;
  // Without the key nothing is pending, and the list comes back empty.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return entries;
  DWORD type = 0, size = 0;
  // The first query passes no buffer and learns only the size in bytes; a value of another type is
  // ignored.
  if (RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      type == REG_MULTI_SZ) {
    // Two bytes per UTF-16 unit plus one spare unit; the second query updates size, and the resize
    // drops what the value did not use.
    std::u16string data(size / 2 + 1, u'\0');
    RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    data.resize(size / 2);
    // Pairs: an empty destination is an entry of its own, so the text is split on every zero.
    std::size_t start = 0;
    // Example: a pending deletion of A is stored as A, zero, zero, zero; the split gives A, empty,
    // empty, and the trim below drops the odd last entry, leaving the pair A and empty.
    while (start < data.size()) {
      const std::size_t end = data.find(u'\0', start);
      const std::size_t stop = end == std::u16string::npos ? data.size() : end;
      entries.push_back(data.substr(start, stop - start));
      start = stop + 1;
    }
    while (entries.size() % 2 != 0 && !entries.empty() && entries.back().empty()) entries.pop_back();
  }
  RegCloseKey(key);
  return entries;
}

bool Scheduled(const std::vector<std::u16string>& pending, const std::u16string& source,
               const std::u16string& destination) {
  // Steps pair by pair; an unpaired last entry is never read.
  for (std::size_t i = 0; i + 1 < pending.size(); i += 2) {
    if (SameText(pending[i], u"\\??\\" + source) && SameText(pending[i + 1], destination)) return true;
  }
  return false;
}

// The prefix's next start: Wine's wineboot carries out the pending renames, as Windows does at boot.
bool RestartThePrefix() {
  // CreateProcessW may write into its command-line argument, so the command is kept in a writable
  // string.
  std::wstring command = L"wineboot.exe -r";
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring program = std::wstring(system) + L"\\wineboot.exe";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    return false;
  }
  // Waits at most 120000 ms, two minutes; a wineboot still running then, like one that never
  // started, counts as a failed restart.
  const bool done = WaitForSingleObject(pi.hProcess, 120000) == WAIT_OBJECT_0;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return done;
}

class NtFamily : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only Wine's wineboot carries out pending renames within a test, so elsewhere the fixture
    // skips; the family check makes sure the routines take the NT path.
    if (!UnderWine()) GTEST_SKIP() << "the system is restarted through Wine's wineboot only";
    ASSERT_TRUE(FRSystemNT());
  }
  test::TempDir dir;
};

TEST_F(NtFamily, AHeldDestinationIsReplacedAtTheNextStart) {
  const std::u16string source = dir.Write(u"nová.dll", "new"), destination = dir.Write(u"stará.dll", "old");
  HeldOpen held(destination);
  ASSERT_TRUE(held.Held());
  bool restartNeeded = false;
  // The held destination cannot be overwritten now, so the replacement is scheduled and
  // restartNeeded set.
  FRTryBeforeReboot(source.c_str(), destination.c_str(), restartNeeded);
  EXPECT_TRUE(restartNeeded);
  EXPECT_TRUE(Scheduled(PendingRenames(), source, u"!\\??\\" + destination)) << "replace the held destination";

  TStringList lines;
  const std::u16string later = dir.Write(u"pozdější.dll", "later"), target = dir.File(u"cíl.dll");
  // A line reads target=source, the destination first.
  lines.Add(target + u"=" + later);
  FRPrepareReboot(lines);
  EXPECT_TRUE(Scheduled(PendingRenames(), later, u"!\\??\\" + target));

  // Released so that nothing holds the destination when wineboot carries out the renames.
  held.Release();
  ASSERT_TRUE(RestartThePrefix());
  EXPECT_EQ(Content(destination), "new");
  EXPECT_FALSE(fs::exists(fs::path(source))) << "moved, not copied";
  EXPECT_EQ(Content(target), "later");
  EXPECT_FALSE(Scheduled(PendingRenames(), source, u"!\\??\\" + destination));
}

TEST_F(NtFamily, AHeldSourceWithoutDestinationIsDeletedAtTheNextStart) {
  const std::u16string source = dir.Write(u"pryč.dll", "x");
  HeldOpen held(source);
  ASSERT_TRUE(held.Held());
  bool restartNeeded = false;
  // With no destination the source is scheduled for deletion, recorded with an empty destination.
  FRTryBeforeReboot(source.c_str(), nullptr, restartNeeded);
  EXPECT_TRUE(restartNeeded);
  EXPECT_TRUE(Scheduled(PendingRenames(), source, u""));
  held.Release();
  ASSERT_TRUE(RestartThePrefix());
  EXPECT_FALSE(fs::exists(fs::path(source)));
}

TEST_F(NtFamily, AnUnheldDestinationIsCopiedAtOnceAndAMissingSourceSchedulesNothing) {
  const std::vector<std::u16string> before = PendingRenames();
  const std::u16string source = dir.Write(u"nová.dll", "new"), destination = dir.Write(u"stará.dll", "old");
  // Starts true, so the call must clear it when the copy succeeds at once.
  bool restartNeeded = true;
  FRTryBeforeReboot(source.c_str(), destination.c_str(), restartNeeded);
  EXPECT_FALSE(restartNeeded);
  EXPECT_EQ(Content(destination), "new");
  const std::u16string missing = dir.File(u"chybí.dll");
  HeldOpen held(destination);
  // A missing source with a held destination still reports a restart as needed, yet the pending
  // list stays equal to the snapshot taken first.
  FRTryBeforeReboot(missing.c_str(), destination.c_str(), restartNeeded);
  EXPECT_TRUE(restartNeeded);
  EXPECT_EQ(PendingRenames(), before);
}

TEST_F(NtFamily, ARefusedLineRaisesAndEarlierLinesStayScheduled) {
  const std::u16string first = dir.Write(u"první.dll", "1"), target = dir.File(u"cíl.dll");
  TStringList lines;
  lines.Add(target + u"=" + first);
  lines.Add(dir.File(u"x.dll") + u"=");  // no source: the system refuses it
  try {
    FRPrepareReboot(lines);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Nepodařilo se zapsat soubor pro restart!");
  }
  // The refusal undoes nothing: the earlier line stays scheduled.
  EXPECT_TRUE(Scheduled(PendingRenames(), first, u"!\\??\\" + target));
  ASSERT_TRUE(RestartThePrefix());  // leaves the prefix with nothing pending
  EXPECT_EQ(Content(target), "1");
}

// ---- The 9x family: the restart file ------------------------------------------------------------------

TEST(NineXFamilyWindows, AHeldDestinationOrSourceGoesIntoTheRestartFile) {
  // Reports the 9x family, version 4.10, so the routines write the restart file instead of the
  // registry.
  test::ReportedVersion win98(platform::PlatformWin9x, 4, 10);
  ScopedOverride<platform::VersionQuery> family(win98);
  test::RestartFile restart;
  EXPECT_TRUE(SameText(restart.Name(), FRGetWinPath() + u"wininit.ini"));
  test::TempDir dir;
  const std::u16string source = dir.Write(u"nová.dll", "new"), destination = dir.Write(u"stará.dll", "old");
  HeldOpen held(destination);
  ASSERT_TRUE(held.Held());
  bool restartNeeded = false;
  FRTryBeforeReboot(source.c_str(), destination.c_str(), restartNeeded);
  EXPECT_TRUE(restartNeeded);
  held.Release();
  const std::u16string doomed = dir.Write(u"pryč.dll", "x");
  HeldOpen heldSource(doomed);
  // An empty destination counts as none: the held source goes in as NUL=source.
  FRTryBeforeReboot(doomed.c_str(), u"", restartNeeded);
  EXPECT_TRUE(restartNeeded);
  TStringList expected;
  expected.Add(u"[rename]");
  expected.Add(destination + u"=" + source);
  expected.Add(u"NUL=" + doomed);
  // The expected lines sit under one [rename] section, destination first, in call order, compared
  // byte for byte in the ANSI encoding.
  EXPECT_EQ(restart.Read(), expected.SaveToBytes(TTextEncoding::Ansi));
  EXPECT_NE(restart.Read().find("nov\xE1.dll"), std::string::npos) << "written in the ANSI code page";
}

// ---- Shared-library counts ------------------------------------------------------------------------------

constexpr wchar_t kSharedDlls[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// The real SharedDLLs key, created when the prefix has none; the values a test names are put back.
class SharedDlls : public ::testing::Test {
 protected:
  void SetUp() override {
    DWORD disposition = 0;
    // Opens the key or creates it; the disposition tells which, so TearDown deletes only a key
    // this test made.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSharedDlls, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                              &disposition),
              ERROR_SUCCESS);
    created_ = disposition == REG_CREATED_NEW_KEY;
  }
  void TearDown() override {
    // Owned values are deleted first and saved counts written back after, so a prior value ends
    // with its old count and every other owned value is gone.
    for (const std::u16string& name : names_) RegDeleteValueW(key_, W(name));
    for (const auto& [name, value] : saved_) SetCount(name, value);
    RegCloseKey(key_);
    if (created_) RegDeleteKeyW(HKEY_LOCAL_MACHINE, kSharedDlls);
  }
  // Takes a value name into the test's care: removed afterwards, an old value put back.
  void Own(const std::u16string& name) {
    // Only an old DWORD count is saved; the value is then deleted, so each owned name starts
    // absent.
    names_.push_back(name);
    if (const std::optional<DWORD> old = Count(name)) saved_.emplace_back(name, *old);
    RegDeleteValueW(key_, W(name));
  }
  void SetCount(const std::u16string& name, DWORD count) {
    RegSetValueExW(key_, W(name), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
  }
  void SetText(const std::u16string& name, const std::u16string& text) {
    // The byte size counts the closing zero: two bytes for each of size+1 units.
    RegSetValueExW(key_, W(name), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * 2));
  }
  std::optional<DWORD> Count(const std::u16string& name) {
    DWORD type = 0, value = 0, size = sizeof value;
    // A missing value or one of another type answers nullopt.
    if (RegQueryValueExW(key_, W(name), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD) {
      return std::nullopt;
    }
    return value;
  }
  bool Present(const std::u16string& name) {
    // With no buffer and no type, this only asks whether a value of any type exists under the
    // name.
    return RegQueryValueExW(key_, W(name), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  }

  HKEY key_ = nullptr;
  bool created_ = false;
  std::vector<std::u16string> names_;
  std::vector<std::pair<std::u16string, DWORD>> saved_;
};

TEST_F(SharedDlls, TheDecisionTableRowByRow) {
  const std::u16string other = u"C:\\Program Files\\VORTA\\knihovna.dll";
  const std::u16string comctl = FRGetWinSysPath() + u"comctl32.dll";
  Own(other);
  Own(comctl);
  struct Case {
    const char* what;
    std::u16string path;
    std::optional<DWORD> before;
    bool increment;
    std::optional<DWORD> after;
    bool answer;
  };
  // Rows give the count before (nullopt: no value), the direction, the count after (nullopt:
  // removed) and the answer; for example other at 1 released is removed and answers true, while
  // comctl32.dll at 1 stays at 1 and answers true too.
  const Case cases[] = {
      {"present, a use more", other, 3, true, 4, true},
      {"present, released from 3", other, 3, false, 2, false},
      {"present, released from 2", other, 2, false, 1, false},
      {"present, released from 1", other, 1, false, std::nullopt, true},
      {"present, released from 0", other, 0, false, std::nullopt, true},
      {"a protected library released from 1", comctl, 1, false, 1, true},
      {"a protected library released from 2", comctl, 2, false, 1, false},
      {"a protected library, a use more", comctl, 1, true, 2, true},
      {"absent, a first use", other, std::nullopt, true, 1, true},
      {"absent, released", other, std::nullopt, false, std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts clean: the value deleted, then set to its before count if the row has one.
    RegDeleteValueW(key_, W(c.path));
    if (c.before) SetCount(c.path, *c.before);
    EXPECT_EQ(FRHandleRefCountForSharedDLLs(c.path, c.increment), c.answer);
    EXPECT_EQ(Count(c.path), c.after);
    // Presence is checked apart from the count, so a removed value cannot pass as one of another
    // type.
    EXPECT_EQ(Present(c.path), c.after.has_value());
  }
}

TEST_F(SharedDlls, AValueOfAnotherTypeIsLeftAloneAndAnswersFalse) {
  const std::u16string path = u"C:\\Program Files\\VORTA\\text.dll";
  Own(path);
  for (const bool increment : {true, false}) {
    // Rewritten on each pass so both directions meet the text value.
    SetText(path, u"abc");
    EXPECT_FALSE(FRHandleRefCountForSharedDLLs(path, increment));
    EXPECT_FALSE(Count(path).has_value());
    EXPECT_TRUE(Present(path));
  }
}

TEST_F(SharedDlls, BlanksAroundThePathAreTrimmedAndThe9xFamilyUsesTheShortPath) {
  const std::u16string path = u"C:\\Program Files\\VORTA\\okraje.dll";
  Own(path);
  // Blanks and a tab on either side are trimmed, so the count lands under the bare path.
  EXPECT_TRUE(FRHandleRefCountForSharedDLLs(u"  " + path + u"\t ", true));
  EXPECT_EQ(Count(path), 1u);

  test::TempDir dir;
  const std::u16string longName = dir.Write(u"dlouhé jméno knihovny.dll", "x");
  wchar_t shortName[MAX_PATH] = {};
  // In the 9x family the count is kept under the system's short form of the path.
  ASSERT_NE(GetShortPathNameW(W(longName), shortName, MAX_PATH), 0u);
  const std::u16string expected = reinterpret_cast<const char16_t*>(shortName);
  Own(expected);
  Own(longName);
  test::ReportedVersion win98(platform::PlatformWin9x, 4, 10);
  ScopedOverride<platform::VersionQuery> family(win98);
  EXPECT_TRUE(FRHandleRefCountForSharedDLLs(longName, true));
  EXPECT_EQ(Count(expected), 1u);
  // When the short form equals the long one, the absence of the long name cannot be told.
  if (expected != longName) {
    EXPECT_FALSE(Present(longName));
  }
  // A file without a short form (it does not exist) raises with the system's text.
  try {
    // A missing file has no short form, so the call raises with the system's file-not-found text,
    // a full stop and a blank.
    FRHandleRefCountForSharedDLLs(dir.File(u"chybí.dll"), true);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), EOSError(ERROR_FILE_NOT_FOUND).Message() + u". ");
  }
}

}  // namespace
}  // namespace vorta::FileRoutines
