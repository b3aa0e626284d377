// The share routines on Windows: the real share service (Wine's refuses to create shares, with status
// 50), and the share libraries' records as the system's code gets them, byte for byte, through a
// library loader that hands out recording entry points (svrapi.dll exists on no system this runs on).
#include <gtest/gtest.h>

#include <windows.h>
#include <lmshare.h>

#include <cstring>
#include <string>
#include <vector>

#include "network/ShareFakes.h"
#include "platform/Library.h"
#include "platform/win32/ShareInfo50.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "vorta/SitSdileni.h"
#include "vorta/Text.h"

namespace vorta::SitSdileni {
namespace {

using platform::ScopedOverride;
using Operation = test::ScriptedUserInterface::Operation;

// The system's text for a code as FormatMessageW gives it, without trailing blanks, breaks and stops.
std::u16string SystemText(DWORD code) {
  wchar_t buffer[512] = {};
  // FormatMessageW returns the number of characters it wrote, not counting the terminating null,
  // or zero when the system has no text for the code, so an unknown code gives an empty string
  // here.
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                      buffer, 512, nullptr);
  // Trailing characters at or below the space and trailing periods are stripped from the back, so
  // a text ending in ".\r\n" loses all three and can sit in the middle of a longer message.
  std::u16string text(buffer, buffer + length);
  while (!text.empty() && (text.back() <= u' ' || text.back() == u'.')) text.pop_back();
  return text;
}

// The real share service runs here, with no library loader override: the refusal must clear the
// UNC output and raise exactly one ownerless error box that names the share upper-cased.
TEST(ShareWindows, WineRefusesTheShare) {
  test::ScriptedUserInterface ui;
  ScopedOverride<platform::UserInterface> useUi(ui);
  test::TempDir dir;
  const std::string folder = ToAnsi(dir.File(u"data"));
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  // The output starts non-empty so that the empty check below proves the failed call cleared it.
  TShortPath unc("zbytek");
  const std::int32_t status = DejSdiletAdresar("vorta-test", folder, "Test", TTypSdileni::TTSZapisCteni, unc);
  EXPECT_EQ(status, 50);
  EXPECT_TRUE(unc.Empty());
  const auto boxes = ui.Calls(Operation::MessageBox);
  ASSERT_EQ(boxes.size(), 1u) << ui.Transcript();
  // The message is built from the status, a space, the system's text for it, then lines separated
  // by carriage returns that name the share upper-cased ("vorta-test" becomes "VORTA-TEST").
  EXPECT_EQ(boxes[0].text, u"Došlo k chybě :50 " + SystemText(50) +
                               u"\rpři nastavování sdílení složky: VORTA-TEST\rZkontrolujte zda máte správně "
                               u"nainstalovanou síť a spusťte instalaci znovu");
  // Without this check a code with no system text would leave an empty gap above, and the
  // comparison would still pass.
  EXPECT_FALSE(SystemText(50).empty());
  EXPECT_EQ(boxes[0].caption, u"Chyba !");
  EXPECT_EQ(boxes[0].owner, 0u);
}

TEST(ShareWindows, RemovingAMissingShareAndMappingOnNt) {
  // With the real version query, the UNC path comes back unchanged.
  EXPECT_NO_THROW(ZrusSdileni("vorta-neni"));
  EXPECT_EQ(LokalniCesta(u"\\\\PC1\\DATA\\a.txt"), u"\\\\PC1\\DATA\\a.txt");
}

// ---- the share libraries' records ----

struct Recorded {
  // This is the ordered log of loads, entry calls and frees that every recording entry and the
  // loader append to; the tests compare it whole.
  std::vector<std::string> calls;
  // netapi32
  SHARE_INFO_502 record502{};
  std::u16string netName, remark, path, deleted16;
  DWORD level = 0;
  // For deletes, serverNull also requires the reserved argument to be zero.
  bool serverNull = false, parmErrGiven = false;
  // svrapi
  std::vector<std::uint8_t> record50;
  std::string remark50, path50, deleted8;
  unsigned short size50 = 0;
};
// The entry points are plain functions with no context, so they share this global; the fixture's
// SetUp and each test's later steps reset it.
Recorded recorded;

DWORD WINAPI NtAdd(wchar_t* server, DWORD level, BYTE* buffer, DWORD* parmErr) {
  recorded.calls.push_back("NetShareAdd");
  recorded.serverNull = server == nullptr;
  recorded.level = level;
  recorded.parmErrGiven = parmErr != nullptr;
  std::memcpy(&recorded.record502, buffer, sizeof(SHARE_INFO_502));
  const auto* r = reinterpret_cast<SHARE_INFO_502*>(buffer);
  recorded.netName = reinterpret_cast<const char16_t*>(r->shi502_netname);
  recorded.remark = reinterpret_cast<const char16_t*>(r->shi502_remark);
  recorded.path = reinterpret_cast<const char16_t*>(r->shi502_path);
  return 0;
}
DWORD WINAPI NtDel(wchar_t* server, wchar_t* netName, DWORD reserved) {
  recorded.calls.push_back("NetShareDel");
  recorded.serverNull = server == nullptr && reserved == 0;
  recorded.deleted16 = reinterpret_cast<const char16_t*>(netName);
  // The tests still expect status 0 from DejSdiletAdresar after this 2310, so a failed delete
  // before the add does not stop it.
  return 2310;
}
unsigned WINAPI SvrAdd(const char* server, short level, const char* buffer, unsigned short size) {
  recorded.calls.push_back("NetShareAdd");
  recorded.serverNull = server == nullptr;
  recorded.level = level;
  recorded.size50 = size;
  // The caller's size counts only the record, so this copy holds the fixed fields; the remark and
  // path are read through their pointers instead.
  recorded.record50.assign(buffer, buffer + size);
  const auto* r = reinterpret_cast<const platform::ShareInfo50*>(buffer);
  recorded.remark50 = r->shi50_remark;
  recorded.path50 = r->shi50_path;
  // Win9xLevel50Record expects DejSdiletAdresar to return 0 for this 2118.
  return 2118;
}
unsigned WINAPI SvrDel(const char* server, const char* netName, unsigned short reserved) {
  recorded.calls.push_back("NetShareDel");
  recorded.serverNull = server == nullptr && reserved == 0;
  recorded.deleted8 = netName;
  return 0;
}
// Answers like the 9x service for the share DATA of C:\DATA\: the record first, its texts after it.
unsigned WINAPI SvrGetInfo(const char* server, const char* netName, short level, char* buffer,
                           unsigned short size, unsigned short* total) {
  recorded.calls.push_back(std::string("NetShareGetInfo ") + server + " " + netName + " " + std::to_string(level));
  const char path[] = "C:\\DATA\\";
  // The size needed is the record plus the path text with its terminating null, which is 8
  // characters plus 1 byte, so sizeof(ShareInfo50) + 9; *total is set before any early return.
  const unsigned short needed = sizeof(platform::ShareInfo50) + sizeof path;
  *total = needed;
  // Any other share name answers 2310, and LokalniCesta then keeps the UNC path as given.
  if (std::string(netName) != "DATA") return 2310;
  // A buffer that is too small, such as the size probe's, gets 2123 with *total already filled in,
  // which is how the caller learns how much to allocate.
  if (size < needed) return 2123;
  auto* r = reinterpret_cast<platform::ShareInfo50*>(buffer);
  std::memset(r, 0, sizeof *r);
  std::strcpy(r->shi50_netname, "DATA");
  // The path text goes straight after the record in the same buffer, and the record's pointer
  // leads there.
  r->shi50_path = buffer + sizeof(platform::ShareInfo50);
  std::memcpy(r->shi50_path, path, sizeof path);
  return 0;
}

// Hands out the recording entries for netapi32.dll and svrapi.dll, by their exact names.
class RecordingShareLoader final : public platform::LibraryLoader {
 public:
  platform::ModuleHandle Load(const std::u16string& name) override {
    recorded.calls.push_back("load " + ToUtf8(name));
    // Handles 1 and 2 are only tags that Lookup switches on; any other name gets 0, a failed load.
    return name == u"netapi32.dll" ? 1 : name == u"svrapi.dll" ? 2 : 0;
  }
  void* Lookup(platform::ModuleHandle module, const std::string& entry) override {
    if (module == 1 && entry == "NetShareAdd") return reinterpret_cast<void*>(&NtAdd);
    if (module == 1 && entry == "NetShareDel") return reinterpret_cast<void*>(&NtDel);
    if (module == 2 && entry == "NetShareAdd") return reinterpret_cast<void*>(&SvrAdd);
    if (module == 2 && entry == "NetShareDel") return reinterpret_cast<void*>(&SvrDel);
    if (module == 2 && entry == "NetShareGetInfo") return reinterpret_cast<void*>(&SvrGetInfo);
    // An unknown entry sets ERROR_PROC_NOT_FOUND and returns null, the way GetProcAddress reports
    // a missing export.
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  // Each expected call log ends with "free" and the module's tag, which shows that every routine
  // releases the library it loaded.
  void Free(platform::ModuleHandle module) override { recorded.calls.push_back("free " + std::to_string(module)); }
};

class ShareRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override { recorded = Recorded{}; }
  RecordingShareLoader loader;
  // The override is declared after the loader, so it is built after the loader and removed before
  // the loader is destroyed.
  ScopedOverride<platform::LibraryLoader> useLoader{loader};
  test::ScriptedUserInterface ui;
  ScopedOverride<platform::UserInterface> useUi{ui};
};

TEST_F(ShareRecordsTest, NtLevel502Record) {
  test::ReportedFamily nt(platform::PlatformWinNT);
  ScopedOverride<platform::VersionQuery> useVersion(nt);
  TShortPath unc;
  // On NT the share name is upper-cased ("Účty" becomes "ÚČTY"), and the path is upper-cased with
  // its trailing backslash dropped ("c:\Data\" becomes "C:\DATA"); read-only gives permissions 0.
  ASSERT_EQ(DejSdiletAdresar(ToAnsi(u"Účty"), "c:\\Data\\", ToAnsi(u"Poznámka"), TTypSdileni::TTSPouzeCteni, unc), 0);
  EXPECT_EQ(recorded.calls, (std::vector<std::string>{"load netapi32.dll", "NetShareDel", "NetShareAdd", "free 1"}));
  EXPECT_EQ(recorded.deleted16, u"ÚČTY");
  EXPECT_TRUE(recorded.serverNull);
  EXPECT_EQ(recorded.level, 502u);
  EXPECT_TRUE(recorded.parmErrGiven);
  EXPECT_EQ(recorded.netName, u"ÚČTY");
  EXPECT_EQ(recorded.remark, u"Poznámka");
  EXPECT_EQ(recorded.path, u"C:\\DATA");
  const SHARE_INFO_502& r = recorded.record502;
  EXPECT_EQ(r.shi502_type, STYPE_DISKTREE);
  EXPECT_EQ(r.shi502_permissions, 0u);
  EXPECT_EQ(r.shi502_max_uses, 0xFFFFFFFFu);
  EXPECT_EQ(r.shi502_current_uses, 0u);
  EXPECT_EQ(r.shi502_passwd, nullptr);
  EXPECT_EQ(r.shi502_reserved, 0u);
  EXPECT_EQ(r.shi502_security_descriptor, nullptr);
  wchar_t computer[101];
  // On success GetComputerNameW replaces size with the name's length without the null, which
  // bounds the string built below.
  DWORD size = 101;
  ASSERT_TRUE(GetComputerNameW(computer, &size));
  EXPECT_EQ(FromAnsi(unc.View()), u"\\\\" + std::u16string(computer, computer + size) + u"\\ÚČTY\\");

  recorded = Recorded{};
  // The same record for read-write, from a path with no trailing backslash, carries permissions
  // 0xFF.
  ASSERT_EQ(DejSdiletAdresar("data", "C:\\Data", "", TTypSdileni::TTSZapisCteni, unc), 0);
  EXPECT_EQ(recorded.record502.shi502_permissions, 0xFFu);
}

TEST_F(ShareRecordsTest, Win9xLevel50Record) {
  test::ReportedFamily win9x(platform::PlatformWin9x);
  ScopedOverride<platform::VersionQuery> useVersion(win9x);
  TShortPath unc;
  // 2118 from the creation counts as success.
  ASSERT_EQ(DejSdiletAdresar("dlouhejmenosdileni", "c:\\Data", ToAnsi(u"Poznámka"), TTypSdileni::TTSZapisCteni, unc), 0);
  EXPECT_EQ(recorded.calls, (std::vector<std::string>{"load svrapi.dll", "NetShareDel", "NetShareAdd", "free 2"}));
  EXPECT_EQ(recorded.deleted8, "DLOUHEJMENOS");
  EXPECT_TRUE(recorded.serverNull);
  EXPECT_EQ(recorded.level, 50u);
  ASSERT_EQ(recorded.size50, sizeof(platform::ShareInfo50));
  platform::ShareInfo50 r;
  std::memcpy(&r, recorded.record50.data(), sizeof r);
  EXPECT_EQ(std::string(r.shi50_netname, sizeof r.shi50_netname), std::string("DLOUHEJMENOS\0", 13));
  EXPECT_EQ(r.shi50_type, STYPE_DISKTREE);
  EXPECT_EQ(r.shi50_flags, platform::kShi50fPersist | platform::kShi50fFull);
  EXPECT_EQ(recorded.remark50, ToAnsi(u"Poznámka"));
  EXPECT_EQ(recorded.path50, "C:\\DATA\\");
  EXPECT_EQ(std::string(r.shi50_rw_password, 9), std::string(9, '\0'));
  EXPECT_EQ(std::string(r.shi50_ro_password, 9), std::string(9, '\0'));
  EXPECT_TRUE(unc.View().ends_with("\\DLOUHEJMENOS\\")) << unc.Str();

  recorded = Recorded{};
  // A path that already ends in a backslash keeps a single one.
  ASSERT_EQ(DejSdiletAdresar("data", "C:\\Data\\", "", TTypSdileni::TTSPouzeCteni, unc), 0);
  std::memcpy(&r, recorded.record50.data(), sizeof r);
  EXPECT_EQ(r.shi50_flags, platform::kShi50fPersist | platform::kShi50fRdonly);
  EXPECT_EQ(recorded.path50, "C:\\DATA\\");
}

// The 9x lookup: the size probe without a buffer, then the record, whose folder the rest follows.
TEST_F(ShareRecordsTest, Win9xLocalPath) {
  test::ReportedFamily win9x(platform::PlatformWin9x);
  ScopedOverride<platform::VersionQuery> useVersion(win9x);
  // The server is upper-cased, the share is looked up twice (probe, then fetch), and the rest is
  // appended after the share's folder, so "C:\DATA\" plus "\sub\a.txt" gives the doubled
  // backslash.
  EXPECT_EQ(LokalniCesta(u"\\\\pc1\\data\\sub\\a.txt"), u"C:\\DATA\\\\sub\\a.txt");
  EXPECT_EQ(recorded.calls, (std::vector<std::string>{"load svrapi.dll", "NetShareGetInfo \\\\PC1 DATA 50",
                                                      "NetShareGetInfo \\\\PC1 DATA 50", "free 2"}));
  recorded = Recorded{};
  // The unknown share's 2310 leaves the path unchanged, and the library is still freed.
  EXPECT_EQ(LokalniCesta(u"\\\\PC1\\JINA\\a"), u"\\\\PC1\\JINA\\a");
  EXPECT_EQ(recorded.calls.back(), "free 2");

  // Removing on 9x: the upper-cased name, nothing else.
  recorded = Recorded{};
  ZrusSdileni("data");
  EXPECT_EQ(recorded.calls, (std::vector<std::string>{"load svrapi.dll", "NetShareDel", "free 2"}));
  EXPECT_EQ(recorded.deleted8, "DATA");
}

}  // namespace
}  // namespace vorta::SitSdileni
