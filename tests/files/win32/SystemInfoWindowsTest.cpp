// Disks, drives, special folders and the error box on the real system (here: Wine): the answers
// against the system's own calls and Wine's environment, the shared data folder created in Wine's
// public documents, and the error box read from the window the user sees.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/HostState.h"
#include "support/ForwardingFileSystem.h"
#include "support/win32/DialogDriver.h"
#include "vorta/Exceptions.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"

namespace vorta::FileRoutines {
namespace {

namespace fs = std::filesystem;
using test::Utf8;

const wchar_t* W(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

struct SystemSpace {
  std::int64_t free = 0, total = 0;
};

// Asks the system directly for the root's space free to the caller and its total size; a failed
// call is reported as a test failure.
SystemSpace Measure(const std::u16string& root) {
  ULARGE_INTEGER available{}, total{}, totalFree{};
  EXPECT_TRUE(::GetDiskFreeSpaceExW(W(root), &available, &total, &totalFree)) << Utf8(root);
  return {static_cast<std::int64_t>(available.QuadPart), static_cast<std::int64_t>(total.QuadPart)};
}

// The drive of this program's folder (Z: under Wine, the Linux root) and C:.
TEST(WindowsDisks, SpaceOfCAndOfTheProgramsDrive) {
  wchar_t program[MAX_PATH] = {};
  ASSERT_GT(::GetModuleFileNameW(nullptr, program, MAX_PATH), 2u);
  const std::u16string programPath = reinterpret_cast<const char16_t*>(program);
  // 256 << 20 bytes, 256 MiB, of drift allowed between the measurements, since other writers
  // change the free space meanwhile.
  constexpr std::int64_t kSlack = 256ll << 20;  // others write to the shared disk meanwhile
  for (const std::u16string& path : {std::u16string(u"C:\\windows\\system32\\nic.dat"), programPath}) {
    SCOPED_TRACE(Utf8(path));
    // The first three characters, as in C:\, are the root the system is asked about.
    const std::u16string root = path.substr(0, 3);
    const SystemSpace before = Measure(root);
    const std::int64_t free = FRGetDiskFreeSpace(path);
    const SystemSpace after = Measure(root);
    // The routine's answer must fall between the two direct measurements, widened by the slack on
    // each side.
    EXPECT_GE(free, std::min(before.free, after.free) - kSlack);
    EXPECT_LE(free, std::max(before.free, after.free) + kSlack);
    EXPECT_GT(free, 0);
    const std::u16string letter = path.substr(0, 1);
    // The size is found alike from a bare letter, a lower-case letter, a letter with a colon or a
    // full path.
    EXPECT_EQ(FRGetDiskSize(letter), after.total);
    EXPECT_EQ(FRGetDiskSize(LowerCase(letter)), after.total);
    EXPECT_EQ(FRGetDiskSize(letter + u":"), after.total);
    EXPECT_EQ(FRGetDiskSize(path), after.total);
  }
}

// Scans from Z (bit 25) down to A for a letter GetLogicalDrives does not report: with drives C:
// and Z: only, Y comes back; 0 when all 26 are taken.
char16_t MissingDrive() {
  const DWORD present = ::GetLogicalDrives();
  for (int i = 25; i >= 0; --i) {
    if (!(present & (1u << i))) return static_cast<char16_t>(u'A' + i);
  }
  return 0;
}

TEST(WindowsDisks, UnknownDisks) {
  const char16_t missing = MissingDrive();
  ASSERT_NE(missing, 0) << "every letter has a drive";
  const std::u16string missingPath = std::u16string{missing} + u":\\data\\x.dat";
  // A letter with no drive, a UNC path, a relative path and a bare backslash all lack a usable
  // drive, so each raises the unknown-disk error.
  for (const std::u16string& path : {missingPath, std::u16string(u"\\\\server\\share\\x.dat"),
                                     std::u16string(u"data\\x.dat"), std::u16string(u"\\")}) {
    SCOPED_TRACE(Utf8(path));
    try {
      FRGetDiskFreeSpace(path);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"Neznámý disk!");
    }
  }
  EXPECT_THROW(FRGetDiskSize({missing}), Exception);
}

TEST(WindowsDisks, VolumeOfC) {
  wchar_t label[MAX_PATH + 1] = {}, system[MAX_PATH + 1] = {};
  ASSERT_TRUE(::GetVolumeInformationW(L"C:\\", label, MAX_PATH, nullptr, nullptr, nullptr, system, MAX_PATH));
  // Preset to ? so an output the routine never wrote shows up as a mismatch.
  std::u16string volumeLabel = u"?", fileSystem = u"?";
  FRGetDiskVolume(u"C:\\", volumeLabel, fileSystem);
  EXPECT_EQ(Utf8(volumeLabel), Utf8(reinterpret_cast<const char16_t*>(label)));
  EXPECT_EQ(Utf8(fileSystem), Utf8(reinterpret_cast<const char16_t*>(system)));
  EXPECT_FALSE(fileSystem.empty());

  const std::u16string missing = std::u16string{MissingDrive()} + u":\\";
  try {
    FRGetDiskVolume(missing, volumeLabel, fileSystem);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    // Only the shape of the system's text is checked: something before a closing full stop and
    // blank.
    EXPECT_TRUE(e.Message().ends_with(u". ")) << e.what();
    EXPECT_GT(e.Message().size(), 2u) << e.what();
  }
}

// Each letter is of exactly one kind, C: among the fixed drives.
TEST(WindowsDrives, EveryLetterOnceAcrossTheKinds) {
  std::map<std::u16string, int> seen;
  // Each kind from dtNone to dtRamdisk is asked for in turn; together they must cover all 26
  // letters, each once.
  for (std::uint8_t type = dtNone; type <= dtRamdisk; ++type) {
    TStringList list;
    list.Add(u"předtím");
    // With false the list is appended to: the marker stays first and the letters follow in
    // strictly rising order.
    FRFindDrives(list, false, type);
    ASSERT_GE(list.Count(), 1);
    EXPECT_EQ(list[0], u"předtím");
    for (int i = 1; i < list.Count(); ++i) {
      ++seen[list[i]];
      if (i > 1) {
        EXPECT_LT(list[i - 1], list[i]);
      }
    }
    if (type == dtFixed) {
      EXPECT_NE(list.IndexOf(u"C"), -1);
    }
    // With true the list is cleared first, so the marker is gone.
    FRFindDrives(list, true, type);
    EXPECT_EQ(list.IndexOf(u"předtím"), -1);
  }
  EXPECT_EQ(seen.size(), 26u);
  for (const auto& [letter, count] : seen) EXPECT_EQ(count, 1) << Utf8(letter);
}

std::u16string Environment(const wchar_t* name) {
  wchar_t value[MAX_PATH + 1] = {};
  // Returns 0 for an unset variable and the needed size when the value does not fit, so both give
  // an empty string.
  const DWORD length = ::GetEnvironmentVariableW(name, value, MAX_PATH);
  return length > 0 && length <= MAX_PATH ? std::u16string(reinterpret_cast<const char16_t*>(value)) : u"";
}

TEST(WindowsSpecialFolders, AsWineSetsUpTheUsersFolders) {
  const std::pair<TFRSpecialFolder, std::u16string> cases[] = {
      {frsfPersonal, Environment(L"USERPROFILE") + u"\\Documents"},
      {frsfCommonAppdata, Environment(L"ProgramData")},
      {frsfLocalAppdata, Environment(L"LOCALAPPDATA")},
      {frsfProgramFiles, Environment(L"ProgramFiles")},
      {frsfCommonDocuments, Environment(L"PUBLIC") + u"\\Documents"},
  };
  for (const auto& [folder, expected] : cases) {
    SCOPED_TRACE(static_cast<int>(folder));
    ASSERT_GT(expected.size(), 3u);
    // Compared upper-cased, since the routine and the environment may differ only in case.
    EXPECT_EQ(Utf8(UpperCase(FRGetSpecialFolderPath(folder))), Utf8(UpperCase(expected)));
  }
  EXPECT_EQ(GetSystemFolder(12345), FRGetSpecialFolderPath(frsfProgramFiles));
}

class CountingFolders final : public test::ForwardingFileSystem {
 public:
  // Counts each folder created, then lets the real file system create it.
  bool CreateFolder(const std::u16string& path) override {
    ++created;
    return ForwardingFileSystem::CreateFolder(path);
  }
  int created = 0;
};

TEST(WindowsSpecialFolders, SharedDataFolderInThePublicDocuments) {
  const std::u16string company = Environment(L"PUBLIC") + u"\\Documents\\VORTA";
  const bool existed = fs::exists(fs::path(company));
  CountingFolders files;
  platform::ScopedOverride<platform::FileSystem> use(files);

  EXPECT_EQ(Utf8(UpperCase(FRGetCommonDocFolder(GlobDefs::iaOLM))), Utf8(UpperCase(company + u"\\Olm")));
  EXPECT_TRUE(fs::is_directory(fs::path(company + u"\\Olm")));
  if (!existed) {
    // A first call in a fresh prefix creates two folders, the company's and Olm under it; a second
    // call creates none.
    EXPECT_EQ(files.created, 2);
  }
  files.created = 0;
  EXPECT_EQ(Utf8(UpperCase(FRGetCommonDocFolder(GlobDefs::iaOLM))), Utf8(UpperCase(company + u"\\Olm")));
  EXPECT_EQ(files.created, 0);
  // Removed only when this test made it, so a folder that existed is left.
  if (!existed) fs::remove_all(fs::path(company));
}

constexpr int kMessageTextId = 0xFFFF;  // the static control that holds a message box's text

std::u16string SystemText(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // The text is then trimmed at its end of blanks, line breaks and full stops, so one ending in a
  // full stop, CR and LF loses all three.
  std::u16string text(reinterpret_cast<const char16_t*>(buffer), length);
  ::LocalFree(buffer);
  while (!text.empty() && (text.back() <= u' ' || text.back() == u'.')) text.pop_back();
  return text;
}

TEST(WindowsErrorBox, ShownAfterAFailedOpen) {
  // The registered host is saved and put back at the end, since the box is owned by whatever
  // window is registered as main.
  const platform::RegisteredHost saved = platform::HostState();
  test::HostWindow host;
  platform::HostState().mainWindow = reinterpret_cast<platform::WindowHandle>(host.Handle());
  // The caller's text, a lone CR, the error number 2 left by the failed open below and the
  // system's text for it.
  const std::u16string expected = u"Soubor nelze otevřít.\rChyba číslo: 2 " + SystemText(2);
  test::WhileShown(
      [] {
        // Opening a missing file leaves error 2 behind, the error the box is expected to report.
        HANDLE file = ::CreateFileW(L"C:\\windows\\vorta-neexistuje.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                                    nullptr);
        ASSERT_EQ(file, INVALID_HANDLE_VALUE);
        FRShowSystemError(u"Soubor nelze otevřít.");
      },
      [&](test::DialogDriver& driver) {
        // The driver waits for a window captioned Chyba, checks that the host window owns it,
        // reads its text and clicks OK so the call can return.
        HWND box = driver.WaitForDialog(u"Chyba");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(::GetWindow(box, GW_OWNER), host.Handle());
        HWND text = ::GetDlgItem(box, kMessageTextId);
        ASSERT_NE(text, nullptr);
        // The box shows a lone CR as a line break; the control keeps the text as given.
        EXPECT_EQ(Utf8(test::TextOf(text)), Utf8(expected));
        ::PostMessageW(::GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
      });
  platform::HostState() = saved;
}

}  // namespace
}  // namespace vorta::FileRoutines
