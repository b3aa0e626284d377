// The database access layer against the real Firebird 3 server that scripts/firebird-test-server.sh
// runs: connections, the errors the server reports (with their mapped codes), a verbose backup read
// line by line, server users, and Czech letters in database and backup paths.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "support/FirebirdServer.h"
#include "vorta/IBX.h"
#include "vorta/Text.h"

namespace vorta::IBX {
namespace {

namespace fs = std::filesystem;
using test::FirebirdServer;

constexpr std::int32_t isc_login = 335544472;
constexpr std::int32_t isc_io_error = 335544344;
constexpr std::int32_t isc_unavailable = 335544375;
constexpr std::int32_t isc_no_dup = 335544349;

class FirebirdTest : public ::testing::Test {
 protected:
  // On Linux the client converts file names through the process's locale: a host that names databases
  // with Czech letters runs with a UTF-8 locale, as this test program does.
  static void SetUpTestSuite() { std::setlocale(LC_CTYPE, "C.UTF-8"); }
  void SetUp() override { VORTA_REQUIRE_FIREBIRD(); }

  static void Login(TStringList& params, const std::u16string& user = FirebirdServer::User(),
                    const std::u16string& password = FirebirdServer::Password()) {
    params.SetValue(u"user_name", user);
    params.SetValue(u"password", password);
  }

  // A new database in the folder, with one table of Czech texts.
  std::u16string CreateDatabase(const std::u16string& name, int rows = 3) {
    TIBDatabase db;
    Login(db.Params());
    db.Params().Add(u"lc_ctype=UTF8");
    db.SetDatabaseName(folder.Remote(name));
    db.CreateDatabase();
    db.ExecuteImmediate(u"create table texty (id integer not null primary key, text varchar(200) character set utf8)");
    if (rows > 0) {
      db.ExecuteImmediate(u"execute block as declare i integer = 0; begin while (i < " + IntToStr(rows) +
                          u") do begin insert into texty values (:i, 'Příliš žluťoučký kůň ' || :i); i = i + 1; "
                          u"end end");
    }
    db.Close();
    return folder.Remote(name);
  }

  template <class Service>
  void Prepare(Service& service) {
    service.ServerName = FirebirdServer::ServerName();
    service.Protocol = TCP;
    Login(service.Params());
  }

