// The database access layer as a host meets it, linked to the shared library, against the real
// Firebird 3 server: parameter blocks of every size the client can and cannot take, and errors that
// keep their own texts. Each test runs in a process of its own: a block the client misreads would
// take the process down.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/FirebirdServer.h"
#include "vorta/IBX.h"
#include "vorta/Text.h"

namespace vorta::IBX {
namespace {

namespace fs = std::filesystem;
using test::FirebirdServer;

// Adds `name` lines of exactly `bytes` bytes of parameter block (a line is its tag, its length and its
// value): filler before the lines that count, which come last, as the server takes the last.
void Pad(TStringList& params, std::size_t bytes, const std::u16string& name) {
  while (bytes > 0) {
    std::size_t take = std::min<std::size_t>(bytes, 257);
    if (bytes - take == 1) take -= 2;  // no line is one byte long
    params.Add(name + u"=" + std::u16string(take - 2, u'X'));
    bytes -= take;
  }
}

std::size_t LineBytes(const std::u16string& value) { return 2 + ToUtf8(value).size(); }

// A database connection's parameters whose block (version, UTF-8 mark, lines) is `total` bytes, with
// the character set and the role last.
void DatabaseParams(TStringList& params, std::size_t total) {
  const std::size_t fixed = 1 + 2 + LineBytes(FirebirdServer::User()) + LineBytes(FirebirdServer::Password()) +
                            LineBytes(u"WIN1250") + LineBytes(u"UCETNI");
  Pad(params, total - fixed, u"role_name");
  params.Add(u"user_name=" + FirebirdServer::User());
  params.Add(u"password=" + FirebirdServer::Password());
  params.Add(u"lc_ctype=WIN1250");
  params.Add(u"role_name=UCETNI");
}

// A service attach's parameters whose block (two version bytes, lines, UTF-8 mark) is `total` bytes.
void ServiceParams(TStringList& params, std::size_t total) {
  const std::size_t fixed = 2 + LineBytes(FirebirdServer::User()) + LineBytes(FirebirdServer::Password()) + 2;
  Pad(params, total - fixed, u"role_name");
  params.Add(u"user_name=" + FirebirdServer::User());
  params.Add(u"password=" + FirebirdServer::Password());
}

class DatabaseLayer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { std::setlocale(LC_CTYPE, "C.UTF-8"); }
  void SetUp() override { VORTA_REQUIRE_FIREBIRD(); }

  // A new database with the role UCETNI, granted to the test's login.
  std::u16string CreateDatabase(const std::u16string& name) {
    TIBDatabase db;
    db.Params().Add(u"user_name=" + FirebirdServer::User());
    db.Params().Add(u"password=" + FirebirdServer::Password());
    db.SetDatabaseName(folder.Remote(name));
    db.CreateDatabase();
    db.ExecuteImmediate(u"create role UCETNI");
    db.ExecuteImmediate(u"grant UCETNI to " + FirebirdServer::User());
    db.Close();
    return folder.Remote(name);
  }

