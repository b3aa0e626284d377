// The check, repair and sweep of a database and the server users against the real Firebird 3 server:
// a healthy database and one damaged on purpose (on a private server, stopped while its file is
// changed), a start the server rejects, the sweep moving the oldest interesting transaction, a user
// added and a user's password changed, and the login question before anything else.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "dbaccess/ServiceLogin.h"
#include "dbaccess/posix/ServerDatabases.h"
#include "support/FirebirdServer.h"
#include "support/PrivateFirebirdServer.h"
#include "support/ScriptedUserInterface.h"
#include "vorta/SpecDBFunc.h"
#include "vorta/Text.h"

namespace vorta::SpecDBFunc {
namespace {

using test::FirebirdServer;

constexpr std::int32_t isc_login = 335544472;

TStringList SomeLines() {
  TStringList lines;
  lines.Add(u"první řádek");
  lines.Add(u"name=value");
  lines.Add(u"", 42);
  return lines;
}

void ExpectSameLines(const TStringList& actual, const TStringList& expected) {
  ASSERT_EQ(actual.Count(), expected.Count());
  for (int i = 0; i < expected.Count(); ++i) {
    EXPECT_EQ(actual[i], expected[i]) << i;
    EXPECT_EQ(actual.Objects(i), expected.Objects(i)) << i;
  }
}

bool CanLogIn(const std::u16string& remote, const std::u16string& user, const std::u16string& password,
              std::int32_t* refusal = nullptr) {
  IBX::TIBDatabase db;
  db.Params().Add(u"user_name=" + user);
  db.Params().Add(u"password=" + password);
  db.SetDatabaseName(remote);
  try {
    db.Open();
    db.Close();
    return true;
  } catch (const IBX::EIBError& e) {
    if (refusal) *refusal = e.IBErrorCode();
    return false;
  }
}

// The test's own server users, removed afterwards.
class ServerUsers {
 public:
  explicit ServerUsers(std::u16string serverName) : serverName_(std::move(serverName)) {}
  ~ServerUsers() {
    for (const std::u16string& name : names_) {
      try {
        IBX::TIBSecurityService service;
        service.ServerName = serverName_;
        service.Protocol = TCP;
        service.Params().Add(u"user_name=" + FirebirdServer::User());
        service.Params().Add(u"password=" + FirebirdServer::Password());
        service.Attach();
        service.UserName = name;
        service.DeleteUser();
        while (!service.Eof()) service.GetNextLine();
      } catch (const std::exception&) {
      }
    }
  }
  std::u16string New(const std::u16string& stem) {
    names_.push_back(stem + u"_" + IntToStr(static_cast<int>(getpid())) + u"_" + IntToStr(static_cast<int>(names_.size())));
    return names_.back();
  }

 private:
  std::u16string serverName_;
  std::vector<std::u16string> names_;
};

class MaintenanceServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { std::setlocale(LC_CTYPE, "C.UTF-8"); }
  void SetUp() override {
    VORTA_REQUIRE_FIREBIRD();
    ServerLoginUser() = FirebirdServer::User();
    ServerLoginPassword() = FirebirdServer::Password();
  }
  void TearDown() override {
    ResetServerLogin();
    ui.VerifyScriptUsed();
  }

  std::u16string Server() const { return FirebirdServer::ServerName(); }