  test::DatabaseFolder folder;
};

TEST_F(FirebirdTest, ConnectsReadsTheCharacterSetAndDisconnects) {
  const std::u16string name = CreateDatabase(u"spojeni.fdb");
  TIBDatabase db;
  Login(db.Params());
  db.Params().Add(u"lc_ctype=WIN1250");
  db.SetDatabaseName(name);
  EXPECT_FALSE(db.TestConnected());
  db.Open();
  EXPECT_TRUE(db.Connected());
  EXPECT_TRUE(db.TestConnected());
  EXPECT_EQ(db.QueryString(u"select trim(c.rdb$character_set_name) from mon$attachments a "
                           u"join rdb$character_sets c on c.rdb$character_set_id = a.mon$character_set_id "
                           u"where a.mon$attachment_id = current_connection"),
            u"WIN1250");
  EXPECT_EQ(db.QueryString(u"select text from texty where id = 1"), u"Příliš žluťoučký kůň 1");
  EXPECT_EQ(db.QueryString(u"select text from texty where id = -1"), u"");
  db.Close();
  EXPECT_FALSE(db.Connected());
  EXPECT_FALSE(db.TestConnected());
}

TEST_F(FirebirdTest, ServerErrorsCarryTheirCodes) {
  const std::u16string existing = CreateDatabase(u"chyby.fdb", 0);
  struct Case {
    const char* name;
    std::u16string database;
    std::u16string password;
    std::int32_t code;
  };
  const Case cases[] = {
      {"wrong password", existing, u"spatne-heslo", isc_login},
      {"missing database file", folder.Remote(u"neni.fdb"), FirebirdServer::Password(), isc_io_error},
      // Nothing listens on port 3059: a stopped server, reported as an unavailable database.
      {"stopped server", u"localhost/3059:" + folder.File(u"chyby.fdb"), FirebirdServer::Password(), isc_unavailable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TIBDatabase db;
    Login(db.Params(), FirebirdServer::User(), c.password);
    db.SetDatabaseName(c.database);
    try {
      db.Open();
      ADD_FAILURE() << "opened";
    } catch (const EIBInterBaseError& e) {
      std::string vector;
      for (auto v : e.StatusVector()) vector += std::to_string(v) + " ";
      EXPECT_EQ(e.IBErrorCode(), c.code) << e.what() << " [" << vector << "]";
      EXPECT_FALSE(e.Message().empty());
      ASSERT_GE(e.StatusVector().size(), 2u);
      EXPECT_EQ(e.StatusVector()[0], 1);  // the whole vector as the server sent it
    }
    EXPECT_FALSE(db.Connected());
  }
}

TEST_F(FirebirdTest, UnknownConnectionParametersAreRefusedBeforeConnecting) {
  TIBDatabase db;
  db.Params().Add(u"uzivatel=SYSDBA");
  db.SetDatabaseName(folder.Remote(u"x.fdb"));
  EXPECT_THROW(db.Open(), EIBClientError);
}

std::string RunCommand(const std::string& command, int& lines) {
  lines = 0;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "cannot run " + command;
  char buffer[4096];
  std::string last;
  while (fgets(buffer, sizeof buffer, pipe)) {
    ++lines;
    last = buffer;
  }
  const int rc = pclose(pipe);
  return rc == 0 ? std::string() : "exit " + std::to_string(rc) + ": " + last;
}

TEST_F(FirebirdTest, VerboseBackupReadLineByLineToTheEnd) {
  const std::u16string database = CreateDatabase(u"zaloha.fdb", 50000);
  TIBBackupService backup;
  Prepare(backup);
  backup.DatabaseName = folder.File(u"zaloha.fdb");
  backup.BackupFile.Add(folder.File(u"zaloha.fbk"));
  backup.Verbose = true;
  backup.Attach();
  ASSERT_TRUE(backup.Active());
  backup.ServiceStart();
  int lines = 0, runningWhileReading = backup.IsServiceRunning();
  std::u16string first;
  for (int guard = 0; !backup.Eof() && guard < 100000; ++guard) {
    const std::u16string line = backup.GetNextLine();
    if (backup.Eof()) break;
    if (lines++ == 0) first = line;
    if (lines <= 3) runningWhileReading += backup.IsServiceRunning();
    EXPECT_EQ(line.find(u'\n'), std::u16string::npos);
  }
  EXPECT_GT(runningWhileReading, 0) << "the service runs while its output is read";
  EXPECT_TRUE(backup.GetNextLine().empty());
  EXPECT_NE(first.find(u"gbak"), std::u16string::npos) << ToUtf8(first);
  bool running = true;
  for (int i = 0; i < 50 && running; ++i) {
    running = backup.IsServiceRunning();
  }
  EXPECT_FALSE(running);
  backup.Detach();
  EXPECT_GT(fs::file_size(fs::path(folder.File(u"zaloha.fbk"))), 0u);

  // The same backup with the server's own tool, through the same service manager.
  setenv("ISC_USER", "SYSDBA", 1);
  setenv("ISC_PASSWORD", ToUtf8(FirebirdServer::Password()).c_str(), 1);
  int gbakLines = 0;
  const std::string failure = RunCommand("gbak -b -v -se localhost:service_mgr '" + ToUtf8(folder.File(u"zaloha.fdb")) +
                                             "' '" + ToUtf8(folder.File(u"gbak.fbk")) + "' 2>&1",
                                         gbakLines);
  unsetenv("ISC_PASSWORD");
  ASSERT_EQ(failure, "");
  EXPECT_EQ(lines, gbakLines);
}

TEST_F(FirebirdTest, ServerUsersAddedTwiceAndModified) {
  const std::u16string database = CreateDatabase(u"uzivatele.fdb", 0);
  // A name of its own, so that test programs running side by side do not share the user.
  const std::u16string user = u"VORTA_TEST_" + IntToStr(std::random_device{}() % 1000000000);
  auto run = [&](auto action, const std::u16string& password) {
    TIBSecurityService security;
    Prepare(security);
    security.Attach();
    security.UserName = user;
    security.Password = password;
    action(security);
    security.Detach();
  };
  run([](TIBSecurityService& s) { s.AddUser(); }, u"prvni-heslo");
  try {
    run([](TIBSecurityService& s) { s.AddUser(); }, u"prvni-heslo");
    ADD_FAILURE() << "a user who exists was added again";
  } catch (const EIBInterBaseError& e) {
    EXPECT_EQ(e.IBErrorCode(), isc_no_dup) << e.what();
  }
  run([](TIBSecurityService& s) { s.ModifyUser(); }, u"druhe-heslo");

  TIBDatabase db;
  Login(db.Params(), user, u"druhe-heslo");
  db.SetDatabaseName(database);
  EXPECT_NO_THROW(db.Open());
  db.Close();
  Login(db.Params(), user, u"prvni-heslo");
  EXPECT_THROW(db.Open(), EIBInterBaseError);

  run([](TIBSecurityService& s) { s.DeleteUser(); }, u"");
}

TEST_F(FirebirdTest, CzechLettersInDatabaseAndBackupPaths) {
  fs::create_directory(fs::path(folder.File(u"Účetní data")));
  fs::permissions(fs::path(folder.File(u"Účetní data")), fs::perms::all);
  const std::u16string name = u"Účetní data/žluťoučký kůň.fdb";
  const std::u16string database = CreateDatabase(name);
  TIBDatabase db;
  Login(db.Params());
  db.SetDatabaseName(database);
  db.Open();
  EXPECT_TRUE(db.TestConnected());
  db.Close();

  TIBBackupService backup;
  Prepare(backup);
  backup.DatabaseName = folder.File(name);
  backup.BackupFile.Add(folder.File(u"Účetní data/záloha ěščřžýáíé.fbk"));
  backup.Verbose = true;
  backup.Attach();
  backup.ServiceStart();
  bool namedInOutput = false;
  for (int guard = 0; !backup.Eof() && guard < 100000; ++guard) {
    const std::u16string line = backup.GetNextLine();
    namedInOutput = namedInOutput || line.find(u"žluťoučký kůň.fdb") != std::u16string::npos;
  }
  EXPECT_TRUE(namedInOutput) << "the output names the database with its Czech letters";
  EXPECT_TRUE(fs::exists(fs::path(folder.File(u"Účetní data/záloha ěščřžýáíé.fbk"))));
}

}  // namespace
}  // namespace vorta::IBX
