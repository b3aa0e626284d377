// Off Windows there is no share service and no Windows access control: the routines answer as their
// header says, with the real platform facilities.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "support/ScriptedUserInterface.h"
#include "platform/SocketLibrary.h"
#include "support/TempDir.h"
#include "vorta/SecurityInfoUnit.h"
#include "vorta/SitSdileni.h"
#include "vorta/TestSiteUn.h"

namespace vorta::SitSdileni {
namespace {

TEST(OffWindows, SharingAnswersOneWithTheLibraryBox) {
  test::ScriptedUserInterface ui;
  platform::ScopedOverride<platform::UserInterface> useUi(ui);
  TShortPath unc("zbytek");
  EXPECT_EQ(DejSdiletAdresar("data", "/srv/data", "", TTypSdileni::TTSZapisCteni, unc), 1);
  EXPECT_TRUE(unc.Empty());
  const auto boxes = ui.Calls(test::ScriptedUserInterface::Operation::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            u"Soubor SVRAPI.DLL nenalezen. Asi nemáte nainstalováno\rsdílení souborů po síti. Nainstalujte ho a "
            u"spusťte instalaci znovu.");
  EXPECT_EQ(boxes[0].caption, u"Chyba !");
}

TEST(OffWindows, RemovingAndMappingDoNothing) {
  test::ScriptedUserInterface ui;
  platform::ScopedOverride<platform::UserInterface> useUi(ui);
  EXPECT_NO_THROW(ZrusSdileni("data"));
  for (const std::u16string path : {u"\\\\PC1\\DATA\\a.txt", u"\\\\PC1", u"/srv/data", u""}) {
    EXPECT_EQ(LokalniCesta(path), path);
  }
  EXPECT_TRUE(ui.Calls().empty()) << ui.Transcript();
}

TEST(OffWindows, AccessRightsAnswerFalse) {
  test::TempDir dir;
  EXPECT_FALSE(AddAccessRights(dir.File(u""), u"root", false, 0x1F01FF));
  EXPECT_FALSE(AddAccessRights(u"DATA", u"root", true, 0x1F01FF));
}

// The system's own sockets stand in for wsock32.dll: TCP/IP opens, IPX and NetBIOS do not exist.
TEST(OffWindows, NetworkTestUsesTheSystemsSockets) {
  ASSERT_TRUE(TestSiteUn::NactiDLL());
  EXPECT_TRUE(TestSiteUn::TestujTCPIP());
  EXPECT_FALSE(TestSiteUn::TestujIPX());
  EXPECT_FALSE(TestSiteUn::TestujNetBios());
  TestSiteUn::UvolniDLL();
  EXPECT_NO_THROW(TestSiteUn::OtestujSit(u"", u""));
  TestSiteUn::UvolniDLL();
  EXPECT_FALSE(TestSiteUn::TestujTCPIP());
}

TEST(OffWindows, TheStartUpAnswersAsWindowsSocketsDoes) {
  platform::SocketLibrary& sockets = platform::SocketLibrary::Default();
  const platform::ModuleHandle library = sockets.Load();
  ASSERT_NE(library, 0u);
  const auto startup = reinterpret_cast<TestSiteUn::TFWSAStartup>(sockets.Lookup(library, "WSAStartup"));
  ASSERT_NE(startup, nullptr);
  EXPECT_EQ(sockets.Lookup(library, "gethostbyname"), nullptr);
  struct Case {
    std::uint16_t asked;
    std::int32_t status;
    std::uint16_t version;
  };
  const Case cases[] = {{0x0101, 0, 0x0101}, {0x0002, 0, 0x0002}, {0x0202, 0, 0x0202},
                        {0x0303, 0, 0x0202}, {0x0100, 10092, 0x0100}, {0x0000, 10092, 0x0000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    TestSiteUn::TWSAData data{};
    EXPECT_EQ(startup(c.asked, &data), c.status);
    EXPECT_EQ(data.wVersion, c.version);
    EXPECT_EQ(data.wHighVersion, 0x0202);
  }
  sockets.Free(library);
}

// No access tokens: the root user alone is an administrator; a token handle is this process's
// pseudo handle or nothing.
TEST(OffWindows, OnlyRootIsAnAdministrator) {
  const bool root = ::geteuid() == 0;
  EXPECT_EQ(SecurityInfoUnit::IsAdmin(), root);
  EXPECT_EQ(SecurityInfoUnit::ISHandleAdministrator(~std::uintptr_t{3}), root);
  for (const std::uintptr_t other : {std::uintptr_t{0}, std::uintptr_t{4}, ~std::uintptr_t{4}}) {
    EXPECT_FALSE(SecurityInfoUnit::ISHandleAdministrator(other));
  }
}

// Another user than root, in a child process that gives up root for its effective user.
TEST(OffWindows, AnotherUserIsNoAdministrator) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can become another user";
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    if (::seteuid(65534) != 0) ::_exit(2);  // nobody
    ::_exit(SecurityInfoUnit::IsAdmin() || SecurityInfoUnit::ISHandleAdministrator(~std::uintptr_t{3}) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the user nobody was taken for an administrator; 2: seteuid failed";
}

}  // namespace
}  // namespace vorta::SitSdileni
