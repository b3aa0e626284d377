// TestSiteUn over the real socket layer of each system (wsock32.dll under Wine, the system's sockets on
// Linux), with a socket library standing between that can hide the library or an entry point, refuse
// the start-up or every socket, and counts what reached the system: a computer without a network card
// or without TCP/IP cannot be made here.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "network/Units.h"
#include "platform/SocketLibrary.h"
#include "vorta/Exceptions.h"
#include "vorta/Package.h"
#include "vorta/TestSiteUn.h"
#include "vorta/Text.h"

namespace vorta::TestSiteUn {
namespace {

// What reached the socket layer, and the real entries the counting ones pass on to.
struct Seen {
  // Every call counts in loads, but only calls that returned a nonzero handle count in loaded;
  // TearDown compares frees with loaded, so a refused load needs no free.
  int loads = 0, loaded = 0, frees = 0, startups = 0, cleanups = 0, sockets = 0, closes = 0;
  // These hold the arguments of the most recent call only, so a test checks them right after the
  // call it means.
  std::uint16_t startupVersion = 0;
  std::int32_t family = 0, type = 0, protocol = 0;
};
// The counting entries are plain functions that the library under test calls through pointers, so
// they share this state. CountingSockets' constructor resets it, and table-driven tests reset it
// per case.
Seen seen;
// The real pointers start as null and are filled by Replace when Lookup first resolves that
// entry's name.
TFWSAStartup realStartup = nullptr;
TFWSACleanup realCleanup = nullptr;
TFclosesocket realClose = nullptr;
TFsocket realSocket = nullptr;
// Any nonzero value is returned by CountingStartup without the real start-up being called, so a
// refused start-up leaves nothing to clean up.
std::int32_t startupAnswer = 0;  // 0: the real start-up's answer
bool refuseSockets = false;
// This counts only successful real start-ups. CountingCleanup uses it to decide whether the real
// clean-up may run, and TearDown expects it back at zero.
int liveStarts = 0;  // real start-ups not yet cleaned up

std::int32_t VORTA_WINAPI CountingStartup(std::uint16_t version, TWSAData* data) {
  ++seen.startups;
  seen.startupVersion = version;
  if (startupAnswer != 0) return startupAnswer;  // a refusing system starts nothing
  const std::int32_t status = realStartup(version, data);
  if (status == 0) ++liveStarts;
  return status;
}
// Only real start-ups reach the real clean-up, so that a refused one takes no other user's start away.
std::int32_t VORTA_WINAPI CountingCleanup() {
  ++seen.cleanups;
  // A clean-up with no live start returns success without reaching the system. For example, the
  // refused case in the table test expects startups 1 and cleanups 1 while liveStarts stays 0.
  if (liveStarts == 0) return 0;
  --liveStarts;
  return realCleanup();
}
std::int32_t VORTA_WINAPI CountingClose(TSocket s) {
  ++seen.closes;
  return realClose(s);
}
TSocket VORTA_WINAPI CountingSocket(std::int32_t family, std::int32_t type, std::int32_t protocol) {
  ++seen.sockets;
  seen.family = family;
  seen.type = type;
  seen.protocol = protocol;
  // When refusing, the system is never asked, so no socket exists to close; seen.sockets still
  // counts the attempt.
  return refuseSockets ? InvalidSocket : realSocket(family, type, protocol);
}

// This wraps the default socket library. It can fail the load, hide entry names, and hand out
// counting entries in place of WSAStartup, WSACleanup, closesocket and socket.
class CountingSockets final : public platform::SocketLibrary {
 public:
  bool failLoad = false;
  std::set<std::string> hidden;

