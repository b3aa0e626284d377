// Test databases in given states on a real server, and what the server says of them.
#include "dbaccess/posix/ServerDatabases.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <stdexcept>
#include <thread>

#include "dbaccess/ibx/Client.h"
#include "dbaccess/ibx/ParamBlock.h"
#include "support/FirebirdServer.h"
#include "vorta/Text.h"

namespace vorta::test {
namespace {

namespace fb = platform::fb;

// The statistics service with the header page only (isc_action_svc_db_stats, isc_spb_sts_hdr_pages).
class HeaderStatistics final : public IBX::TIBControlAndQueryService {
 public:
  // The database path the statistics service reports on; HeaderNumber sets it before ServiceStart,
  // and SetServiceStartOptions passes it as the database-name parameter.
  std::u16string DatabaseName;

 protected:
  // Builds the start request in order: the action first, then its parameters (the database name
  // and the option flag).
  void SetServiceStartOptions() override {
    SetAction(11);
    ServiceStartAddParam(11);
    ServiceStartAddParam(DatabaseName, fb::isc_spb_dbname);
    ServiceStartAddParam(0x04, fb::isc_spb_options);
  }
};

// Every service here logs in over TCP with the test server's user and password, added as
// name=value entries before Attach.
void Attach(IBX::TIBCustomService& service, const std::u16string& serverName) {
  service.ServerName = serverName;
  service.Protocol = TCP;
  service.Params().Add(u"user_name=" + FirebirdServer::User());
  service.Params().Add(u"password=" + FirebirdServer::Password());
  service.Attach();
}

void CheckStatus(const fb::ISC_STATUS* status) { IBX::client::Check(status); }

// Reads four bytes as a little-endian unsigned number; bytes 01 02 00 00 give 513. The top byte is
// widened to 32 bits before the shift by 24 so the shift cannot overflow a signed int. Any read
// that runs past the end throws.
std::uint32_t Int32At(const std::string& bytes, std::size_t at) {
  if (at + 4 > bytes.size()) throw std::runtime_error("the file is shorter than its pages");
  return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint8_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 3])) << 24;
}