  test::DatabaseFolder folder;
};

// The client reads a database block's length as a signed 16-bit number: at 32768 bytes it read far
// past the buffer, past 65535 the length wrapped and the attach went on without its end (the character
// set and the role). The largest block it takes keeps every line; a larger one is refused unsent.
TEST_F(DatabaseLayer, DatabaseParameterBlocksTheClientCannotTakeAreRefused) {
  const std::u16string database = CreateDatabase(u"bloky.fdb");
  struct Case {
    std::size_t total;
    bool opens;
  };
  for (const Case c : {Case{200, true}, Case{32767, true}, Case{32768, false}, Case{65535, false},
                       Case{65536 + 200, false}}) {
    SCOPED_TRACE(c.total);
    TIBDatabase db;
    DatabaseParams(db.Params(), c.total);
    db.SetDatabaseName(database);
    if (!c.opens) {
      EXPECT_THROW(db.Open(), EIBClientError);
      EXPECT_FALSE(db.Connected());
      continue;
    }
    db.Open();
    EXPECT_EQ(db.QueryString(u"select trim(c.rdb$character_set_name) from mon$attachments a "
                             u"join rdb$character_sets c on c.rdb$character_set_id = a.mon$character_set_id "
                             u"where a.mon$attachment_id = current_connection"),
              u"WIN1250");
    EXPECT_EQ(db.QueryString(u"select trim(current_role) from rdb$database"), u"UCETNI");
  }

  // Creating a database goes through the same block.
  TIBDatabase db;
  DatabaseParams(db.Params(), 32768);
  db.SetDatabaseName(folder.Remote(u"nova.fdb"));
  EXPECT_THROW(db.CreateDatabase(), EIBClientError);
  EXPECT_FALSE(db.Connected());
  EXPECT_FALSE(fs::exists(fs::path(folder.File(u"nova.fdb"))));
}

// Service blocks carry an unsigned 16-bit length: past 65535 bytes an attach lost its UTF-8 mark (a
// backup from a Czech path then failed with "Bad international character") and a start its end. The
// client adds items of its own to an attach block (process name, authentication data) and fails
// somewhat below 65535 already, so attach blocks are held to 32767 bytes, as a database's are.
TEST_F(DatabaseLayer, ServiceParameterBlocksTheClientCannotTakeAreRefused) {
  fs::create_directory(fs::path(folder.File(u"Účetní data")));
  fs::permissions(fs::path(folder.File(u"Účetní data")), fs::perms::all);
  CreateDatabase(u"Účetní data/žluťoučký kůň.fdb");
  struct Case {
    std::size_t total;
    bool attaches;
  };
  for (const Case c : {Case{32767, true}, Case{32768, false}, Case{65536 + 300, false}}) {
    SCOPED_TRACE(c.total);
    TIBBackupService backup;
    backup.ServerName = FirebirdServer::ServerName();
    backup.Protocol = TCP;
    ServiceParams(backup.Params(), c.total);
    if (!c.attaches) {
      EXPECT_THROW(backup.Attach(), EIBClientError);
      EXPECT_FALSE(backup.Active());
      continue;
    }
    backup.Attach();
    backup.DatabaseName = folder.File(u"Účetní data/žluťoučký kůň.fdb");
    backup.BackupFile.Add(folder.File(u"Účetní data/záloha.fbk"));
    backup.ServiceStart();
    for (int i = 0; i < 100000 && backup.IsServiceRunning(); ++i) {
    }
    EXPECT_NO_THROW(backup.IsServiceRunning()) << "the run succeeded";
    EXPECT_GT(fs::file_size(fs::path(folder.File(u"Účetní data/záloha.fbk"))), 0u);
  }

  // A start block the client cannot take is refused before it is sent; the service stays usable.
  TIBBackupService backup;
  backup.ServerName = FirebirdServer::ServerName();
  backup.Protocol = TCP;
  ServiceParams(backup.Params(), 200);
  backup.Attach();
  backup.DatabaseName = folder.File(u"Účetní data/žluťoučký kůň.fdb");
  for (int i = 0; i < 3; ++i) backup.BackupFile.Add(folder.File(u"Účetní data/" + std::u16string(25000, u'z')));
  EXPECT_THROW(backup.ServiceStart(), EIBClientError);
  EXPECT_TRUE(backup.Active());
  EXPECT_FALSE(backup.IsServiceRunning());
}

// The texts of a status vector (a file name, an operation) belong to the error: an older error still
// shows its own after the client has reported others.
TEST_F(DatabaseLayer, AnOlderErrorKeepsItsOwnTexts) {
  auto openError = [&](const std::u16string& name) -> EIBError {
    TIBDatabase db;
    db.Params().Add(u"user_name=" + FirebirdServer::User());
    db.Params().Add(u"password=" + FirebirdServer::Password());
    db.SetDatabaseName(folder.Remote(name));
    try {
      db.Open();
    } catch (const EIBError& e) {
      return e;
    }
    ADD_FAILURE() << "opened " << ToUtf8(name);
    return EIBError(u"", 0);
  };
  // The texts of a vector, as a reader of the vector finds them.
  auto texts = [](const EIBError& e) {
    std::string all;
    const std::vector<std::intptr_t>& v = e.StatusVector();
    for (std::size_t i = 0; i + 1 < v.size() && v[i] != 0;) {
      if (v[i] == 3 && i + 2 < v.size()) {  // isc_arg_cstring: length, then the text
        all.append(reinterpret_cast<const char*>(v[i + 2]), static_cast<std::size_t>(v[i + 1]));
        all += '|';
        i += 3;
        continue;
      }
      if (v[i] == 2 || v[i] == 5) all += std::string(reinterpret_cast<const char*>(v[i + 1])) + '|';
      i += 2;
    }
    return all;
  };

  const EIBError first = openError(u"prvni-chybi.fdb");
  const std::string firstTexts = texts(first);
  ASSERT_NE(firstTexts.find("prvni-chybi.fdb"), std::string::npos) << firstTexts;
  // The client keeps the texts of its errors in buffers it reuses: enough later errors with long names
  // go round them.
  std::vector<EIBError> later;
  for (int i = 0; i < 100; ++i) later.push_back(openError(std::u16string(150, u'j') + u"-" + IntToStr(i) + u".fdb"));
  EXPECT_EQ(texts(first), firstTexts);
  const EIBError copy = first;  // a copy points at the same texts
  EXPECT_EQ(texts(copy), firstTexts);
  EXPECT_NE(texts(later.back()).find("j-99.fdb"), std::string::npos);
}

}  // namespace
}  // namespace vorta::IBX