  CountingSockets() {
    seen = Seen{};
    startupAnswer = 0;
    refuseSockets = false;
  }
  platform::ModuleHandle Load() override {
    ++seen.loads;
    // A forced failure returns handle 0 without calling the real loader, so nothing is loaded that
    // would need freeing.
    const platform::ModuleHandle library = failLoad ? 0 : real_.Load();
    if (library) ++seen.loaded;
    return library;
  }
  void* Lookup(platform::ModuleHandle library, const std::string& entryName) override {
    // Hidden names are checked before the real lookup, so a hidden entry's real pointer is never
    // stored.
    if (hidden.count(entryName)) return nullptr;
    void* entry = real_.Lookup(library, entryName);
    if (!entry) return nullptr;
    // The real address is kept for the counting function to forward to, and the counting
    // function's address is what the code under test receives.
    if (entryName == "WSAStartup") return Replace(realStartup, entry, &CountingStartup);
    if (entryName == "WSACleanup") return Replace(realCleanup, entry, &CountingCleanup);
    if (entryName == "closesocket") return Replace(realClose, entry, &CountingClose);
    if (entryName == "socket") return Replace(realSocket, entry, &CountingSocket);
    return entry;
  }
  void Free(platform::ModuleHandle library) override {
    ++seen.frees;
    real_.Free(library);
  }

 private:
  template <class Entry>
  static void* Replace(Entry& real, void* entry, Entry counting) {
    real = reinterpret_cast<Entry>(entry);
    return reinterpret_cast<void*>(counting);
  }
  // Bound when the object is built. In SocketTest, sockets_ is declared before use_, so this
  // binding happens before the override is installed.
  platform::SocketLibrary& real_ = platform::SocketLibrary::Default();
};

// Every test starts and ends with nothing loaded.
class SocketTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(Sockets().library, 0u) << "a test before left the library loaded"; }
  // Releases whatever the test left loaded before the balances are checked, so a test may end with
  // the library still loaded.
  void TearDown() override {
    UvolniDLL();
    EXPECT_EQ(seen.frees, seen.loaded) << "a load was not released";
    EXPECT_EQ(liveStarts, 0) << "a start-up was not cleaned up";
  }
  CountingSockets sockets_;
  // Declared after sockets_, so the override is removed before the object it points to is
  // destroyed.
  platform::ScopedOverride<platform::SocketLibrary> use_{sockets_};
};