// The whole file as raw bytes; a file that cannot be opened gives an empty string, so the first
// Int32At on it throws.
std::string ReadAll(const std::u16string& path) {
  std::ifstream in(std::filesystem::path(ToUtf8(path)), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// SetValue sets each entry by name, so calling this twice leaves one entry per key; the UTF8
// character set carries the Czech text CreateSmallDatabase inserts.
void LoginAsSysdba(TStringList& params) {
  params.SetValue(u"user_name", FirebirdServer::User());
  params.SetValue(u"password", FirebirdServer::Password());
  params.SetValue(u"lc_ctype", u"UTF8");
}

void CreateSmallDatabase(const std::u16string& remote, int rows) {
  IBX::TIBDatabase db;
  LoginAsSysdba(db.Params());
  db.SetDatabaseName(remote);
  db.CreateDatabase();
  db.ExecuteImmediate(u"create table t (id integer not null primary key, s varchar(100))");
  // One server-side loop inserts ids 0 to rows-1, for example 0..49 for the default 50, in a
  // single statement; LeaveDeadTransaction later touches ids 0 and 1.
  db.ExecuteImmediate(u"execute block as declare i integer = 0; begin while (i < " + IntToStr(rows) +
                      u") do begin insert into t values (:i, 'Příliš žluťoučký kůň ' || :i); i = i + 1; end end");
  db.Close();
}

// Goes through the client API directly: executing SET TRANSACTION with a null transaction handle
// starts a transaction with those options and leaves its handle in `transaction`.
void LeaveDeadTransaction(const std::u16string& remote) {
  const fb::Api& api = IBX::client::Api();
  IBX::ParamBlock dpb;
  dpb.Byte(fb::isc_dpb_version1);
  dpb.ShortString(fb::isc_dpb_user_name, ToUtf8(FirebirdServer::User()));
  dpb.ShortString(fb::isc_dpb_password, ToUtf8(FirebirdServer::Password()));
  // An empty-valued flag that marks the database name below as UTF-8.
  dpb.ShortString(fb::isc_dpb_utf8_filename, "");
  const std::string name = ToUtf8(remote);
  fb::ISC_STATUS status[fb::kStatusLength] = {};
  fb::Handle db{};
  api.isc_attach_database(status, static_cast<short>(name.size()), name.data(), &db,
                          static_cast<short>(dpb.Bytes().size()), dpb.Bytes().data());
  CheckStatus(status);
  fb::Handle transaction{};
  const std::string start = "set transaction no auto undo";
  api.isc_dsql_execute_immediate(status, &db, &transaction, static_cast<unsigned short>(start.size()), start.data(),
                                 fb::SQL_DIALECT_V6, nullptr);
  CheckStatus(status);
  // Id -1 lies outside the 0..rows-1 keys, so the insert cannot clash with an existing row.
  const std::string insert = "insert into t (id, s) values (-1, 'nikdy')";
  api.isc_dsql_execute_immediate(status, &db, &transaction, static_cast<unsigned short>(insert.size()), insert.data(),
                                 fb::SQL_DIALECT_V6, nullptr);
  CheckStatus(status);
  // Each step's status is checked before the next, so a failure throws at the call that caused it
  // and leaves the attachment open.
  api.isc_rollback_transaction(status, &transaction);
  CheckStatus(status);
  // later transactions, so that the header's oldest interesting one is seen to stay behind
  const std::string plain = "set transaction";
  // Two committed transactions start after the rolled-back one, so the header's next transaction
  // moves on while the oldest interesting one stays at the dead one.
  for (const std::string& sql : {std::string("update t set s = s where id = 0"), std::string("delete from t where id = 1")}) {
    // The handle must be null again before each SET TRANSACTION, or the statement would run in the
    // old transaction instead of starting a new one.
    transaction = {};
    api.isc_dsql_execute_immediate(status, &db, &transaction, static_cast<unsigned short>(plain.size()), plain.data(),
                                   fb::SQL_DIALECT_V6, nullptr);
    CheckStatus(status);
    api.isc_dsql_execute_immediate(status, &db, &transaction, static_cast<unsigned short>(sql.size()), sql.data(),
                                   fb::SQL_DIALECT_V6, nullptr);
    CheckStatus(status);
    api.isc_commit_transaction(status, &transaction);
    CheckStatus(status);
  }
  api.isc_detach_database(status, &db);
  CheckStatus(status);
}

// Scans every line of the header statistics; the last line that starts with `item` wins, and its
// trimmed remainder is parsed: "Oldest transaction 7" with item "Oldest transaction" gives 7. -1
// marks "not found", and stoll throws if the remainder is not a number.
std::int64_t HeaderNumber(const std::u16string& serverName, const std::u16string& path, const std::u16string& item) {
  HeaderStatistics stats;
  stats.DatabaseName = path;
  Attach(stats, serverName);
  stats.ServiceStart();
  std::int64_t value = -1;
  while (!stats.Eof()) {
    const std::u16string line = Trim(stats.GetNextLine());
    if (line.rfind(item, 0) == 0) value = std::stoll(ToUtf8(Trim(line.substr(item.size()))));
  }
  if (value < 0) throw std::runtime_error("no \"" + ToUtf8(item) + "\" in the header statistics");
  return value;
}

// Counts user attachments only: the asking connection and the server's system attachments are
// excluded. The count comes back as text because QueryString returns a string.
int OtherAttachments(const std::u16string& remote) {
  IBX::TIBDatabase db;
  LoginAsSysdba(db.Params());
  db.SetDatabaseName(remote);
  db.Open();
  const std::u16string count = db.QueryString(
      u"select cast(count(*) as varchar(10)) from mon$attachments where mon$attachment_id <> current_connection "
      u"and mon$system_flag = 0");
  db.Close();
  return std::stoi(ToUtf8(count));
}

// Polls every 100 ms, seconds*10 times; each poll opens and closes its own attachment. With
// seconds <= 0 it returns false without checking.
bool WaitUntilNoOtherAttachment(const std::u16string& remote, int seconds) {
  for (int i = 0; i < seconds * 10; ++i) {
    if (OtherAttachments(remote) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// Polls every 50 ms, seconds*20 times. A file that cannot be opened at all counts as closed. A
// non-blocking exclusive flock succeeds only when no other process holds one.
bool WaitUntilClosed(const std::u16string& path, int seconds) {
  for (int i = 0; i < seconds * 20; ++i) {
    const int fd = open(ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);  // lets go of our lock at once
    if (free) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Both numbers come from the live database: the page size from mon$database, and T's first pointer
// page from rdb$pages as page type 4, sequence 0.
RecordPages LocateTableT(const std::u16string& remote) {
  IBX::TIBDatabase db;
  LoginAsSysdba(db.Params());
  db.SetDatabaseName(remote);
  db.Open();
  RecordPages pages;
  pages.pageSize = static_cast<std::uint32_t>(
      std::stoul(ToUtf8(db.QueryString(u"select cast(mon$page_size as varchar(10)) from mon$database"))));
  pages.pointerPage = static_cast<std::uint32_t>(std::stoul(ToUtf8(db.QueryString(
      u"select cast(p.rdb$page_number as varchar(12)) from rdb$pages p join rdb$relations r on "
      u"r.rdb$relation_id = p.rdb$relation_id where r.rdb$relation_name = 'T' and p.rdb$page_type = 4 "
      u"and p.rdb$page_sequence = 0"))));
  db.Close();
  return pages;
}

std::uint32_t DamageFirstRecord(const std::u16string& path, const RecordPages& pages) {
  const std::string bytes = ReadAll(path);
  // pointer page: page header (16), sequence, next, count, relation, min and max space, then the pages
  const std::uint32_t dataPage = Int32At(bytes, std::size_t{pages.pointerPage} * pages.pageSize + 32);
  // data page: page header (16), sequence, relation, count, then (offset, length) per record
  const std::size_t base = std::size_t{dataPage} * pages.pageSize;
  // Only the low 16 bits of the slot are the record's offset within the page.
  const std::uint32_t firstRecord = Int32At(bytes, base + 24) & 0xFFFF;
  // Page 0 means T has no data page, offset 0 an empty slot, and an offset within 16 bytes of the
  // page end would spill the garbage onto the next page.
  if (dataPage == 0 || firstRecord == 0 || firstRecord + 16 > pages.pageSize) {
    throw std::runtime_error("table T has no record on its first data page");
  }
  // Opened for reading and writing, so the file is not truncated; only the 16 bytes below change.
  std::fstream file(std::filesystem::path(ToUtf8(path)), std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(static_cast<std::streamoff>(base + firstRecord));
  const std::string garbage(16, static_cast<char>(0xA5));
  file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  // The stream's failure state is sticky, so a failed seek or write both show up here.
  if (!file) throw std::runtime_error("cannot write the database file");
  return dataPage;
}

std::string ContentPages(const std::u16string& path, std::uint32_t pageSize) {
  const std::string bytes = ReadAll(path);
  std::string content;
  // The first byte of each page is its type. A short last page is copied as far as it goes.
  for (std::size_t page = 0; page < bytes.size(); page += pageSize) {
    const int type = static_cast<std::uint8_t>(bytes[page]);
    if (type == 1 || type == 3) continue;  // header, transaction inventory
    content += bytes.substr(page, pageSize);
  }
  return content;
}

// Server errors are appended to the report rather than thrown, so a test can check the text for a
// good or a failed check alike.
std::u16string CheckReport(const std::u16string& serverName, const std::u16string& path,
                           IBX::TValidateOptions options) {
  IBX::TIBValidationService check;
  check.DatabaseName = path;
  check.Options = options;
  Attach(check, serverName);
  std::u16string report;
  try {
    check.ServiceStart();
    while (!check.Eof()) report += check.GetNextLine() + u"\n";
    // Queried after the output is drained, inside the try, so any EIBError it raises also ends up
    // in the report.
    check.IsServiceRunning();
  } catch (const IBX::EIBError& e) {
    report += e.Message();
  }
  return report;
}

std::string Gfix(const std::string& arguments, const std::u16string& remote) {
  setenv("ISC_USER", ToUtf8(FirebirdServer::User()).c_str(), 1);
  setenv("ISC_PASSWORD", ToUtf8(FirebirdServer::Password()).c_str(), 1);
  // Stderr is merged into stdout so that every error message gfix prints is captured. The password
  // is not in the command, which also appears in the returned text.
  const std::string command = "gfix " + arguments + " '" + ToUtf8(remote) + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[256];
  while (pipe && fgets(buffer, sizeof buffer, pipe)) output += buffer;
  const int rc = pipe ? pclose(pipe) : -1;
  unsetenv("ISC_PASSWORD");
  unsetenv("ISC_USER");
  // A failed popen gives -1 and thus a non-empty answer even with no output.
  return rc == 0 ? std::string() : command + ": " + output;
}

}  // namespace vorta::test