  test::DatabaseFolder folder;
  test::ScriptedUserInterface ui;
  platform::ScopedOverride<platform::UserInterface> useUi{ui};
};

// The check makes the server check (it reports the damaged record) and change nothing; the repair and
// the check start on a healthy and on a damaged database and leave the caller's list as it was. The
// damage is written into the file of a private server while that server is stopped.
TEST_F(MaintenanceServer, TheCheckFindsDamageAndChangesNothingTheRepairStarts) {
  test::PrivateFirebirdServer server;
  VORTA_REQUIRE_PRIVATE_FIREBIRD(server);
  const std::u16string healthy = folder.File(u"zdravá.fdb");
  const std::u16string damaged = folder.File(u"poškozená.fdb");
  for (const std::u16string& path : {healthy, damaged}) test::CreateSmallDatabase(server.ServerName() + path, 200);
  const test::RecordPages pages = test::LocateTableT(server.ServerName() + damaged);
  server.Stop();
  test::DamageFirstRecord(damaged, pages);
  server.Start();

  struct Case {
    const char* name;
    std::u16string path;
    bool damaged;
  };
  for (const Case& c : {Case{"healthy", healthy, false}, Case{"damaged", damaged, true}}) {
    SCOPED_TRACE(c.name);
    const std::string before = test::ContentPages(c.path, pages.pageSize);
    auto expectUnchanged = [&](const char* after) {
      ASSERT_TRUE(test::WaitUntilClosed(c.path)) << after;
      EXPECT_TRUE(test::ContentPages(c.path, pages.pageSize) == before) << after << " changed the content";
    };
    // what the check's options make the server do, read to its end
    const std::u16string report = test::CheckReport(server.ServerName(), c.path, CheckDBOptions());
    EXPECT_EQ(report.find(u"validation errors") != std::u16string::npos, c.damaged) << ToUtf8(report);
    expectUnchanged("the server's check");

    // The routines. Firebird 3 runs the check before it answers the start and reports what it found
    // as the start's failure: for the damaged database a plain error with the server's summary.
    TStringList lines = SomeLines();
    try {
      CheckDBValidation(c.path, server.ServerName(), TCP, lines);
      EXPECT_FALSE(c.damaged) << "the damage went unreported";
    } catch (const IBX::EIBError& e) {
      ADD_FAILURE() << "the server's error came through with its code: " << e.what();
    } catch (const Exception& e) {
      EXPECT_TRUE(c.damaged) << e.what();
      EXPECT_NE(e.Message().find(u"validation errors"), std::u16string::npos) << e.what();
    }
    ExpectSameLines(lines, SomeLines());
    expectUnchanged("CheckDBValidation");

    try {
      CorrectDBValidation(c.path, server.ServerName(), TCP, lines);
    } catch (const IBX::EIBError& e) {
      ADD_FAILURE() << "the server's error came through with its code: " << e.what();
    } catch (const Exception& e) {
      EXPECT_TRUE(c.damaged) << "a healthy database needs no repair: " << e.what();
    }
    ExpectSameLines(lines, SomeLines());
    ASSERT_TRUE(test::WaitUntilClosed(c.path));
  }
  EXPECT_TRUE(ui.Calls().empty()) << ui.Transcript();
}

// A start the server rejects is a plain error with the server's message and no code; the list stays.
// Names the server cannot use: a missing file, an empty name, a relative one, one in a missing folder,
// one with Czech letters or "=". A server name that does not resolve fails the attach: that error
// reaches the caller unchanged.
TEST_F(MaintenanceServer, ARejectedStartIsAPlainErrorWithTheServersMessage) {
  using Routine = std::function<void(const std::u16string& server, const std::u16string& database, TStringList&)>;
  const std::pair<const char*, Routine> routines[] = {
      {"CheckDBValidation",
       [](const std::u16string& s, const std::u16string& d, TStringList& l) { CheckDBValidation(d, s, TCP, l); }},
      {"CorrectDBValidation",
       [](const std::u16string& s, const std::u16string& d, TStringList& l) { CorrectDBValidation(d, s, TCP, l); }},
      {"MakeSweep", [](const std::u16string& s, const std::u16string& d, TStringList&) { MakeSweep(s, d, TCP); }},
  };
  const std::u16string names[] = {folder.File(u"chybí.fdb"), u"", u"relativní.fdb", folder.File(u"nikde/x.fdb"),
                                  folder.File(u"žluťoučký kůň.fdb"), folder.File(u"a=b.fdb")};
  for (const std::u16string& missing : names) {
    SCOPED_TRACE(ToUtf8(missing));
    // what the server says to the start of the same task
    std::u16string serverMessage;
    {
      IBX::TIBValidationService direct;
      direct.ServerName = Server();
      direct.Protocol = TCP;
      direct.Params().Add(u"user_name=" + FirebirdServer::User());
      direct.Params().Add(u"password=" + FirebirdServer::Password());
      direct.DatabaseName = missing;
      direct.Options = CheckDBOptions();
      direct.Attach();
      try {
        direct.ServiceStart();
      } catch (const IBX::EIBError& e) {
        serverMessage = e.Message();
      }
    }
    ASSERT_FALSE(serverMessage.empty()) << "the server accepted the start";
    for (const auto& [name, routine] : routines) {
      SCOPED_TRACE(name);
      TStringList lines = SomeLines();
      try {
        routine(Server(), missing, lines);
        ADD_FAILURE() << "no exception";
      } catch (const IBX::EIBError& e) {
        ADD_FAILURE() << "the server's error came through with its code " << e.IBErrorCode();
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), serverMessage);
      }
      ExpectSameLines(lines, SomeLines());
    }
  }
  for (const auto& [name, routine] : routines) {
    SCOPED_TRACE(name);
    TStringList lines = SomeLines();
    EXPECT_THROW(routine(u"neexistujici-server.invalid:", folder.File(u"x.fdb"), lines), IBX::EIBError);
  }
  EXPECT_THROW(AddServerUser(TCP, u"neexistujici-server.invalid:", u"NIKDO", u"heslo", u"", u"", u""), IBX::EIBError);
  EXPECT_TRUE(ui.Calls().empty()) << ui.Transcript();
}

