// The database access layer against the real Firebird 3 server that scripts/firebird-test-server.sh
// runs: connections, the errors the server reports (with their mapped codes), a verbose backup read
// line by line, server users, and Czech letters in database and backup paths.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
constexpr std::int32_t isc_db_corrupt = 335544335;
constexpr std::int32_t isc_corrupt = 335544404;
constexpr std::int32_t isc_net_read_err = 335544726;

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
  // "while not Eof: GetNextLine" reads each line once: Eof is true as soon as the last one is read.
  for (int guard = 0; !backup.Eof() && guard < 100000; ++guard) {
    const std::u16string line = backup.GetNextLine();
    EXPECT_FALSE(line.empty()) << "after line " << lines;
    if (lines++ == 0) first = line;
    if (lines <= 3) runningWhileReading += backup.IsServiceRunning();
    EXPECT_EQ(line.find(u'\n'), std::u16string::npos);
  }
  EXPECT_GT(runningWhileReading, 0) << "the service runs while its output is read";
  EXPECT_TRUE(backup.Eof());
  EXPECT_TRUE(backup.Completed());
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
  const std::string service = ToUtf8(FirebirdServer::ServerName()) + "service_mgr";
  const std::string failure = RunCommand("gbak -b -v -se " + service + " '" + ToUtf8(folder.File(u"zaloha.fdb")) +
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

// ---- Restore: the output's end, a run's failure, a cut backup ------------------------------------

// A restore as the backup and restore routines run it: verbose, replacing the target.
class RestoreService : public TIBBackupRestoreService {
 public:
  std::u16string BackupPath, DatabasePath;

 protected:
  void SetServiceStartOptions() override {
    SetAction(2);  // isc_action_svc_restore
    ServiceStartAddParam(2);
    ServiceStartAddParam(0x3000, 108);  // replace, create; isc_spb_options
    if (Verbose) ServiceStartAddParam(107);
    ServiceStartAddParam(BackupPath, 5);     // isc_spb_bkp_file
    ServiceStartAddParam(DatabasePath, 106);  // isc_spb_dbname
  }
};

class RestoreTest : public FirebirdTest {
 protected:
  // A backup of a database of many rows, made through the service.
  std::u16string MakeBackup() {
    CreateDatabase(u"zdroj.fdb", 20000);
    TIBBackupService backup;
    Prepare(backup);
    backup.DatabaseName = folder.File(u"zdroj.fdb");
    backup.BackupFile.Add(folder.File(u"zdroj.fbk"));
    backup.Attach();
    backup.ServiceStart();
    while (backup.IsServiceRunning()) {
    }
    return folder.File(u"zdroj.fbk");
  }

  struct Run {
    int lines = 0;
    int emptyLines = 0;
    bool completed = false;
    std::int32_t readError = 0;  // the code of an error raised while reading, or 0
  };

  // "while not Eof: GetNextLine", as the restore routines read.
  Run Restore(RestoreService& restore, const std::u16string& backupPath, const std::u16string& target) {
    restore.BackupPath = backupPath;
    restore.DatabasePath = folder.File(target);
    restore.Verbose = true;
    if (!restore.Active()) restore.Attach();
    restore.ServiceStart();
    Run run;
    try {
      for (int guard = 0; !restore.Eof() && guard < 100000; ++guard) {
        run.emptyLines += restore.GetNextLine().empty() ? 1 : 0;
        ++run.lines;
      }
    } catch (const EIBError& e) {
      run.readError = e.IBErrorCode();
    }
    EXPECT_TRUE(restore.Eof());
    run.completed = restore.Completed();
    return run;
  }

  // The lines the server's own tool writes for the same restore.
  int GbakRestoreLines(const std::u16string& backupPath, const std::u16string& target) {
    setenv("ISC_USER", "SYSDBA", 1);
    setenv("ISC_PASSWORD", ToUtf8(FirebirdServer::Password()).c_str(), 1);
    int lines = 0;
    const std::string service = ToUtf8(FirebirdServer::ServerName()) + "service_mgr";
    const std::string failure = RunCommand("gbak -c -v -rep -se " + service + " '" + ToUtf8(backupPath) + "' '" +
                                               ToUtf8(folder.File(target)) + "' 2>&1",
                                           lines);
    unsetenv("ISC_PASSWORD");
    EXPECT_EQ(failure, "");
    return lines;
  }
};

TEST_F(RestoreTest, EveryLineIsReadOnceAndACompleteRunSaysSo) {
  const std::u16string backup = MakeBackup();
  RestoreService restore;
  Prepare(restore);
  const Run run = Restore(restore, backup, u"obnova.fdb");
  EXPECT_EQ(run.readError, 0);
  EXPECT_EQ(run.emptyLines, 0) << "no read after the last line";
  EXPECT_EQ(run.lines, GbakRestoreLines(backup, u"gbak.fdb"));
  EXPECT_TRUE(run.completed);
  EXPECT_FALSE(restore.IsServiceRunning());
  EXPECT_TRUE(restore.GetNextLine().empty());
}

// A run that writes nothing (a sweep) reads nothing: Eof asks the server before the first read.
TEST_F(RestoreTest, ARunWithoutOutputReadsNothing) {
  TIBValidationService validation;
  Prepare(validation);
  CreateDatabase(u"kontrola.fdb", 10);
  validation.DatabaseName = folder.File(u"kontrola.fdb");
  validation.Options = TValidateOptions{SweepDB};
  validation.Attach();
  validation.ServiceStart();
  int reads = 0;
  for (int guard = 0; !validation.Eof() && guard < 1000; ++guard) {
    validation.GetNextLine();
    ++reads;
  }
  EXPECT_EQ(reads, 0);
  EXPECT_FALSE(validation.Completed());
}

// The server writes no error about a cut backup file: the output stops (now and then the server ends
// the service's connection instead), and only the missing closing line tells the run from a complete
// one.
TEST_F(RestoreTest, ACutBackupEndsWithoutTheClosingLine) {
  const std::u16string backup = MakeBackup();
  const std::string bytes = folder.Dir().Read(u"zdroj.fbk");
  ASSERT_GT(bytes.size(), 100000u);
  const std::u16string cut = folder.Dir().Write(u"useknuta.fbk", bytes.substr(0, bytes.size() / 2));
  fs::permissions(fs::path(cut), fs::perms::all);
  RestoreService restore;
  Prepare(restore);
  const Run run = Restore(restore, cut, u"useknuta.fdb");
  EXPECT_GT(run.lines, 0);
  EXPECT_FALSE(run.completed);
  if (run.readError == 0) {
    EXPECT_FALSE(restore.IsServiceRunning());
  } else {
    EXPECT_EQ(run.readError, isc_net_read_err) << "no error but a lost connection";
    try {
      restore.Detach();
    } catch (const EIBError&) {
      // the connection is gone; the object is detached all the same
    }
    EXPECT_FALSE(restore.Active());
  }

  // The same object, restarted with the whole backup, completes: the start resets what a run says.
  const Run whole = Restore(restore, backup, u"cela.fdb");
  EXPECT_TRUE(whole.completed);
}

// The server hands a run's error out once; the service keeps it for the question asked afterwards.
TEST_F(RestoreTest, ARunsFailureIsRaisedAgainByTheVerdict) {
  const std::u16string backup = MakeBackup();
  std::string bytes = folder.Dir().Read(u"zdroj.fbk");
  std::mt19937 random(13);
  for (std::size_t i = bytes.size() * 2 / 5; i < bytes.size() * 2 / 5 + 2000; ++i) bytes[i] = static_cast<char>(random());
  const std::u16string damaged = folder.Dir().Write(u"poskozena.fbk", bytes);
  fs::permissions(fs::path(damaged), fs::perms::all);
  RestoreService restore;
  Prepare(restore);
  const Run run = Restore(restore, damaged, u"poskozena.fdb");
  ASSERT_NE(run.readError, 0) << "the damage is met while reading";
  EXPECT_FALSE(run.completed);
  for (int ask = 0; ask < 2; ++ask) {
    SCOPED_TRACE(ask);
    try {
      restore.IsServiceRunning();
      ADD_FAILURE() << "the verdict after a failed run raised nothing";
    } catch (const EIBInterBaseError& e) {
      EXPECT_EQ(e.IBErrorCode(), run.readError);
      EXPECT_FALSE(e.Message().empty());
    }
  }
  // A new run starts clean. (The failed run may still be winding down on the server, whose service
  // connection is busy until it ends: the next run attaches anew.)
  restore.Detach();
  const Run whole = Restore(restore, backup, u"cela.fdb");
  EXPECT_EQ(whole.readError, 0);
  EXPECT_NO_THROW(EXPECT_FALSE(restore.IsServiceRunning()));
}

// ---- Damaged and foreign files ---------------------------------------------------------------------

TEST_F(FirebirdTest, DamagedAndForeignFilesGiveTheDamagedDatabaseCodes) {
  CreateDatabase(u"vzor.fdb", 2000);
  const std::string good = folder.Dir().Read(u"vzor.fdb");
  constexpr std::size_t kPage = 8192;  // the server's default page size, as the database was created
  ASSERT_GT(good.size(), 20 * kPage);
  std::mt19937 random(6);
  auto noise = [&](std::size_t count) {
    std::string bytes(count, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    return bytes;
  };
  auto overwrite = [&](std::size_t at, const std::string& bytes) { return good.substr(0, at) + bytes + good.substr(at + bytes.size()); };
  std::string longText;
  while (longText.size() < 3 * kPage) longText += "Toto je textový soubor, žádná databáze.\r\n";
  // Where the server's answer depends on what the noise happens to look like (a bad record, a page
  // that looks encrypted, a page of the wrong type), either damaged-database code will do.
  constexpr std::int32_t kEither = 0;
  struct Case {
    const char* name;
    std::string bytes;
    std::int32_t code;  // what callers see
  };
  const Case cases[] = {
      {"short text file", "Toto je text.\r\n", isc_corrupt},  // the server: 335544344, reading "read"
      {"long text file", longText, isc_db_corrupt},            // 335544323, not a valid database
      {"zeroed header", overwrite(0, std::string(kPage, '\0')), isc_db_corrupt},
      {"random bytes", noise(good.size()), isc_db_corrupt},
      {"header of another structure", overwrite(18, std::string("\x07\x00", 2)), isc_db_corrupt},  // 335544379
      {"cut database", good.substr(0, 12 * kPage), isc_corrupt},
      {"zeroed system page", overwrite(5 * kPage, std::string(kPage, '\0')), isc_db_corrupt},  // wrong page type
      {"garbage in a system page's records", overwrite(5 * kPage + 40, noise(kPage - 100)), kEither},
      {"garbage over a system page", overwrite(3 * kPage, noise(kPage)), kEither},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string name = u"vadna" + IntToStr(n++) + u".fdb";
    fs::permissions(fs::path(folder.Dir().Write(name, c.bytes)), fs::perms::all);
    TIBDatabase db;
    Login(db.Params());
    db.SetDatabaseName(folder.Remote(name));
    try {
      db.Open();
      db.QueryString(u"select cast(sum(char_length(text)) as varchar(20)) from texty");
      ADD_FAILURE() << "opened and read";
    } catch (const EIBInterBaseError& e) {
      if (c.code == kEither) {
        EXPECT_TRUE(e.IBErrorCode() == isc_db_corrupt || e.IBErrorCode() == isc_corrupt) << e.IBErrorCode() << " " << e.what();
      } else {
        EXPECT_EQ(e.IBErrorCode(), c.code) << e.what();
      }
      ASSERT_GE(e.StatusVector().size(), 2u);
      EXPECT_EQ(e.StatusVector()[0], 1);  // the vector keeps what the server sent
    }
  }

  // A missing file is not a damaged one.
  TIBDatabase db;
  Login(db.Params());
  db.SetDatabaseName(folder.Remote(u"chybi.fdb"));
  try {
    db.Open();
    ADD_FAILURE() << "opened a missing file";
  } catch (const EIBInterBaseError& e) {
    EXPECT_EQ(e.IBErrorCode(), isc_io_error) << e.what();
  }
}

// ---- The connection's character set --------------------------------------------------------------

TEST_F(FirebirdTest, StatementsAndResultsUseTheConnectionsCharacterSet) {
  const std::u16string database = CreateDatabase(u"znaky.fdb", 0);
  {
    TIBDatabase db;
    Login(db.Params());
    db.Params().Add(u"lc_ctype=UTF8");
    db.SetDatabaseName(database);
    db.Open();
    db.ExecuteImmediate(u"create table t1250 (id integer, text varchar(100) character set win1250)");
  }
  const std::u16string czech = u"Příliš žluťoučký kůň úpěl ďábelské ódy";
  // "Ĺ™" is C5 99 in Windows-1250: valid UTF-8 (for "ř"), so guessing the encoding reads it wrong.
  const std::u16string utf8Lookalike = u"Ĺ™ and ĂŠ";
  struct Case {
    const char* name;
    const char16_t* writeSet;
    const char16_t* readSet;
    const char16_t* table;
    std::u16string text;
  };
  const Case cases[] = {
      {"win1250 into utf8 column, read as utf8", u"WIN1250", u"UTF8", u"texty", czech},
      {"win1250 into win1250 column, read as win1250", u"WIN1250", u"WIN1250", u"t1250", czech},
      {"utf8 into win1250 column, read as win1250", u"UTF8", u"WIN1250", u"t1250", czech},
      {"win1250 lookalike, read as win1250", u"WIN1250", u"WIN1250", u"texty", utf8Lookalike},
      {"win1250 lookalike, read as utf8", u"WIN1250", u"UTF8", u"t1250", utf8Lookalike},
  };
  int id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++id;
    {
      TIBDatabase db;
      Login(db.Params());
      db.Params().Add(u"lc_ctype=" + std::u16string(c.writeSet));
      db.SetDatabaseName(database);
      db.Open();
      db.ExecuteImmediate(u"insert into " + std::u16string(c.table) + u" (id, text) values (" + IntToStr(id) +
                          u", '" + c.text + u"')");
    }
    TIBDatabase db;
    Login(db.Params());
    db.Params().Add(u"lc_ctype=" + std::u16string(c.readSet));
    db.SetDatabaseName(database);
    db.Open();
    EXPECT_EQ(ToUtf8(db.QueryString(u"select text from " + std::u16string(c.table) + u" where id = " + IntToStr(id))),
              ToUtf8(c.text));
    // The server's own measure: as many characters as written, not the bytes of another encoding.
    EXPECT_EQ(db.QueryString(u"select cast(char_length(text) as varchar(10)) from " + std::u16string(c.table) +
                             u" where id = " + IntToStr(id)),
              IntToStr(static_cast<std::int64_t>(c.text.size())));
  }

  TIBDatabase db;
  Login(db.Params());
  db.Params().Add(u"lc_ctype=KOI8R");
  db.SetDatabaseName(database);
  EXPECT_THROW(db.Open(), EIBClientError);
  EXPECT_FALSE(db.Connected());
}

// ---- Server users ------------------------------------------------------------------------------------

TEST_F(FirebirdTest, EmptyUserNamesAndPasswordsAreRefusedBeforeTheServerIsAsked) {
  const std::u16string database = CreateDatabase(u"prazdni.fdb", 0);
  const std::u16string user = u"VORTA_TEST_" + IntToStr(std::random_device{}() % 1000000000);
  auto run = [&](TSecurityAction action, const std::u16string& name, const std::u16string& password) {
    TIBSecurityService security;
    Prepare(security);
    security.Attach();
    security.UserName = name;
    security.Password = password;
    switch (action) {
      case ActionAddUser: security.AddUser(); break;
      case ActionModifyUser: security.ModifyUser(); break;
      default: security.DeleteUser(); break;
    }
    const bool running = security.IsServiceRunning();  // the verdict of the run
    security.Detach();
    return running;
  };
  auto logsIn = [&](const std::u16string& password) {
    TIBDatabase db;
    Login(db.Params(), user, password);
    db.SetDatabaseName(database);
    try {
      db.Open();
      return true;
    } catch (const EIBInterBaseError& e) {
      EXPECT_EQ(e.IBErrorCode(), isc_login) << e.what();
      return false;
    }
  };
  struct Case {
    const char* name;
    TSecurityAction action;
    std::u16string userName, password;
  };
  const Case refused[] = {
      {"add without a name", ActionAddUser, u"", u"heslo"},
      {"add with a blank name", ActionAddUser, u"  ", u"heslo"},
      {"add without a password", ActionAddUser, user, u""},
      {"modify without a password", ActionModifyUser, user, u""},
      {"modify without a name", ActionModifyUser, u"", u"heslo"},
      {"delete without a name", ActionDeleteUser, u"", u""},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(run(c.action, c.userName, c.password), EIBClientError);
  }
  EXPECT_FALSE(logsIn(u"")) << "no user without a password was made";

  run(ActionAddUser, user, u"prvni-heslo");
  EXPECT_THROW(run(ActionModifyUser, user, u""), EIBClientError);
  EXPECT_TRUE(logsIn(u"prvni-heslo")) << "the refused change changed nothing";
  run(ActionDeleteUser, user, u"");
  EXPECT_FALSE(logsIn(u"prvni-heslo"));
}

// ---- The login and attach events -----------------------------------------------------------------

TEST_F(FirebirdTest, TheLoginEventGivesTheLoginAndTheAttachEventFollows) {
  TIBControlService service;
  service.ServerName = FirebirdServer::ServerName();
  service.Protocol = TCP;
  Login(service.Params(), FirebirdServer::User(), u"spatne-heslo");
  int logins = 0, attaches = 0;
  std::u16string offeredUser;
  service.OnLogin = [&](TIBCustomService& sender, TStringList& login) {
    EXPECT_EQ(&sender, &service);
    ++logins;
    offeredUser = login.Values(u"user_name");
    login.SetValue(u"password", FirebirdServer::Password());
  };
  service.OnAttach = [&](TIBCustomService& sender) {
    EXPECT_EQ(&sender, &service);
    EXPECT_TRUE(sender.Active());
    ++attaches;
  };

  // Without LoginPrompt the event is not asked: the wrong password is sent and refused.
  try {
    service.Attach();
    ADD_FAILURE() << "attached with a wrong password";
  } catch (const EIBInterBaseError& e) {
    EXPECT_EQ(e.IBErrorCode(), isc_login);
  }
  EXPECT_EQ(logins, 0);
  EXPECT_EQ(attaches, 0) << "no attach event for a failed attach";

  service.LoginPrompt = true;
  service.Attach();
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(offeredUser, FirebirdServer::User());
  EXPECT_EQ(attaches, 1);
  service.Detach();

  // Cleared slots: nothing is called, the login of Params is sent.
  service.OnLogin = nullptr;
  service.OnAttach = nullptr;
  service.Attach();
  EXPECT_TRUE(service.Active());
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(attaches, 1);
}

}  // namespace
}  // namespace vorta::IBX
