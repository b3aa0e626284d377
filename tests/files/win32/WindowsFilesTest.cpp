// What only Windows (here: Wine) can answer: the Windows and system folders, attributes set with
// the system, the versions Wine reports, and a real window made to flash.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Files.h"
#include "platform/System.h"
#include "platform/Windowing.h"
#include "support/TempDir.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"
#include "vorta/WinUtils.h"

namespace vorta::FileRoutines {
namespace {

namespace fs = std::filesystem;

const wchar_t* W(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

TEST(WindowsFolders, WindowsAndSystemFoldersExist) {
  const std::u16string windows = FRGetWinPath(), system = FRGetWinSysPath();
  EXPECT_EQ(windows.back(), u'\\');
  EXPECT_EQ(system.back(), u'\\');
  EXPECT_TRUE(fs::is_directory(fs::path(windows)));
  EXPECT_TRUE(fs::is_directory(fs::path(system)));
  EXPECT_EQ(system.rfind(windows, 0), 0u) << "the system folder lies in the Windows folder";
}

TEST(WindowsAttributes, HiddenAndSystemEntriesAreFoundOnlyWithTheirBits) {
  test::TempDir dir;
  dir.Write(u"skryty.txt", "h");
  dir.Write(u"systemovy.txt", "s");
  ASSERT_TRUE(SetFileAttributesW(W(dir.File(u"skryty.txt")), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(SetFileAttributesW(W(dir.File(u"systemovy.txt")), FILE_ATTRIBUTE_SYSTEM));
  TSearchRec f;
  EXPECT_NE(FindFirst(dir.File(u"skryty.txt"), faArchive, f), 0);
  ASSERT_EQ(FindFirst(dir.File(u"skryty.txt"), faHidden, f), 0);
  EXPECT_NE(f.Attr & faHidden, 0);  // (Wine keeps the archive bit beside it)
  EXPECT_NE(FindFirst(dir.File(u"systemovy.txt"), faHidden, f), 0);
  EXPECT_EQ(FindFirst(dir.File(u"systemovy.txt"), faSysFile, f), 0);
  FindClose(f);
  // FRGetSearchRec and FRFindFileByName use every bit but the directory's.
  EXPECT_EQ(FRGetSearchRec(dir.File(u"skryty.txt")).Name, u"skryty.txt");
  std::u16string name = u"systemovy";
  std::uint32_t attributes = 0;
  ASSERT_TRUE(FRFindFileByName(dir.Path().u16string(), name, attributes));
  EXPECT_NE(attributes & FILE_ATTRIBUTE_SYSTEM, 0u);
  EXPECT_EQ(name, dir.File(u"systemovy.txt"));
}

// Each Windows version Wine can report: set in Wine's registry, read by a child process (Wine reads
// the setting when a process starts) that runs this program's probe.
class WineVersionSetting {
 public:
  WineVersionSetting() {
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
    wchar_t value[64] = {};
    DWORD size = sizeof value;
    hadValue_ = RegQueryValueExW(key_, L"Version", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) == 0;
    if (hadValue_) old_ = value;
  }
  ~WineVersionSetting() {
    if (hadValue_) {
      Set(old_);
    } else {
      RegDeleteValueW(key_, L"Version");
    }
    RegCloseKey(key_);
  }
  void Set(const std::wstring& version) {
    RegSetValueExW(key_, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version.c_str()),
                   static_cast<DWORD>((version.size() + 1) * sizeof(wchar_t)));
  }

 private:
  HKEY key_ = nullptr;
  bool hadValue_ = false;
  std::wstring old_;
};

std::string RunProbe(const std::wstring& outputFile) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) +
                         L"\" --gtest_filter=WinVersionProbe.DISABLED_Report --gtest_also_run_disabled_tests";
  SetEnvironmentVariableW(L"VORTA_WINVER_PROBE_OUT", outputFile.c_str());
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    return "cannot start the probe";
  }
  const DWORD waited = WaitForSingleObject(pi.hProcess, 60000);
  if (waited != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  SetEnvironmentVariableW(L"VORTA_WINVER_PROBE_OUT", nullptr);
  std::ifstream in{fs::path(outputFile)};
  std::string line;
  std::getline(in, line);
  return line;
}

// Runs only in the child: writes "<version> <NT> <2000>" to the file named by the environment.
TEST(WinVersionProbe, DISABLED_Report) {
  wchar_t out[MAX_PATH] = {};
  ASSERT_NE(GetEnvironmentVariableW(L"VORTA_WINVER_PROBE_OUT", out, MAX_PATH), 0u);
  std::ofstream file{fs::path(out)};
  file << static_cast<int>(FRGetWinVersion()) << " " << FRSystemNT() << " " << FRSystem2000() << "\n";
}

TEST(WinVersionUnderWine, EveryVersionWineCanReport) {
  struct Case {
    const wchar_t* setting;
    TFRWinVersion expected;
    bool nt, w2000;
  };
  const Case cases[] = {
      // Wine's Windows 98 is the second edition (service-pack text " A ").
      {L"win95", frwvWin95, false, false},  {L"win98", frwvWin98SE, false, false},
      {L"winme", frwvWinME, false, false},  {L"nt40", frwvWinNT, true, false},
      {L"win2k", frwvWin2000, true, true},  {L"winxp64", frwvUnknown, true, true},
      {L"win2003", frwvUnknown, true, true}, {L"vista", frwvWinVista, true, true},
      {L"win7", frwvWin7, true, true},      {L"win8", frwvWin8, true, true},
      // From 8.1 on the system reports 6.2 (Windows 8) to a program whose manifest does not declare
      // that it knows the newer version, as this test program's does not: so does Windows itself.
      {L"win81", frwvWin8, true, true},     {L"win10", frwvWin8, true, true},
  };
  test::TempDir dir;
  WineVersionSetting setting;
  for (const Case& c : cases) {
    const std::string name(c.setting, c.setting + wcslen(c.setting));
    SCOPED_TRACE(name);
    setting.Set(c.setting);
    const std::u16string out = dir.File(vorta::FromUtf8(name) + u".txt");
    const std::string expected = std::to_string(static_cast<int>(c.expected)) + " " + (c.nt ? "1" : "0") + " " +
                                 (c.w2000 ? "1" : "0");
    EXPECT_EQ(RunProbe(std::wstring(W(out))), expected);
  }
}

// A real window: its extended style becomes exactly WS_EX_APPWINDOW, and FlashWindowEx is reached on
// the versions that flash (the version itself comes from a fixed query: Wine reports one per process).
TEST(WUShowInTaskbar, ARealWindow) {
  HWND window = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"STATIC", L"vorta", WS_OVERLAPPEDWINDOW, 10,
                                10, 200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window) GTEST_SKIP() << "no window can be created: is an X display (DISPLAY) set?";
  ShowWindow(window, SW_SHOWNOACTIVATE);