// The message OtestujSit raised, or "(nothing raised)".
std::u16string Raised(const std::u16string& hintTcpIp, const std::u16string& hintLibrary) {
  // Only vorta's Exception is caught; any other exception propagates and fails the test.
  try {
    OtestujSit(hintTcpIp, hintLibrary);
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"(nothing raised)";
}

// The unit must appear exactly once in the package table, with its own initialization and
// finalization, and must have been started once.
TEST(TestSiteUnit, IsAPackageUnitStartedWithIt) {
  const TPackageInfoTable* table = GetPackageInfoTable();
  int found = 0;
  for (int i = 0; i < table->UnitCount; ++i) {
    if (std::u16string(table->Units[i].Name) != u"TestSiteUn") continue;
    ++found;
    EXPECT_EQ(table->Units[i].Init, &initialization);
    EXPECT_EQ(table->Units[i].FInit, &Finalization);
  }
  EXPECT_EQ(found, 1);
  EXPECT_EQ(Lifetime().StartCount(), 1);
}

TEST_F(SocketTest, LoadsStartsAndOpensATcpIpDatagramSocket) {
  ASSERT_TRUE(NactiDLL());
  EXPECT_EQ(seen.startups, 1);
  // The start-up version requested by NactiDLL is checked exactly as passed.
  EXPECT_EQ(seen.startupVersion, 0x0101);
  EXPECT_TRUE(TestujTCPIP());
  EXPECT_EQ(seen.sockets, 1);
  EXPECT_EQ((std::array<std::int32_t, 3>{seen.family, seen.type, seen.protocol}),
            (std::array<std::int32_t, 3>{2, 2, 0}));
  EXPECT_EQ(seen.closes, 1) << "the socket was not closed";

  // IPX and NetBIOS are asked with their rows, whatever the system answers; a socket that opened is
  // closed again.
  const bool ipx = TestujIPX();
  EXPECT_EQ((std::array<std::int32_t, 3>{seen.family, seen.type, seen.protocol}),
            (std::array<std::int32_t, 3>{6, 2, 1000}));
  const bool netBios = TestujNetBios();
  EXPECT_EQ((std::array<std::int32_t, 3>{seen.family, seen.type, seen.protocol}),
            (std::array<std::int32_t, 3>{17, 2, -2}));
  EXPECT_EQ(seen.sockets, 3);
  // Each bool adds 0 or 1. For example, if IPX opens and NetBIOS does not, closes must be 1 + 1 +
  // 0 = 2.
  EXPECT_EQ(seen.closes, 1 + int{ipx} + int{netBios});
}

// A second release must reach neither the clean-up nor the free a second time.
TEST_F(SocketTest, ReleasingTwiceCleansUpAndFreesOnce) {
  ASSERT_TRUE(NactiDLL());
  UvolniDLL();
  EXPECT_EQ(Sockets().library, 0u);
  EXPECT_EQ(seen.cleanups, 1);
  EXPECT_EQ(seen.frees, 1);
  UvolniDLL();
  EXPECT_EQ(seen.cleanups, 1);
  EXPECT_EQ(seen.frees, 1);
}

// The first pass loads and releases at its end, so the second pass checks the same answers after a
// release; seen.sockets must stay 0 across both.
TEST_F(SocketTest, TestsWithoutALoadedLibraryAnswerFalseWithoutCallingTheSystem) {
  for (const char* when : {"before loading", "after releasing"}) {
    SCOPED_TRACE(when);
    EXPECT_FALSE(TestujTCPIP());
    EXPECT_FALSE(TestujIPX());
    EXPECT_FALSE(TestujNetBios());
    EXPECT_EQ(seen.sockets, 0);
    if (std::string(when) == "before loading") {
      ASSERT_TRUE(NactiDLL());
      UvolniDLL();
    }
  }
}

TEST_F(SocketTest, TheLastErrorEntryIsNotRequired) {
  // With WSAGetLastError hidden, loading still succeeds and leaves that entry null.
  sockets_.hidden = {"WSAGetLastError"};
  EXPECT_TRUE(NactiDLL());
  EXPECT_EQ(Sockets().WSAGetLastError, nullptr);
  EXPECT_TRUE(TestujTCPIP());
}

TEST_F(SocketTest, AMissingLibraryOrEntryOrARefusedStartUpAnswersFalse) {
  struct Case {
    const char* what;
    bool failLoad;
    std::set<std::string> hidden;
    std::int32_t startup;
    int startups, cleanups;  // what NactiDLL called
  };
  // A zero start-up count for every missing entry means NactiDLL looks all entries up before
  // starting. A refused start-up is still followed by one clean-up.
  const Case cases[] = {
      {"library missing", true, {}, 0, 0, 0},
      {"WSAStartup missing", false, {"WSAStartup"}, 0, 0, 0},
      {"WSACleanup missing", false, {"WSACleanup"}, 0, 0, 0},
      {"closesocket missing", false, {"closesocket"}, 0, 0, 0},
      {"socket missing", false, {"socket"}, 0, 0, 0},
      {"start-up refused", false, {}, 10092, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one fixture, so the counts are reset here to describe this case alone.
    seen = Seen{};
    sockets_.failLoad = c.failLoad;
    sockets_.hidden = c.hidden;
    startupAnswer = c.startup;
    EXPECT_FALSE(NactiDLL());
    EXPECT_EQ(seen.startups, c.startups);
    EXPECT_EQ(seen.cleanups, c.cleanups);
    // The library stays loaded until it is released.
    EXPECT_EQ(Sockets().library != 0, !c.failLoad);
    UvolniDLL();
    EXPECT_EQ(Sockets().library, 0u);
    // A failed load leaves no handle, so releasing frees nothing.
    EXPECT_EQ(seen.frees, c.failLoad ? 0 : 1);
  }
  sockets_.failLoad = false;
}

// The message is the first line for the failure (library or TCP/IP) followed by the hint for that
// failure, or its default when the hint is empty. A missing socket entry and a refused start-up
// are both worded as a missing library. A TCP/IP hint is ignored when the library fails, and a
// one-blank hint counts as given.
TEST_F(SocketTest, OtestujSitWordsWhatIsMissingWithTheHintOrTheDefaultOne) {
  const std::u16string library = u"Soubor \"WSock32.dll\" nenalezen. Asi nemáte nainstalovanou síťovou kartu!\r\n";
  const std::u16string libraryDefault =
      u"Můžete buď nevolit síťovou verzi nebo prosím nainstalujte ovladač a spusťte instalaci síťové verze znovu.";
  const std::u16string tcpIp = u"Nelze otevřít protokol TCP/IP. Asi nemáte tento protokol nainstalován!\r\n";
  const std::u16string tcpIpDefault =
      u"Můžete buď nevolit síťovou verzi nebo prosím nainstalujte protokol TCP/IP a spusťte instalaci znovu.";
  const std::u16string czechHint = u"Obraťte se na správce sítě: žluťoučký kůň úpěl ďábelské ódy.";
  struct Case {
    const char* what;
    bool failLoad;
    std::set<std::string> hidden;
    std::int32_t startup;
    bool refuse;
    std::u16string hintTcpIp, hintLibrary, message;
  };
  const Case cases[] = {
      {"no library, no hints", true, {}, 0, false, u"", u"", library + libraryDefault},
      {"no library, library hint", true, {}, 0, false, u"", czechHint, library + czechHint},
      {"no library, only the TCP/IP hint", true, {}, 0, false, czechHint, u"", library + libraryDefault},
      {"no socket entry", false, {"socket"}, 0, false, u"", u"Jiná rada", library + u"Jiná rada"},
      {"start-up refused", false, {}, 10092, false, u"x", u"", library + libraryDefault},
      {"no TCP/IP, no hints", false, {}, 0, true, u"", u"", tcpIp + tcpIpDefault},
      {"no TCP/IP, TCP/IP hint", false, {}, 0, true, czechHint, u"nepoužije se", tcpIp + czechHint},
      {"no TCP/IP, a hint of one blank", false, {}, 0, true, u" ", u"", tcpIp + u" "},
      {"network in order", false, {}, 0, false, czechHint, czechHint, u"(nothing raised)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seen = Seen{};
    sockets_.failLoad = c.failLoad;
    sockets_.hidden = c.hidden;
    startupAnswer = c.startup;
    refuseSockets = c.refuse;
    const std::u16string message = Raised(c.hintTcpIp, c.hintLibrary);
    // Byte for byte: two lines, CR LF between them.
    EXPECT_EQ(ToUtf16Bytes(message, false), ToUtf16Bytes(c.message, false)) << ToUtf8(message);
    // OtestujSit leaves the library loaded, whatever it answered.
    EXPECT_EQ(Sockets().library != 0, !c.failLoad);
    // OtestujSit never frees; the release just below does that before the next case.
    EXPECT_EQ(seen.frees, 0);
    UvolniDLL();
  }
  sockets_.failLoad = false;
}

TEST_F(SocketTest, ASecondLoadWithoutReleaseStartsAgain) {
  ASSERT_TRUE(NactiDLL());
  // The first handle is kept so the test can balance the first load itself at the end.
  const platform::ModuleHandle first = Sockets().library;
  ASSERT_TRUE(NactiDLL());
  // Loading again without a release loads and starts a second time instead of reusing the first
  // load.
  EXPECT_EQ(seen.loaded, 2);
  EXPECT_EQ(seen.startups, 2);
  EXPECT_TRUE(TestujTCPIP());
  UvolniDLL();
  // One release, for the last load: the first one is its host's to balance, as here.
  EXPECT_EQ(seen.cleanups, 1);
  EXPECT_EQ(seen.frees, 1);
  // Calling the counting clean-up directly takes back the first live start. Freeing through
  // sockets_ raises frees to 2, matching loaded in TearDown.
  CountingCleanup();
  sockets_.Free(first);
}

}  // namespace
}  // namespace vorta::TestSiteUn
