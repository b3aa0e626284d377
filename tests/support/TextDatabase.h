// A small database of Czech texts for the backup and restore tests, made on a test server as SYSDBA:
// table TEXTY with `rows` rows and twenty empty tables (lines enough of a backup's verbose output);
// what it holds; and the work files that backup and restore runs leave beside their files, of which
// none may outlive its run.
#pragma once

#include <string>
#include <vector>

#include "support/FirebirdServer.h"
#include "vorta/IBX.h"

namespace vorta::test {

// SYSDBA of the test server, the connection in UTF8.
void LoginInUtf8(IBX::TIBDatabase& db);

// Creates the database (server name + path) and closes it.
void CreateTextDatabase(const std::u16string& remote, int rows);

// The row count and the last row's text, as "count|text".
std::u16string TextDatabaseContents(const std::u16string& remote);

// The names of the work files in the folder (".zaloha-" beside a backup, ".obnova" beside a restore's
// target).
std::vector<std::string> WorkFilesIn(const DatabaseFolder& folder);

}  // namespace vorta::test
