// Databases in the states the maintenance and opening tests need, made on a real server: a small one
// with rows, one with a rolled-back transaction that holds the oldest interesting transaction back,
// one whose data page has a damaged record; and what the server says of a database (its header
// statistics, its attachments).
#pragma once

#include <cstdint>
#include <string>

#include "vorta/IBX.h"

namespace vorta::test {

// Logs in as the test server's SYSDBA (the connection's character set: UTF8).
void LoginAsSysdba(TStringList& params);

// Creates the database (server name + path) with a table T of `rows` rows and closes it.
void CreateSmallDatabase(const std::u16string& remote, int rows = 50);

// A transaction that inserted a row and was rolled back without undoing it (no auto undo): the server
// marks it dead, and the oldest interesting transaction stays at it until a sweep.
void LeaveDeadTransaction(const std::u16string& remote);

// A number of the header page from the server's statistics ("Oldest transaction", "Next transaction").
std::int64_t HeaderNumber(const std::u16string& serverName, const std::u16string& path, const std::u16string& item);

// How many attachments other than the asking one the database has.
int OtherAttachments(const std::u16string& remote);
// Waits (real time, up to `seconds`) until the database has no other attachment; false if it still has.
bool WaitUntilNoOtherAttachment(const std::u16string& remote, int seconds = 60);

// Where the records of table T lie: the page size and T's first pointer page, asked of the server.
struct RecordPages {
  std::uint32_t pageSize = 0;
  std::uint32_t pointerPage = 0;
};
RecordPages LocateTableT(const std::u16string& remote);

// Waits (real time, up to `seconds`) until no server has the file open: the server holds an flock on
// an open database file. False if it still has.
bool WaitUntilClosed(const std::u16string& path, int seconds = 60);

// Overwrites the header of the first record on T's first data page with garbage. The file must not be
// open in a server (stop it first). Answers the data page's number.
std::uint32_t DamageFirstRecord(const std::u16string& path, const RecordPages& pages);

// The file's pages that hold the database's content: every page but the header page and the
// transaction inventory pages, which the server writes for every attachment and transaction.
std::string ContentPages(const std::u16string& path, std::uint32_t pageSize = 8192);

// Runs the server's own tool gfix with the arguments on the database (server name + path), the
// password through the environment, never the command line. Empty when it succeeded, else the command
// and what it printed.
std::string Gfix(const std::string& arguments, const std::u16string& remote);

// The server's report of a check of the database with the options (the lines it writes).
std::u16string CheckReport(const std::u16string& serverName, const std::u16string& path, IBX::TValidateOptions options);

}  // namespace vorta::test
