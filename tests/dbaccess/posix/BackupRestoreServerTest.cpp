// Backup and restore against the real Firebird 3 server: the four routines on Czech data and a Czech
// path, the login question, a failed restore over an existing database, failed backups over an
// existing file, a restore over a database in use, a cancel, and a server that dies in the middle of a
// run (on a private server of the test's own).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dbaccess/ServiceLogin.h"
#include "support/FirebirdServer.h"
#include "support/PrivateFirebirdServer.h"
#include "support/ScriptedUserInterface.h"
#include "support/TextDatabase.h"
#include "vorta/SpecDBFunc.h"
#include "vorta/Text.h"

namespace vorta::SpecDBFunc {
namespace {

namespace fs = std::filesystem;
using test::FirebirdServer;
using Report = std::pair<std::int32_t, std::u16string>;

// Compared with IBErrorCode of the exception raised when the login question is declined.
constexpr std::int32_t isc_login = 335544472;

// On POSIX a path built from a std::string takes the bytes as they are, so the Czech names reach
// the disk in UTF-8.
fs::path Path(const std::u16string& name) { return fs::path(ToUtf8(name)); }

using test::WorkFilesIn;

void Login(IBX::TIBDatabase& db) { test::LoginInUtf8(db); }
void CreateDatabase(const std::u16string& remote, int rows) { test::CreateTextDatabase(remote, rows); }
std::u16string Contents(const std::u16string& remote) { return test::TextDatabaseContents(remote); }

// Reads the whole file as raw bytes; for a missing file the stream fails and the result is an
// empty string.
std::string FileText(const std::u16string& path) {
  std::ifstream in(Path(path), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class BackupRestoreServer : public ::testing::Test {
 protected:
  // The locale is process-wide, so it is set once for the suite, before any test runs.
  static void SetUpTestSuite() { std::setlocale(LC_CTYPE, "C.UTF-8"); }
  void SetUp() override {
    VORTA_REQUIRE_FIREBIRD();
    ResetServerLogin();
  }
  void TearDown() override { ResetServerLogin(); }

  std::u16string Server() const { return FirebirdServer::ServerName(); }
  // The server prefix joined to a local path gives the remote name the server opens, as used by
  // CreateDatabase and Contents.
  std::u16string Remote(const std::u16string& path) const { return Server() + path; }

  test::DatabaseFolder folder;
  test::ScriptedUserInterface ui;
  platform::ScopedOverride<platform::UserInterface> useUi{ui};
  // Collects the (percentage, text) pairs passed to the progress callbacks of the current case.
  std::vector<Report> reports;
};

TEST_F(BackupRestoreServer, EachRoutineBacksUpAndRestoresCzechDataOnACzechPath) {
  const std::u16string source = folder.File(u"účetnictví žluťoučké.fdb");
  CreateDatabase(Remote(source), 500);
  const std::u16string expected = Contents(Remote(source));
  ASSERT_EQ(expected, u"500|Příliš žluťoučký kůň úpěl ďábelské ódy 499");

  const std::u16string user = FirebirdServer::User();
  const std::u16string password = FirebirdServer::Password();
  struct Case {
    const char* name;
    bool newBackup;
    bool newRestore;
    bool skipValidity;
  };
  // The four cases use each backup routine and each restore routine; the last two also pair an old
  // routine with a New one and skip the validity checks.
  const Case cases[] = {{"old backup, old restore", false, false, false},
                        {"New backup, New restore", true, true, false},
                        {"old backup, New restore without validity checks", false, true, true},
                        {"New backup, old restore without validity checks", true, false, true}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pre-increment numbers each case's files, so no case restores from a backup or over a
    // database left by an earlier case; the first case writes "záloha č. 1.fbk".
    const std::u16string backup = folder.File(u"záloha č. " + IntToStr(++n) + u".fbk");
    const std::u16string restored = folder.File(u"obnovená č. " + IntToStr(n) + u".fdb");
    reports.clear();
    std::int32_t count = 0;
    if (c.newBackup) {
      // The New routine's callback returns true to go on, and count receives the number of lines
      // the server reported.
      EXPECT_TRUE(CreateBackupDBNew(Server(), source, backup, user, password, u"", TCP,
                                    [&](std::int32_t p, const std::u16string& t) {
                                      reports.emplace_back(p, t);
                                      return true;
                                    },
                                    count));
      EXPECT_GT(count, 20) << "the lines read are written back";
    } else {
      // The old routine returns nothing and shows any failure through the user interface, so an
      // empty call list is its only sign of success.
      CreateBackupDB(Server(), source, backup, user, password, u"", TCP,
                     [&](std::int32_t p, const std::u16string& t) { reports.emplace_back(p, t); }, 0);
      EXPECT_TRUE(ui.Calls().empty()) << ui.Transcript();
    }
    ASSERT_TRUE(fs::exists(Path(backup)));
    EXPECT_FALSE(reports.empty());
    count = 0;
    if (c.newRestore) {
      EXPECT_TRUE(RestoreDBFromBackupNew(Server(), backup, restored, user, password, u"", TCP,
                                         [&](std::int32_t, const std::u16string&) { return true; }, c.skipValidity,
                                         count));
    } else {
      // Only the old restore's reports are checked, so the backup's reports are dropped first.
      reports.clear();
      RestoreDBFromBackup(Server(), backup, restored, user, password, u"", TCP,
                          [&](std::int32_t p, const std::u16string& t) { reports.emplace_back(p, t); },
                          c.skipValidity);
      ASSERT_FALSE(reports.empty());
      // The last report of the old restore names the target as the server prefix plus the file
      // name alone, and ends in Hotovo.
      EXPECT_EQ(reports.back().second, u"Obnova databáze \"" + Server() + Path(restored).filename().u16string() +
                                           u"\" - Hotovo");
    }
    // The restored database must hold exactly what the source held: 500 rows ending with row 499.
    EXPECT_EQ(Contents(Remote(restored)), expected);
    // WorkFilesIn lists leftover work files in the folder; an empty list means the restore's work
    // file was renamed into the target.
    EXPECT_TRUE(WorkFilesIn(folder).empty()) << "the work file became the database";
  }
}

TEST_F(BackupRestoreServer, ARestoreReplacesAnExistingDatabaseOnlyWhenItSucceeds) {
  const std::u16string source = folder.File(u"zdroj.fdb");
  const std::u16string target = folder.File(u"cíl.fdb");
  const std::u16string backup = folder.File(u"zdroj.fbk");
  // The source has 2000 rows and the target 7, so the check after the good restore can tell which
  // database the target holds.
  CreateDatabase(Remote(source), 2000);
  CreateDatabase(Remote(target), 7);
  std::int32_t count = 0;
  ASSERT_TRUE(CreateBackupDBNew(Server(), source, backup, FirebirdServer::User(), FirebirdServer::Password(), u"",
                                TCP, nullptr, count));
  // a damaged backup: cut in half, or its middle overwritten
  const std::u16string cut = folder.File(u"useknutá.fbk");
  const std::u16string damaged = folder.File(u"poškozená.fbk");
  {
    std::ifstream in(Path(backup), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The cut copy keeps the first half; for a 30000-byte backup it keeps bytes 0 to 14999.
    std::ofstream(Path(cut), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    // Then 4096 bytes from one third are overwritten in the full copy; for 30000 bytes that is
    // bytes 10000 to 14095.
    for (std::size_t i = bytes.size() / 3; i < bytes.size() / 3 + 4096; ++i) bytes[i] = static_cast<char>(0xA5);
    std::ofstream(Path(damaged), std::ios::binary) << bytes;
  }
  const std::u16string before = Contents(Remote(target));
  for (const std::u16string& bad : {cut, damaged}) {
    SCOPED_TRACE(ToUtf8(bad));
    count = 0;
    bool result = true;
    // The New restore may report the failure by returning false or by throwing; both count as a
    // failure here.
    try {
      result = RestoreDBFromBackupNew(Server(), bad, target, FirebirdServer::User(), FirebirdServer::Password(), u"",
                                      TCP, nullptr, false, count);
    } catch (const IBX::EIBError&) {
      result = false;
    }
    EXPECT_FALSE(result) << "a damaged backup never restores successfully";
    EXPECT_EQ(Contents(Remote(target)), before) << "the old database is untouched and opens";
    EXPECT_TRUE(WorkFilesIn(folder).empty());
    // The old restore, by contrast, must throw, and it must also leave the target as it was.
    EXPECT_THROW(RestoreDBFromBackup(Server(), bad, target, FirebirdServer::User(), FirebirdServer::Password(), u"",
                                     TCP, nullptr, false),
                 IBX::EIBError);
    EXPECT_EQ(Contents(Remote(target)), before);
  }
  // and a good one replaces it
  ASSERT_TRUE(RestoreDBFromBackupNew(Server(), backup, target, FirebirdServer::User(), FirebirdServer::Password(),
                                     u"", TCP, nullptr, false, count));
  EXPECT_EQ(Contents(Remote(target)), Contents(Remote(source)));
}

// A backup that fails, for whatever reason, never costs a file that was there before it: not an older
// backup the server never wrote to, and never the database itself.
TEST_F(BackupRestoreServer, AFailedBackupLeavesEveryExistingFileAsItWas) {
  const std::u16string source = folder.File(u"zdroj.fdb");
  CreateDatabase(Remote(source), 40);
  const std::u16string sourceContents = Contents(Remote(source));
  const std::u16string notADatabase = folder.File(u"text.fdb");
  std::ofstream(Path(notADatabase), std::ios::binary) << "žádná databáze\n";
  // a folder the server may not write, holding an older backup
  const fs::path locked = folder.Dir().Path() / "zamčená";
  fs::create_directory(locked);
  ::chmod(locked.c_str(), 0755);
  const std::u16string lockedBackup = (locked / "stará.fbk").u16string();
  // another name of the database: a link to it
  const std::u16string link = folder.File(u"odkaz.fdb");
  // The link is a second name of the source database, used as a backup target below.
  fs::create_symlink(Path(source), Path(link));

  struct Case {
    const char* name;
    std::u16string database;
    std::u16string backup;
    bool backupIsTheDatabase;
  };
  // The first three cases fail for a missing database, a file that is no database and a target the
  // server cannot write; the last three name the database itself directly, by a link and with a
  // "./" in the path.
  const Case cases[] = {
      {"a database that does not exist", folder.File(u"překlep.fdb"), folder.File(u"stará.fbk"), false},
      {"a file that is no database", notADatabase, folder.File(u"stará.fbk"), false},
      {"a backup file the server may not write", source, lockedBackup, false},
      {"the database itself", source, source, true},
      {"the database by a link", source, link, true},
      {"the database by another spelling", source, folder.File(u"./zdroj.fdb"), true},
  };
  const std::string old = "starší záloha\n";
  for (const Case& c : cases) {
    for (const bool newRoutine : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (newRoutine ? ", CreateBackupDBNew" : ", CreateBackupDB"));
      // The older backup is written again before each routine, so both routines find it in place
      // whatever the other did.
      if (!c.backupIsTheDatabase) std::ofstream(Path(c.backup), std::ios::binary) << old;
      // A scripted interface per run, so the error count below covers this run only.
      test::ScriptedUserInterface local;
      platform::ScopedOverride<platform::UserInterface> use(local);
      std::u16string failure;
      std::int32_t count = 0;
      // The New routine must throw; getting past the call means the backup succeeded.
      if (newRoutine) {
        try {
          CreateBackupDBNew(Server(), c.database, c.backup, FirebirdServer::User(), FirebirdServer::Password(), u"",
                            TCP, nullptr, count);
          ADD_FAILURE() << "the backup succeeded";
        } catch (const IBX::EIBError& e) {
          failure = e.Message();
        }
      } else {
        // The old routine does not throw: it shows the failure as exactly one error message, whose
        // text is checked like the exception's.
        CreateBackupDB(Server(), c.database, c.backup, FirebirdServer::User(), FirebirdServer::Password(), u"", TCP,
                       nullptr, 0);
        const auto errors = local.Calls(test::ScriptedUserInterface::Operation::Error);
        ASSERT_EQ(errors.size(), 1u) << local.Transcript();
        failure = errors[0].text;
      }
      if (c.backupIsTheDatabase) {
        // A backup onto its own database is refused with a message saying so, and the database
        // still opens with all its rows.
        EXPECT_NE(failure.find(u"je sama zálohovaná databáze"), std::u16string::npos) << ToUtf8(failure);
        EXPECT_EQ(Contents(Remote(source)), sourceContents) << "the database is untouched and opens";
      } else {
        // In the other cases the file at the backup path still holds the older backup byte for
        // byte.
        EXPECT_EQ(FileText(c.backup), old) << "the older backup is still there, unchanged";
      }
      EXPECT_TRUE(WorkFilesIn(folder).empty());
    }
  }
  // The locked folder holds exactly one entry, so neither routine left a work file there.
  EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator()), 1) << "nothing but the old backup";
}

// A backup over an existing file: the file becomes the new backup only once it is finished.
TEST_F(BackupRestoreServer, ABackupReplacesAnExistingFileWhenFinished) {
  const std::u16string source = folder.File(u"zdroj.fdb");
  CreateDatabase(Remote(source), 300);
  const std::u16string backup = folder.File(u"záloha.fbk");
  const std::u16string restored = folder.File(u"obnovená.fdb");
  for (const bool newRoutine : {true, false}) {
    SCOPED_TRACE(newRoutine ? "CreateBackupDBNew" : "CreateBackupDB");
    // The older content is written again in each round, so each routine replaces a file that
    // exists.
    std::ofstream(Path(backup), std::ios::binary) << "starší záloha\n";
    std::int32_t count = 0;
    if (newRoutine) {
      EXPECT_TRUE(CreateBackupDBNew(Server(), source, backup, FirebirdServer::User(), FirebirdServer::Password(),
                                    u"", TCP, nullptr, count));
    } else {
      CreateBackupDB(Server(), source, backup, FirebirdServer::User(), FirebirdServer::Password(), u"", TCP, nullptr,
                     0);
      EXPECT_TRUE(ui.Calls().empty()) << ui.Transcript();
    }
    EXPECT_TRUE(WorkFilesIn(folder).empty());
    // Only a finished backup restores to a copy of the source; the older text would not restore at
    // all.
    EXPECT_TRUE(RestoreDBFromBackupNew(Server(), backup, restored, FirebirdServer::User(), FirebirdServer::Password(),
                                       u"", TCP, nullptr, false, count));
    EXPECT_EQ(Contents(Remote(restored)), Contents(Remote(source))) << "the file is the new backup";
  }
}

// A restored database replaces the target only while nobody holds the target open: a holder would go
// on writing into the replaced file, and every write of it would be lost.
TEST_F(BackupRestoreServer, ARestoreOverADatabaseInUseFailsAndTheHoldersWritesStay) {
  const std::u16string source = folder.File(u"zdroj.fdb");
  const std::u16string backup = folder.File(u"zdroj.fbk");
  const std::u16string target = folder.File(u"držená.fdb");
  CreateDatabase(Remote(source), 100);
  CreateDatabase(Remote(target), 3);
  std::int32_t count = 0;
  ASSERT_TRUE(CreateBackupDBNew(Server(), source, backup, FirebirdServer::User(), FirebirdServer::Password(), u"",
                                TCP, nullptr, count));
  // The holder keeps an attachment to the target open through both restore attempts.
  IBX::TIBDatabase holder;
  Login(holder);
  holder.SetDatabaseName(Remote(target));
  holder.Open();
  // rows starts at the 3 rows the target was created with; each insert below adds one.
  int rows = 3;
  for (const bool newRoutine : {true, false}) {
    SCOPED_TRACE(newRoutine ? "RestoreDBFromBackupNew" : "RestoreDBFromBackup");
    try {
      if (newRoutine) {
        RestoreDBFromBackupNew(Server(), backup, target, FirebirdServer::User(), FirebirdServer::Password(), u"",
                               TCP, nullptr, false, count);
      } else {
        RestoreDBFromBackup(Server(), backup, target, FirebirdServer::User(), FirebirdServer::Password(), u"", TCP,
                            nullptr, false);
      }
      ADD_FAILURE() << "the restore replaced a database in use";
    } catch (const IBX::EIBError& e) {
      // The refusal names the target as held open by another connection or program.
      EXPECT_NE(e.Message().find(u"má otevřenou jiné připojení nebo program"), std::u16string::npos)
          << ToUtf8(e.Message());
    }
    EXPECT_TRUE(WorkFilesIn(folder).empty()) << "the restored file is removed";
    // The holder writes after each refused restore, which shows it still writes into the file that
    // stays the database; the ids are 1003 and then 1004.
    holder.ExecuteImmediate(u"insert into texty values (" + IntToStr(1000 + rows) + u", 'zápis držitele')");
    ++rows;
  }
  holder.Close();
  // After two inserts rows is 3 + 2 = 5, so the target must read "5|zápis držitele".
  EXPECT_EQ(Contents(Remote(target)), IntToStr(rows) + u"|zápis držitele") << "the holder's writes are in the database";
  // once nobody holds it, the restore replaces it
  EXPECT_TRUE(RestoreDBFromBackupNew(Server(), backup, target, FirebirdServer::User(), FirebirdServer::Password(),
                                     u"", TCP, nullptr, false, count));
  EXPECT_EQ(Contents(Remote(target)), Contents(Remote(source)));
}

// A restore whose target is its own backup file would replace the backup with the database: refused
// before the server starts, also when the target names the backup by a link.
TEST_F(BackupRestoreServer, ARestoreOverItsOwnBackupFileIsRefused) {
  const std::u16string source = folder.File(u"zdroj.fdb");
  const std::u16string backup = folder.File(u"zdroj.fbk");
  CreateDatabase(Remote(source), 20);
  std::int32_t count = 0;
  ASSERT_TRUE(CreateBackupDBNew(Server(), source, backup, FirebirdServer::User(), FirebirdServer::Password(), u"",
                                TCP, nullptr, count));
  // The bytes of the backup are kept, so the checks below can show the refused restores wrote
  // nothing to it.
  const std::string bytes = FileText(backup);
  const std::u16string link = folder.File(u"odkaz.fbk");
  fs::create_symlink(Path(backup), Path(link));
  // The target is the backup file itself, first under its own name and then through a link.
  for (const std::u16string& target : {backup, link}) {
    for (const bool newRoutine : {true, false}) {
      SCOPED_TRACE(ToUtf8(target) + (newRoutine ? ", RestoreDBFromBackupNew" : ", RestoreDBFromBackup"));
      try {
        if (newRoutine) {
          RestoreDBFromBackupNew(Server(), backup, target, FirebirdServer::User(), FirebirdServer::Password(), u"",
                                 TCP, nullptr, false, count);
        } else {
          RestoreDBFromBackup(Server(), backup, target, FirebirdServer::User(), FirebirdServer::Password(), u"",
                              TCP, nullptr, false);
        }
        ADD_FAILURE() << "the restore wrote over its own backup";
      } catch (const IBX::EIBError& e) {
        // The refusal says that the target is the backup file itself.
        EXPECT_NE(e.Message().find(u"je sám soubor zálohy"), std::u16string::npos) << ToUtf8(e.Message());
      }
      EXPECT_TRUE(FileText(backup) == bytes) << "the backup is unchanged";
      EXPECT_TRUE(WorkFilesIn(folder).empty());
    }
  }
}

TEST_F(BackupRestoreServer, TheLoginQuestion) {
  const std::u16string source = folder.File(u"přihlášení.fdb");
  const std::u16string backup = folder.File(u"přihlášení.fbk");
  CreateDatabase(Remote(source), 10);
  std::int32_t count = 0;
  ASSERT_TRUE(CreateBackupDBNew(Server(), source, backup, FirebirdServer::User(), FirebirdServer::Password(), u"",
                                TCP, nullptr, count));
  const std::u16string wrong = u"spatne-heslo";
  // The text of the login question; lines are separated by a bare carriage return.
  const std::u16string question =
      u"Programu se nepodařilo připojit k databázovému serveru!\rPro spuštění programu, musíte nejdříve zadat toto "
      u"heslo\rChcete se přihlásit?";

  // No and Cancel: the restores raise the server's refusal, the old backup shows it
  for (int answer : {platform::mb::IdNo, platform::mb::IdCancel}) {
    test::ScriptedUserInterface local;
    platform::ScopedOverride<platform::UserInterface> use(local);
    // Two answers are queued: one for the restore's question and one for the old backup's
    // question.
    local.AnswerMessageBox(answer).AnswerMessageBox(answer);
    try {
      RestoreDBFromBackupNew(Server(), backup, folder.File(u"nikdy.fdb"), u"SYSDBA", wrong, u"", TCP, nullptr, false,
                             count);
      ADD_FAILURE() << "a refused login raises";
    } catch (const IBX::EIBError& e) {
      EXPECT_EQ(e.IBErrorCode(), isc_login);
    }
    CreateBackupDB(Server(), source, folder.File(u"nikdy.fbk"), u"SYSDBA", wrong, u"", TCP, nullptr, 0);
    const auto calls = local.Calls();
    // Three calls: the restore's question, the backup's question and the old backup's error
    // message.
    ASSERT_EQ(calls.size(), 3u) << local.Transcript();
    EXPECT_EQ(calls[0].text, question);
    EXPECT_EQ(calls[0].caption, u"Chyba");
    EXPECT_EQ(calls[0].flags, platform::mb::YesNoCancel | platform::mb::IconError);
    // The question is shown with no owner window.
    EXPECT_EQ(calls[0].owner, 0u);
    EXPECT_EQ(calls[2].operation, test::ScriptedUserInterface::Operation::Error);
    // The error message begins with the routine's name.
    EXPECT_EQ(calls[2].text.rfind(u"CreateBackupDB :", 0), 0u);
    // A declined login leaves no target file behind.
    EXPECT_FALSE(fs::exists(Path(folder.File(u"nikdy.fdb"))));
  }

  // the New backup never asks
  EXPECT_THROW(CreateBackupDBNew(Server(), source, folder.File(u"nikdy.fbk"), u"SYSDBA", wrong, u"", TCP, nullptr,
                                 count),
               IBX::EIBError);
  EXPECT_TRUE(ui.Calls().empty()) << ui.Transcript();

  // Yes with a wrong login asks again; Yes with the right one goes on and is remembered
  ui.AnswerMessageBox(platform::mb::IdYes)
      .AnswerForm(platform::ModalResult::Ok, {{u"NameEdit", u"SYSDBA"}, {u"PasswordEdit", u"jeste-hur"}})
      .AnswerMessageBox(platform::mb::IdYes)
      .AnswerForm(platform::ModalResult::Ok,
                  {{u"NameEdit", FirebirdServer::User()}, {u"PasswordEdit", FirebirdServer::Password()}});
  const std::u16string restored = folder.File(u"po přihlášení.fdb");
  EXPECT_TRUE(RestoreDBFromBackupNew(Server(), backup, restored, u"SYSDBA", wrong, u"", TCP, nullptr, false, count));
  // Every answer was used, so the question was asked exactly twice before the restore went on.
  ui.VerifyScriptUsed();
  EXPECT_EQ(Contents(Remote(restored)), Contents(Remote(source)));
  // The login that finally worked becomes the remembered pair.
  EXPECT_EQ(ServerLoginUser(), FirebirdServer::User());
  EXPECT_TRUE(ServerLoginPassword() == FirebirdServer::Password()) << "the login is remembered";
}

TEST_F(BackupRestoreServer, ACancelEndsTheServersWorkAndLeavesNoFinishedLookingFile) {
  const std::u16string source = folder.File(u"velká.fdb");
  // 150000 rows make a run long enough that the cancel reaches the server while it is still
  // working.
  CreateDatabase(Remote(source), 150000);
  const std::u16string backup = folder.File(u"velká.fbk");
  std::int32_t count = 0;
  ASSERT_TRUE(CreateBackupDBNew(Server(), source, backup, FirebirdServer::User(), FirebirdServer::Password(), u"",
                                TCP, nullptr, count));
  // The line count of a full backup, kept only for the printed note.
  const std::int32_t lines = count;

  const std::u16string partial = folder.File(u"přerušená.fbk");
  const std::u16string target = folder.File(u"cíl.fdb");
  CreateDatabase(Remote(target), 3);
  const std::u16string before = Contents(Remote(target));
  struct Case {
    const char* name;
    bool restore;
    bool overAnOlderBackup;
  };
  // Three cases: a backup to a new file, a backup over an older file and a restore over an
  // existing database.
  for (const Case& c : {Case{"backup", false, false}, Case{"backup over an older one", false, true},
                        Case{"restore", true, false}}) {
    SCOPED_TRACE(c.name);
    // The partial file is removed before each case, so only the case that needs an older backup
    // finds one.
    fs::remove(Path(partial));
    if (c.overAnOlderBackup) std::ofstream(Path(partial), std::ios::binary) << "starší záloha";
    int percentages = 0;
    std::chrono::steady_clock::time_point cancelled;
    // Negative percentages pass through and the run goes on; the first one that is not negative is
    // counted, timed and answered with false, which cancels the run.
    auto progress = [&](std::int32_t p, const std::u16string&) {
      if (p < 0) return true;
      ++percentages;
      cancelled = std::chrono::steady_clock::now();
      return false;
    };
    count = 0;
    const bool result =
        c.restore ? RestoreDBFromBackupNew(Server(), backup, target, FirebirdServer::User(),
                                           FirebirdServer::Password(), u"", TCP, progress, false, count)
                  : CreateBackupDBNew(Server(), source, partial, FirebirdServer::User(), FirebirdServer::Password(),
                                      u"", TCP, progress, count);
    // The time from the cancel to the return of the routine, printed below and not checked.
    const auto ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - cancelled).count();
    EXPECT_FALSE(result);
    // Exactly one percentage was reported, so the run stopped at the first cancel.
    EXPECT_EQ(percentages, 1);
    EXPECT_EQ(count, 2100);
    std::printf("[ info ] %s of %d lines: the server's work ended %.0f ms after the cancel\n", c.name, lines, ms);
    EXPECT_TRUE(WorkFilesIn(folder).empty());
    if (c.restore) {
      // The cancelled restore leaves the old target as it was.
      EXPECT_EQ(Contents(Remote(target)), before);
    } else if (c.overAnOlderBackup) {
      // A cancelled backup keeps the older file at the backup path as it was.
      EXPECT_EQ(FileText(partial), "starší záloha") << "the older backup stays";
    } else {
      // A cancelled backup to a new file leaves no file there at all.
      EXPECT_FALSE(fs::exists(Path(partial))) << "no partial backup left";
    }
    // the server is done with the files: a run right after uses them freely
    count = 0;
    // A full run right after the cancel must succeed on the same files.
    EXPECT_TRUE(c.restore ? RestoreDBFromBackupNew(Server(), backup, target, FirebirdServer::User(),
                                                   FirebirdServer::Password(), u"", TCP, nullptr, false, count)
                          : CreateBackupDBNew(Server(), source, partial, FirebirdServer::User(),
                                              FirebirdServer::Password(), u"", TCP, nullptr, count));
  }
}

// A server that dies in the middle of a run (its own, so that the shared one stays up).
class BackupRestoreDyingServer : public ::testing::Test {
 protected:
  // The private server is created once for the suite and destroyed in TearDownTestSuite.
  static void SetUpTestSuite() {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    server = std::make_unique<test::PrivateFirebirdServer>();
  }
  static void TearDownTestSuite() { server.reset(); }
  void SetUp() override {
    VORTA_REQUIRE_PRIVATE_FIREBIRD(*server);
    // Pid 0 means the private server is not running, so it is started before the test.
    if (server->Pid() == 0) server->Start();
  }
  static inline std::unique_ptr<test::PrivateFirebirdServer> server;
  test::DatabaseFolder folder;
};

TEST_F(BackupRestoreDyingServer, EachRoutineFailsAndLeavesNoFinishedLookingFile) {
  const std::u16string source = folder.File(u"zdroj.fdb");
  const std::u16string backup = folder.File(u"zdroj.fbk");
  const std::u16string target = folder.File(u"cíl.fdb");
  const std::u16string user = FirebirdServer::User();
  const std::u16string password = FirebirdServer::Password();
  const std::u16string name = server->ServerName();
  // 60000 rows give the runs enough progress reports to kill the server in the middle.
  CreateDatabase(name + source, 60000);
  CreateDatabase(name + target, 3);
  std::int32_t count = 0;
  ASSERT_TRUE(CreateBackupDBNew(name, source, backup, user, password, u"", TCP, nullptr, count));
  const std::u16string before = Contents(name + target);

  // The restores repair UNICODE_FSS data in WIN1250: a server without that character set (a private
  // instance whose character-set module did not load) cannot restore at all, so only the backups run
  // (and where the server is required, that fails the test).
  bool hasWin1250 = true;
  // The probe creates a database with a WIN1250 column; an error here means this server cannot run
  // the restores.
  try {
    IBX::TIBDatabase probe;
    Login(probe);
    probe.SetDatabaseName(name + folder.File(u"sada.fdb"));
    probe.CreateDatabase();
    probe.ExecuteImmediate(u"create table t (s varchar(5) character set win1250)");
    probe.Close();
  } catch (const IBX::EIBError& e) {
    hasWin1250 = false;
    // When the server is required, the missing character set fails the test instead of skipping
    // the restores.
    if (FirebirdServer::Required()) FAIL() << "the private server has no WIN1250: " << e.what();
    std::printf("[ note ] the private server cannot restore (%s): the restore cases do not run\n", e.what());
  }

  enum Routine { OldBackup, NewBackup, OldRestore, NewRestore };
  for (Routine r : {OldBackup, NewBackup, OldRestore, NewRestore}) {
    // Without WIN1250 the restore cases are skipped and only the two backups run.
    if (!hasWin1250 && (r == OldRestore || r == NewRestore)) continue;
    SCOPED_TRACE(static_cast<int>(r));
    // The server is started before a case if it is not running.
    if (server->Pid() == 0) server->Start();
    test::ScriptedUserInterface ui;
    platform::ScopedOverride<platform::UserInterface> use(ui);
    const std::u16string out = folder.File(u"useknutá.fbk");
    bool killed = false;
    // The server is killed once, at the first positive percentage; later reports do nothing.
    auto kill = [&](std::int32_t p) {
      if (p > 0 && !killed) {
        killed = true;
        server->Kill();
      }
    };
    // The old routines take a callback without a result, the New ones one that returns true to go
    // on.
    TShowProgress old = [&](std::int32_t p, const std::u16string&) { kill(p); };
    TShowProgressFunc func = [&](std::int32_t p, const std::u16string&) {
      kill(p);
      return true;
    };
    count = 0;
    bool failed = false;
    try {
      switch (r) {
        case OldBackup:
          CreateBackupDB(name, source, out, user, password, u"", TCP, old, 0);
          // The old backup does not throw: its failure is exactly one error message.
          failed = ui.Calls(test::ScriptedUserInterface::Operation::Error).size() == 1;
          break;
        case NewBackup:
          CreateBackupDBNew(name, source, out, user, password, u"", TCP, func, count);
          break;
        case OldRestore:
          // reports every 39 lines: kill at the first
          RestoreDBFromBackup(name, backup, target, user, password, u"", TCP,
                              [&](std::int32_t p, const std::u16string& t) {
                                if (t.empty()) kill(p);
                              },
                              false);
          break;
        case NewRestore:
          // The New restore may fail by returning false as well as by throwing.
          failed = !RestoreDBFromBackupNew(name, backup, target, user, password, u"", TCP, func, false, count);
          break;
      }
    } catch (const IBX::EIBError& e) {
      failed = true;
      // An exception before the kill is a failure of the test, not the failure being tested.
      if (!killed) ADD_FAILURE() << "failed before the server was killed: " << e.what();
    }
    EXPECT_TRUE(killed) << "the server was killed in the middle";
    EXPECT_TRUE(failed) << "a run whose server died never succeeds";
    // Neither backup may leave a file at the output path.
    EXPECT_FALSE(fs::exists(Path(out)));
    EXPECT_TRUE(WorkFilesIn(folder).empty());
    // The server is restarted, so the target can be read and the next case can run.
    server->Start();
    // The target still holds the old database whatever the routine was.
    EXPECT_EQ(Contents(name + target), before);
  }
}

}  // namespace
}  // namespace vorta::SpecDBFunc
