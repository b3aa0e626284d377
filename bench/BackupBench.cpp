// Backs a database up through the library's backup service, verbose, reading every line of the
// server's output, as the applications do; or creates the database to back up. Used by backup.sh.
//   vorta_backupbench create <server:path> <megabytes>
//   vorta_backupbench backup <server:> <database path> <backup path>
//   vorta_backupbench routine-backup <server:> <database path> <backup path>   (CreateBackupDBNew)
//   vorta_backupbench restore <server:> <backup path> <database path>          (RestoreDBFromBackupNew,
//                                                                               safe replace included)
// The login is SYSDBA with the password in ISC_PASSWORD.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "vorta/IBX.h"
#include "vorta/SpecDBFunc.h"
#include "vorta/Text.h"

namespace {

using namespace vorta;

std::u16string Password() {
  const char* value = std::getenv("ISC_PASSWORD");
  return FromUtf8(value ? value : "");
}

int Create(const std::u16string& name, int megabytes) {
  IBX::TIBDatabase db;
  db.Params().Add(u"user_name=SYSDBA");
  db.Params().Add(u"password=" + Password());
  db.SetDatabaseName(name);
  db.CreateDatabase();
  db.ExecuteImmediate(u"create table data (id integer not null primary key, text varchar(1000))");
  // About 300 bytes a row that do not compress (the server compresses runs of equal bytes).
  std::u16string uuids = u"uuid_to_char(gen_uuid())";
  for (int i = 1; i < 8; ++i) uuids += u" || uuid_to_char(gen_uuid())";
  db.ExecuteImmediate(u"execute block as declare i integer = 0; begin while (i < " + IntToStr(megabytes * 3300) +
                      u") do begin insert into data values (:i, " + uuids + u"); i = i + 1; end end");
  db.Close();
  return 0;
}

int Backup(const std::u16string& server, const std::u16string& database, const std::u16string& file) {
  const auto start = std::chrono::steady_clock::now();
  IBX::TIBBackupService backup;
  backup.ServerName = server;
  backup.Protocol = TCP;
  backup.Params().Add(u"user_name=SYSDBA");
  backup.Params().Add(u"password=" + Password());
  backup.DatabaseName = database;
  backup.BackupFile.Add(file);
  backup.Verbose = true;
  backup.Attach();
  backup.ServiceStart();
  int lines = 0;
  while (!backup.Eof()) {
    backup.GetNextLine();
    ++lines;
  }
  backup.Detach();
  const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d lines in %.1f ms\n", lines - 1, ms);
  return 0;
}

// The routines as a host calls them, with a progress callback that does what a bar does.
int Routine(bool restore, const std::u16string& server, const std::u16string& from, const std::u16string& to) {
  std::int32_t count = 0;
  int reports = 0;
  const vorta::TShowProgressFunc progress = [&](std::int32_t, const std::u16string&) {
    ++reports;
    return true;
  };
  const bool done = restore ? SpecDBFunc::RestoreDBFromBackupNew(server, from, to, u"SYSDBA", Password(), u"", TCP,
                                                                 progress, false, count)
                            : SpecDBFunc::CreateBackupDBNew(server, from, to, u"SYSDBA", Password(), u"", TCP,
                                                            progress, count);
  std::printf("%d lines, %d reports\n", count, reports);
  return done ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "create" && argc == 4) return Create(FromUtf8(argv[2]), std::atoi(argv[3]));
    if (command == "backup" && argc == 5) return Backup(FromUtf8(argv[2]), FromUtf8(argv[3]), FromUtf8(argv[4]));
    if (command == "routine-backup" && argc == 5) return Routine(false, FromUtf8(argv[2]), FromUtf8(argv[3]), FromUtf8(argv[4]));
    if (command == "restore" && argc == 5) return Routine(true, FromUtf8(argv[2]), FromUtf8(argv[3]), FromUtf8(argv[4]));
    std::fputs("usage: vorta_backupbench create <server:path> <MB> | backup <server:> <database> <backup>\n", stderr);
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vorta_backupbench: %s\n", e.what());
    return 1;
  }
}