// MakeSweep returns once the server accepted the start; the sweep then moves the oldest interesting
// transaction past a dead one.
TEST_F(MaintenanceServer, TheSweepMovesTheOldestInterestingTransaction) {
  const std::u16string path = folder.File(u"zametání.fdb");
  const std::u16string remote = Server() + path;
  test::CreateSmallDatabase(remote);
  test::LeaveDeadTransaction(remote);
  const std::int64_t oldest = test::HeaderNumber(Server(), path, u"Oldest transaction");
  const std::int64_t next = test::HeaderNumber(Server(), path, u"Next transaction");
  ASSERT_LT(oldest + 1, next) << "the dead transaction holds the oldest interesting one back";

  MakeSweep(Server(), path, TCP);
  ASSERT_TRUE(test::WaitUntilNoOtherAttachment(remote));
  EXPECT_GT(test::HeaderNumber(Server(), path, u"Oldest transaction"), oldest);
  EXPECT_TRUE(ui.Calls().empty()) << ui.Transcript();
}

// A new name is created with its password; an existing name gets the new password (the old one is
// refused from then on). The descriptive texts are not needed.
TEST_F(MaintenanceServer, AddServerUserCreatesAUserOrSetsTheExistingUsersPassword) {
  const std::u16string remote = Server() + folder.File(u"uživatelé.fdb");
  test::CreateSmallDatabase(remote, 1);
  ServerUsers users(Server());
  const std::u16string name = users.New(u"VORTA_TEST");

  std::int32_t refusal = 0;
  ASSERT_FALSE(CanLogIn(remote, name, u"první-heslo", &refusal));
  EXPECT_EQ(refusal, isc_login);
  AddServerUser(TCP, Server(), name, u"první-heslo", u"Uživatel", u"programu", u"Olm");
  EXPECT_TRUE(CanLogIn(remote, name, u"první-heslo")) << "the new user logs in";

  AddServerUser(TCP, Server(), name, u"druhé heslo", u"", u"", u"");
  refusal = 0;
  EXPECT_FALSE(CanLogIn(remote, name, u"první-heslo", &refusal)) << "the old password is refused";
  EXPECT_EQ(refusal, isc_login);
  EXPECT_TRUE(CanLogIn(remote, name, u"druhé heslo")) << "the new password is accepted";
  EXPECT_TRUE(ui.Calls().empty()) << ui.Transcript();

  // any other failure reaches the caller: an empty password is refused before anything is sent
  EXPECT_THROW(AddServerUser(TCP, Server(), name, u"", u"", u"", u""), IBX::EIBClientError);
  EXPECT_TRUE(CanLogIn(remote, name, u"druhé heslo"));
}

// With a remembered login that the server refuses, every routine asks before doing anything; No
// raises the server's refusal. After a login through the dialog, the next call asks nothing.
TEST_F(MaintenanceServer, ARefusedRememberedLoginAsksFirst) {
  const std::u16string path = folder.File(u"přihlášení.fdb");
  test::CreateSmallDatabase(Server() + path, 1);
  ServerUsers users(Server());
  const std::u16string name = users.New(u"VORTA_LOGIN");
  using Routine = std::function<void()>;
  TStringList lines;
  const std::pair<const char*, Routine> routines[] = {
      {"CheckDBValidation", [&] { CheckDBValidation(path, Server(), TCP, lines); }},
      {"CorrectDBValidation", [&] { CorrectDBValidation(path, Server(), TCP, lines); }},
      {"MakeSweep", [&] { MakeSweep(Server(), path, TCP); }},
      {"AddServerUser", [&] { AddServerUser(TCP, Server(), name, u"heslo", u"", u"", u""); }},
  };
  for (const auto& [routineName, routine] : routines) {
    SCOPED_TRACE(routineName);
    ServerLoginPassword() = u"špatné heslo";
    test::ScriptedUserInterface local;
    platform::ScopedOverride<platform::UserInterface> use(local);
    local.AnswerMessageBox(platform::mb::IdNo);
    try {
      routine();
      ADD_FAILURE() << "no exception";
    } catch (const IBX::EIBError& e) {
      EXPECT_EQ(e.IBErrorCode(), isc_login);
    }
    ASSERT_EQ(local.Calls().size(), 1u) << local.Transcript();
    EXPECT_EQ(local.Calls()[0].caption, u"Chyba");

    local.AnswerMessageBox(platform::mb::IdYes)
        .AnswerForm(platform::ModalResult::Ok,
                    {{u"NameEdit", FirebirdServer::User()}, {u"PasswordEdit", FirebirdServer::Password()}});
    EXPECT_NO_THROW(routine());
    EXPECT_TRUE(ServerLoginPassword() == FirebirdServer::Password()) << "the login is remembered";
    const std::size_t shown = local.Calls().size();
    EXPECT_NO_THROW(routine());
    EXPECT_EQ(local.Calls().size(), shown) << "the next call asks nothing";
    local.VerifyScriptUsed();
  }
  test::WaitUntilNoOtherAttachment(Server() + path);
}

}  // namespace
}  // namespace vorta::SpecDBFunc
