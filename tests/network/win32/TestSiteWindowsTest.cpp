// TestSiteUn against Wine's real wsock32.dll, with the library loader standing between so that the
// library or one of its entry points can be missing: the library is loaded by that name, looked up by
// the exact entry names, kept loaded after a failure and released by UvolniDLL alone.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <wsipx.h>
#include <wsnwlink.h>

#include <set>
#include <string>
#include <vector>

#include "network/Units.h"
#include "platform/Library.h"
#include "vorta/Exceptions.h"
#include "vorta/TestSiteUn.h"

namespace vorta::TestSiteUn {
namespace {

using platform::ModuleHandle;

class WatchingLoader final : public platform::LibraryLoader {
 public:
  bool failLoad = false;
  std::set<std::string> hidden;
  std::vector<std::u16string> loaded;
  std::vector<std::string> looked;
  int open = 0;

  ModuleHandle Load(const std::u16string& fileName) override {
    loaded.push_back(fileName);
    if (failLoad) {
      ::SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
    const ModuleHandle module = real_.Load(fileName);
    if (module) ++open;
    return module;
  }
  void* Lookup(ModuleHandle module, const std::string& entryName) override {
    looked.push_back(entryName);
    if (hidden.count(entryName)) return nullptr;
    return real_.Lookup(module, entryName);
  }
  void Free(ModuleHandle module) override {
    if (module) --open;
    real_.Free(module);
  }

 private:
  platform::LibraryLoader& real_ = platform::LibraryLoader::Default();
};

// Whether the system opens a socket of this row, asked of Windows Sockets 2 directly.
bool SystemOpens(int family, int type, int protocol) {
  WSADATA data;
  if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) return false;
  const SOCKET s = ::socket(family, type, protocol);
  if (s != INVALID_SOCKET) ::closesocket(s);
  ::WSACleanup();
  return s != INVALID_SOCKET;
}

std::u16string Raised(const std::u16string& hintTcpIp, const std::u16string& hintLibrary) {
  try {
    OtestujSit(hintTcpIp, hintLibrary);
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"(nothing raised)";
}

TEST(TestSiteWindows, LoadsWsock32AndAnswersAsTheSystemDoes) {
  WatchingLoader loader;
  platform::ScopedOverride<platform::LibraryLoader> use(loader);
  ASSERT_TRUE(NactiDLL());
  const ModuleHandle first = Sockets().library;
  EXPECT_EQ(loader.loaded, std::vector<std::u16string>{u"wsock32.dll"});
  EXPECT_EQ(loader.looked,
            (std::vector<std::string>{"WSAStartup", "WSACleanup", "closesocket", "socket", "WSAGetLastError"}));
  EXPECT_NE(Sockets().WSAGetLastError, nullptr);
  EXPECT_TRUE(TestujTCPIP());
  // IPX and NetBIOS: what Wine's sockets answer for the same rows.
  EXPECT_EQ(TestujIPX(), SystemOpens(AF_IPX, SOCK_DGRAM, NSPROTO_IPX));
  EXPECT_EQ(TestujNetBios(), SystemOpens(AF_NETBIOS, SOCK_DGRAM, -2));
  EXPECT_NO_THROW(OtestujSit(u"", u""));  // loads and starts a second time
  EXPECT_EQ(loader.open, 2);
  UvolniDLL();
  UvolniDLL();
  EXPECT_EQ(loader.open, 1) << "UvolniDLL freed more than the last load";
  // The first load and start-up, which the second load forgot, are the host's to balance.
  ::WSACleanup();
  loader.Free(first);
}

TEST(TestSiteWindows, AMissingLibraryOrEntryIsReportedAndReleasedByUvolniDLL) {
  const std::u16string library = u"Soubor \"WSock32.dll\" nenalezen. Asi nemáte nainstalovanou síťovou kartu!\r\n";
  struct Case {
    const char* what;
    bool failLoad;
    std::set<std::string> hidden;
    std::u16string hint, message;
  };
  const Case cases[] = {
      {"library missing", true, {}, u"",
       library + u"Můžete buď nevolit síťovou verzi nebo prosím nainstalujte ovladač a spusťte instalaci síťové verze "
                 u"znovu."},
      {"library missing, with a hint", true, {}, u"Nainstalujte síťovou kartu.",
       library + u"Nainstalujte síťovou kartu."},
      {"WSAStartup missing", false, {"WSAStartup"}, u"Rada", library + u"Rada"},
      {"closesocket missing", false, {"closesocket"}, u"Rada", library + u"Rada"},
      {"socket missing", false, {"socket"}, u"Rada", library + u"Rada"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WatchingLoader loader;
    loader.failLoad = c.failLoad;
    loader.hidden = c.hidden;
    platform::ScopedOverride<platform::LibraryLoader> use(loader);
    EXPECT_EQ(Raised(u"", c.hint), c.message);
    EXPECT_EQ(loader.loaded, std::vector<std::u16string>{u"wsock32.dll"});
    EXPECT_EQ(loader.open, c.failLoad ? 0 : 1) << "the library stays loaded after the failure";
    UvolniDLL();
    EXPECT_EQ(loader.open, 0);
    EXPECT_EQ(Sockets().library, 0u);
  }
}

}  // namespace
}  // namespace vorta::TestSiteUn
