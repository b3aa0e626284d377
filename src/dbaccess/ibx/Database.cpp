// TIBDatabase: attach and detach with the parameter lines mapped to the database parameter block,
// and the two statements the library and its tests need (execute, query one text).
#include <algorithm>
#include <memory>

#include "dbaccess/ibx/Client.h"
#include "dbaccess/ibx/Handles.h"
#include "dbaccess/ibx/ParamBlock.h"
#include "vorta/IBX.h"
#include "vorta/Text.h"

namespace vorta::IBX {

namespace fb = platform::fb;
using client::Api;
using client::Check;

namespace {

// Maps a parameter line's name to its database parameter block tag. The name is compared in lower
// case, so "USER_NAME" and "user_name" match. role_name and sql_role_name give the same tag. Any
// other name raises EIBClientError carrying the name as written, so DatabaseParams fails before
// anything is sent.
std::uint8_t DpbTag(const std::u16string& name) {
  const std::u16string lower = LowerCase(name);
  if (lower == u"user_name") return fb::isc_dpb_user_name;
  if (lower == u"password") return fb::isc_dpb_password;
  if (lower == u"role_name" || lower == u"sql_role_name") return fb::isc_dpb_sql_role_name;
  if (lower == u"lc_ctype") return fb::isc_dpb_lc_ctype;
  throw EIBClientError(u"Neznámý parametr připojení k databázi: " + name);
}

// A transaction with the client's defaults (concurrency, read-write, wait), rolled back unless committed.
class Transaction {
 public:
  // Starts a transaction on the one database whose handle is passed, with no parameter block, so
  // the client's defaults apply. If Check raises here, the constructor never completes and the
  // destructor does not run.
  explicit Transaction(fb::Handle* database) {
    fb::ISC_STATUS status[fb::kStatusLength] = {};
    fb::TEB teb{database, 0, nullptr};
    Api().isc_start_multiple(status, &handle_, 1, &teb);
    Check(status);
  }
  // The status is not checked because a destructor must not raise. After a successful commit the
  // client has cleared the handle, so only a transaction left uncommitted (say, by an exception)
  // is rolled back here.
  ~Transaction() {
    if (handle_) {
      fb::ISC_STATUS status[fb::kStatusLength] = {};
      Api().isc_rollback_transaction(status, &handle_);
    }
  }
  // If the commit fails, Check raises and the handle is still set, so the destructor's rollback
  // ends the transaction.
  void Commit() {
    fb::ISC_STATUS status[fb::kStatusLength] = {};
    Api().isc_commit_transaction(status, &handle_);
    Check(status);
  }
  // Hands out the address rather than the value, because the client calls take handles by pointer
  // and may set them.
  fb::Handle* Get() { return &handle_; }

 private:
  fb::Handle handle_{};
};

// Owns a statement handle allocated on the given database and dropped (DSQL_drop) when it leaves
// scope. In QueryString it is declared after the Transaction, so it is freed before the
// transaction's rollback or after its commit.
class Statement {
 public:
  explicit Statement(fb::Handle* database) {
    fb::ISC_STATUS status[fb::kStatusLength] = {};
    Api().isc_dsql_allocate_statement(status, database, &handle_);
    Check(status);
  }
  ~Statement() {
    fb::ISC_STATUS status[fb::kStatusLength] = {};
    if (handle_) Api().isc_dsql_free_statement(status, &handle_, fb::DSQL_drop);
  }
  fb::Handle* Get() { return &handle_; }

