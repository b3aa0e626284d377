// The database access layer against a server of the test's own that goes away under it: restarted or
// killed under an open connection, frozen (SIGSTOP) in the middle of a service's output.
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>

#include "platform/Facility.h"
#include "platform/System.h"
#include "support/PrivateFirebirdServer.h"
#include "vorta/IBX.h"
#include "vorta/Text.h"

namespace vorta::IBX {
namespace {

using test::FirebirdServer;
using test::PrivateFirebirdServer;

class PrivateServerTest : public ::testing::Test {
 protected:
  // The client takes the process's locale for file names when it is first loaded: a UTF-8 one, as a
  // host that names databases with Czech letters sets it (the other database tests of this program
  // need it too).
  static void SetUpTestSuite() {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    server = std::make_unique<PrivateFirebirdServer>();
  }
  static void TearDownTestSuite() { server.reset(); }
  void SetUp() override {
    VORTA_REQUIRE_PRIVATE_FIREBIRD(*server);
    if (server->Pid() == 0) server->Start();  // a test that failed half-way left it stopped
  }

  static void Login(TStringList& params) {
    params.SetValue(u"user_name", FirebirdServer::User());
    params.SetValue(u"password", FirebirdServer::Password());
  }

  std::u16string CreateDatabase(const std::u16string& name, const std::u16string& sql = {}) {
    TIBDatabase db;
    Login(db.Params());
    db.SetDatabaseName(server->Remote(folder, name));
    db.CreateDatabase();
    if (!sql.empty()) db.ExecuteImmediate(sql);
    db.Close();
    return server->Remote(folder, name);
  }

  static inline std::unique_ptr<PrivateFirebirdServer> server;
  test::DatabaseFolder folder;
};

// Opening a database as the family does it: "if connected, close, ignoring errors; set the name;
// open". A connection whose server went away must let go of its handle and open anew.
TEST_F(PrivateServerTest, AConnectionWhoseServerWentAwayIsClosedAndOpenedAnew) {
  const std::u16string database = CreateDatabase(u"spojeni.fdb");
  struct Case {
    const char* name;
    void (*breakIt)(PrivateFirebirdServer&);
    bool closeFirst;
  };
  const Case cases[] = {
      {"restarted, closed, opened", [](PrivateFirebirdServer& s) { s.Restart(); }, true},
      {"killed, closed, opened", [](PrivateFirebirdServer& s) { s.Kill(); s.Start(); }, true},
      {"restarted, opened again without a close", [](PrivateFirebirdServer& s) { s.Restart(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TIBDatabase db;
    Login(db.Params());
    db.SetDatabaseName(database);
    db.Open();
    ASSERT_TRUE(db.TestConnected());
    c.breakIt(*server);
    EXPECT_TRUE(db.Connected()) << "the handle is still held";
    EXPECT_FALSE(db.TestConnected());
    if (c.closeFirst) {
      try {
        db.Close();
      } catch (const EIBError&) {
        // the routines ignore it; what matters is that the handle is gone
      }
      EXPECT_FALSE(db.Connected());
      EXPECT_NO_THROW(db.SetDatabaseName(database));
    }
    db.Open();
    EXPECT_TRUE(db.Connected());
    EXPECT_TRUE(db.TestConnected());
    EXPECT_NO_THROW(EXPECT_EQ(db.QueryString(u"select 'živé' from rdb$database"), u"živé"));
    db.Close();
  }
}

// A server that answers nothing (frozen with SIGSTOP) in the middle of a verbose backup: the read
// gives up after AnswerTimeout, the run counts as failed, and the server is usable once it wakes.
// The platform's clock is put forward a minute per reading, so the two-minute limit passes at once.
TEST_F(PrivateServerTest, AFrozenServerEndsTheReadingAfterTheAnswerTimeout) {
  CreateDatabase(u"mnoho.fdb",
                 u"execute block as declare i integer = 0; begin while (i < 300) do begin "
                 u"execute statement 'create table t' || :i || ' (id integer, s varchar(20))'; i = i + 1; end end");
  TIBBackupService backup;
  backup.ServerName = server->ServerName();
  backup.Protocol = TCP;
  Login(backup.Params());
  backup.DatabaseName = folder.File(u"mnoho.fdb");
  backup.BackupFile.Add(folder.File(u"mnoho.fbk"));
  backup.Verbose = true;
  backup.Attach();
  backup.ServiceStart();
  for (int i = 0; i < 20; ++i) ASSERT_FALSE(backup.GetNextLine().empty());

  struct RushingClock final : platform::Clock {
    std::uint32_t ticks = 0;
    std::uint32_t TickCount() override { return ticks += 60000; }
    void Sleep(std::uint32_t) override {}
    platform::LocalTime Now() override { return {2026, 1, 1, 12, 0, 0, 0}; }
  } clock;
  server->Freeze();
  std::u16string failure;
  {
    platform::ScopedOverride<platform::Clock> rushing(clock);
    try {
      for (int guard = 0; !backup.Eof() && guard < 100000; ++guard) backup.GetNextLine();
      ADD_FAILURE() << "the output of a frozen server ended normally";
    } catch (const EIBClientError& e) {
      failure = e.Message();
    }
  }
  EXPECT_NE(failure.find(u"neodpověděl"), std::u16string::npos) << ToUtf8(failure);
  EXPECT_TRUE(backup.Eof());
  EXPECT_FALSE(backup.Active()) << "the handle of the silent connection is given up";
  try {
    backup.IsServiceRunning();
    ADD_FAILURE() << "the verdict of a run that timed out raised nothing";
  } catch (const EIBClientError& e) {
    EXPECT_EQ(e.Message(), failure);
  }
  server->Thaw();

  // The server is itself again: a new service attaches and answers.
  TIBBackupService again;
  again.ServerName = server->ServerName();
  again.Protocol = TCP;
  Login(again.Params());
  again.Attach();
  EXPECT_NO_THROW(again.IsServiceRunning());
}

}  // namespace
}  // namespace vorta::IBX