  struct FixedVersion final : platform::VersionQuery {
    bool Query(platform::OsVersion& v) override {
      v = version;
      return true;
    }
    platform::OsVersion version;
  } version;
  platform::ScopedOverride<platform::VersionQuery> fixed(version);
  const auto handle = reinterpret_cast<WinUtils::HWND>(window);

  // The style set is exactly WS_EX_APPWINDOW: the tool-window bit goes. (The system itself adds the
  // edge bit and keeps the topmost one, which is no style of the window's own.)
  const auto styleBits = [&] { return static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)); };
  const DWORD systemBits = WS_EX_WINDOWEDGE | WS_EX_TOPMOST;

  version.version = {2, 5, 1, 2600, u"Service Pack 3"};  // Windows XP flashes: FlashWindowEx answers
  WinUtils::WUShowInTaskbar(handle);
  EXPECT_EQ(styleBits() & ~systemBits, static_cast<DWORD>(WS_EX_APPWINDOW));

  version.version = {2, 5, 0, 2195, u""};  // Windows 2000 does not flash
  SetWindowLongPtrW(window, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
  EXPECT_FALSE(WinUtils::WUShowInTaskbar(handle));
  EXPECT_EQ(styleBits() & ~systemBits, static_cast<DWORD>(WS_EX_APPWINDOW));
  DestroyWindow(window);
}

}  // namespace
}  // namespace vorta::FileRoutines