 private:
  fb::Handle handle_{};
};

// The limit counts encoded bytes, not characters, because the execute and prepare calls take the
// length as an unsigned short. For example, 40000 characters of two UTF-8 bytes each make 80000
// bytes and raise.
std::string StatementText(const std::u16string& sql, client::Charset charset) {
  std::string text = client::Encode(charset, sql);
  if (text.size() > 65535) throw EIBClientError(u"Příkaz SQL je příliš dlouhý.");
  return text;
}

}  // namespace

TIBComponent::~TIBComponent() = default;

TIBDatabase::TIBDatabase() = default;

// Detaches an open connection without checking the status, since a destructor must not raise.
TIBDatabase::~TIBDatabase() {
  if (handle_ != 0) {
    fb::ISC_STATUS status[fb::kStatusLength] = {};
    fb::Handle h = client::ToHandle(handle_);
    Api().isc_detach_database(status, &h);
  }
}

// Attach reads the name, so while attached a new name would no longer match the database in use.
void TIBDatabase::SetDatabaseName(const std::u16string& name) {
  if (Connected()) throw EIBClientError(u"Jméno databáze nelze změnit u otevřeného spojení.");
  databaseName_ = name;
}

namespace {

// The longest block the client takes: it reads the length as a signed 16-bit number, so a longer
// block would be read as a negative length (far past the buffer) or wrap and lose its end.
constexpr std::size_t kMaxDatabaseBlock = 32767;

}  // namespace

// The parameter lines as a database parameter block; texts are UTF-8 and marked so.
ParamBlock DatabaseParams(const TStringList& params) {
  ParamBlock dpb;
  // The version byte has to lead the block, before any item.
  dpb.Byte(fb::isc_dpb_version1);
  // This empty item marks the file name and every text in the block as UTF-8, which is what
  // ToClient produces.
  dpb.ShortString(fb::isc_dpb_utf8_filename, "");
  dpb.AttachLines(params, &DpbTag);
  // Checked on the finished block: many lines, each under 255 bytes, can still exceed it together.
  if (dpb.Bytes().size() > kMaxDatabaseBlock) {
    throw EIBClientError(u"Parametry připojení k databázi jsou delší než " + IntToStr(kMaxDatabaseBlock) +
                         u" bajtů.");
  }
  return dpb;
}

namespace {

// The byte length is later cast to short, so 32767 bytes is the most that fits.
std::string DatabaseFileName(const std::u16string& name) {
  std::string text = client::ToClient(name);
  if (text.size() > 32767) throw EIBClientError(u"Jméno databáze je příliš dlouhé.");
  return text;
}

// The character set the last lc_ctype line names (the one the server takes).
client::Charset ConnectionCharset(const TStringList& params) {
  // The loop overwrites name on each match, so the last lc_ctype line wins. With no such line,
  // name stays empty and the result is whatever CharsetNamed gives for it.
  std::u16string name;
  for (int i = 0; i < params.Count(); ++i) {
    // Only lines with "=" count, as in AttachLines, so this reads the same lines that go into the
    // block.
    if (params[i].find(u'=') != std::u16string::npos && SameText(Trim(params.Names(i)), u"lc_ctype")) {
      name = params.ValueFromIndex(i);
    }
  }
  const std::optional<client::Charset> charset = client::CharsetNamed(name);
  if (!charset) throw EIBClientError(u"Znaková sada připojení " + Trim(name) + u" není podporována.");
  return *charset;
}

}  // namespace

// All three conversions run before any client call, so a bad parameter, an unsupported character
// set or an overlong name raises without contacting the server. handle_ and charset_ are set only
// after Check passes, so a failed attach leaves the component unconnected.
void TIBDatabase::Attach(bool create) {
  const ParamBlock dpb = DatabaseParams(params_);
  const client::Charset charset = ConnectionCharset(params_);
  const std::string name = DatabaseFileName(databaseName_);
  fb::ISC_STATUS status[fb::kStatusLength] = {};
  fb::Handle h{};
  if (create) {
    // The casts to short stay in range because DatabaseFileName and DatabaseParams cap both
    // lengths at 32767 bytes.
    Api().isc_create_database(status, static_cast<short>(name.size()), name.data(), &h,
                              static_cast<short>(dpb.Bytes().size()), dpb.Bytes().data(), fb::SQL_DIALECT_V6);
  } else {
    Api().isc_attach_database(status, static_cast<short>(name.size()), name.data(), &h,
                              static_cast<short>(dpb.Bytes().size()), dpb.Bytes().data());
  }
  Check(status);
  handle_ = client::FromHandle(h);
  charset_ = static_cast<std::uint8_t>(charset);
}

// An open handle that still answers is kept as it is. One that does not is dropped: Close clears
// handle_ before it can raise, so its errors can be ignored before the new attach.
void TIBDatabase::Open() {
  if (Connected()) {
    if (TestConnected()) return;
    try {
      Close();  // a lost connection: let go of its handle and attach anew
    } catch (const EIBError&) {
      // the handle is let go all the same
    }
  }
  Attach(false);
}

void TIBDatabase::CreateDatabase() {
  if (Connected()) throw EIBClientError(u"Databáze je již připojena.");
  Attach(true);
}

void TIBDatabase::Close() {
  if (!Connected()) return;
  fb::ISC_STATUS status[fb::kStatusLength] = {};
  fb::Handle h = client::ToHandle(handle_);
  Api().isc_detach_database(status, &h);
  handle_ = 0;  // let go whatever the server answers: the handle is never used again
  if (client::ConnectionLost(status)) return;  // nothing left to close on the server's side
  // Any other failure raises, but handle_ is already zero, so the component counts as closed.
  Check(status);
}

// Asks for the attachment id as a cheap round trip to the server. The answer itself is ignored;
// only whether the status reports an error (isc_arg_gds with a non-zero code) decides the result.
bool TIBDatabase::TestConnected() {
  if (!Connected()) return false;
  const char items[] = {static_cast<char>(fb::isc_info_attachment_id), static_cast<char>(fb::isc_info_end)};
  char answer[32] = {};
  fb::ISC_STATUS status[fb::kStatusLength] = {};
  fb::Handle h = client::ToHandle(handle_);
  Api().isc_database_info(status, &h, sizeof items, items, sizeof answer, answer);
  return !(status[0] == fb::isc_arg_gds && status[1] != 0);
}

// Runs the statement in its own transaction, committed only after Check passes. If the statement
// or the commit raises, the Transaction destructor rolls it back.
void TIBDatabase::ExecuteImmediate(const std::u16string& sql) {
  if (!Connected()) throw EIBClientError(u"Databáze není připojena.");
  const std::string text = StatementText(sql, static_cast<client::Charset>(charset_));
  fb::Handle db = client::ToHandle(handle_);
  Transaction transaction(&db);
  fb::ISC_STATUS status[fb::kStatusLength] = {};
  // The cast is in range because StatementText rejects texts over 65535 bytes.
  Api().isc_dsql_execute_immediate(status, &db, transaction.Get(), static_cast<unsigned short>(text.size()),
                                   text.data(), fb::SQL_DIALECT_V6, nullptr);
  Check(status);
  transaction.Commit();
}

std::u16string TIBDatabase::QueryString(const std::u16string& sql) {
  if (!Connected()) throw EIBClientError(u"Databáze není připojena.");
  const std::string text = StatementText(sql, static_cast<client::Charset>(charset_));
  const fb::Api& api = Api();
  fb::Handle db = client::ToHandle(handle_);
  Transaction transaction(&db);
  Statement statement(&db);
  // Room for one output column (sqln = 1). Prepare fills in that column's type and length, and
  // sets sqld to the number of columns the query returns.
  fb::XSQLDA out{};
  out.version = fb::SQLDA_VERSION1;
  out.sqln = 1;
  fb::ISC_STATUS status[fb::kStatusLength] = {};
  api.isc_dsql_prepare(status, transaction.Get(), statement.Get(), static_cast<unsigned short>(text.size()),
                       text.data(), fb::SQL_DIALECT_V6, &out);
  Check(status);
  fb::XSQLVAR& column = out.sqlvar[0];
  // The low bit of sqltype marks a nullable column. Clearing it lets a nullable VARCHAR
  // (SQL_VARYING + 1) compare equal to SQL_VARYING.
  const fb::ISC_SHORT type = static_cast<fb::ISC_SHORT>(column.sqltype & ~1);
  if (out.sqld < 1 || (type != fb::SQL_VARYING && type != fb::SQL_TEXT)) {
    throw EIBClientError(u"Dotaz musí vracet text v prvním sloupci.");
  }
  // Two extra bytes for the length prefix that a VARYING value carries ahead of its text.
  std::string data(static_cast<std::size_t>(column.sqllen) + 2, '\0');
  fb::ISC_SHORT isNull = 0;
  column.sqldata = data.data();
  // Through sqlind the fetch reports a NULL value, which leaves the result empty.
  column.sqlind = &isNull;
  api.isc_dsql_execute(status, transaction.Get(), statement.Get(), fb::SQL_DIALECT_V6, nullptr);
  Check(status);
  // The fetch returns 0 for a row and 100 when there is none. No row gives an empty string; any
  // other value raises via Check.
  const fb::ISC_STATUS fetched = api.isc_dsql_fetch(status, statement.Get(), fb::SQL_DIALECT_V6, &out);
  std::u16string result;
  if (fetched == 0 && isNull == 0) {
    if (type == fb::SQL_VARYING) {
      // The prefix is two little-endian bytes, so bytes 0x05 0x00 give 5. The min keeps substr
      // inside the buffer even if the prefix claims more than the column holds.
      const auto length = static_cast<std::size_t>(static_cast<unsigned char>(data[0]) |
                                                   (static_cast<unsigned char>(data[1]) << 8));
      result = client::Decode(static_cast<client::Charset>(charset_), std::string_view(data).substr(2, std::min(length, data.size() - 2)));
    } else {
      // A TEXT value has a fixed length, so all sqllen bytes are decoded, padding included.
      result = client::Decode(static_cast<client::Charset>(charset_), std::string_view(data.data(), static_cast<std::size_t>(column.sqllen)));
    }
  } else if (fetched != 100) {
    Check(status);
  }
  // Only the first row is read; the commit follows once it has been decoded.
  transaction.Commit();
  return result;
}

}  // namespace vorta::IBX
