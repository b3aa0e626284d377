// Loading the client library by name, checking each call's status vector, and building the error
// with the client's own message interpreter.
#include "dbaccess/ibx/Client.h"

#include <cstring>
#include <optional>

#include "core/Windows1250.h"
#include "platform/Library.h"
#include "vorta/IBX.h"
#include "vorta/Text.h"

namespace vorta::IBX::client {
namespace {

// These values are as the client library reports them. ErrorCode folds several of them into the
// few codes callers act on.
constexpr std::int32_t isc_bad_db_format = 335544323;  // "file ... is not a valid database"
constexpr std::int32_t isc_bug_check = 335544333;      // "internal Firebird consistency check"
constexpr std::int32_t isc_db_corrupt = 335544335;     // "database file appears corrupt"
constexpr std::int32_t isc_io_error = 335544344;
constexpr std::int32_t isc_wrong_ods = 335544379;      // "unsupported on-disk structure"
constexpr std::int32_t isc_corrupt = 335544404;        // "database corrupted"
constexpr std::int32_t isc_no_crypt_plugin = 335545043;  // "Missing crypt plugin, but page appears encrypted"
constexpr std::int32_t isc_conn_lost = 335544648;
constexpr std::int32_t isc_net_read_err = 335544726;
constexpr std::int32_t isc_net_write_err = 335544727;
constexpr std::int32_t isc_lost_db_connection = 335544741;
constexpr std::int32_t isc_att_shutdown = 335544856;
constexpr std::int32_t isc_no_dup = 335544349;
constexpr std::int32_t isc_unavailable = 335544375;
constexpr std::int32_t isc_unique_key_violation = 335544665;
constexpr std::int32_t isc_network_error = 335544721;
constexpr std::int32_t isc_net_connect_err = 335544722;  // "Failed to establish a connection"
constexpr std::int32_t isc_store_failed = 335544754;  // "error while storing" (Firebird 3 user management)

// Fn is deduced from the Api member, so the looked-up address is cast to that member's own pointer
// type. A missing export raises an error that names the library and the function.
template <class Fn>
void Resolve(platform::LibraryLoader& loader, platform::ModuleHandle module, const std::u16string& library, Fn& fn,
             const char* name) {
  fn = reinterpret_cast<Fn>(loader.Lookup(module, name));
  if (!fn) {
    throw EIBClientError(u"V klientské knihovně databázového serveru " + library + u" chybí funkce " +
                         FromAnsi(name) + u".");
  }
}

fb::Api Load() {
  auto& loader = platform::Use<platform::LibraryLoader>();
  platform::ModuleHandle module = 0;
  std::u16string loaded, tried;
  // Names are tried in order, and the first that loads is used. The failed ones are collected for
  // the message: failures of a and b give "(a, b)".
  for (const std::u16string& name : fb::ClientLibraryNames()) {
    if ((module = loader.Load(name)) != 0) {
      loaded = name;
      break;
    }
    tried += (tried.empty() ? u"" : u", ") + name;
  }
  if (module == 0) {
    throw EIBClientError(u"Nelze načíst klientskou knihovnu databázového serveru (" + tried + u").");
  }
  fb::Api api{};
  try {
// #entry makes the exported name the same as the Api member's name.
#define VORTA_RESOLVE(entry) Resolve(loader, module, loaded, api.entry, #entry)
    VORTA_RESOLVE(isc_attach_database);
    VORTA_RESOLVE(isc_detach_database);
    VORTA_RESOLVE(isc_create_database);
    VORTA_RESOLVE(isc_database_info);
    VORTA_RESOLVE(isc_service_attach);
    VORTA_RESOLVE(isc_service_detach);
    VORTA_RESOLVE(isc_service_start);
    VORTA_RESOLVE(isc_service_query);
    VORTA_RESOLVE(fb_interpret);
    VORTA_RESOLVE(isc_start_multiple);
    VORTA_RESOLVE(isc_commit_transaction);
    VORTA_RESOLVE(isc_rollback_transaction);
    VORTA_RESOLVE(isc_dsql_execute_immediate);
    VORTA_RESOLVE(isc_dsql_allocate_statement);
    VORTA_RESOLVE(isc_dsql_prepare);
    VORTA_RESOLVE(isc_dsql_execute);
    VORTA_RESOLVE(isc_dsql_fetch);
    VORTA_RESOLVE(isc_dsql_free_statement);
#undef VORTA_RESOLVE
  } catch (...) {
    loader.Free(module);
    throw;
  }
  return api;  // the library stays loaded for the life of the process, as its handles do
}

bool Contains(const fb::ISC_STATUS* status, fb::ISC_STATUS kind, fb::ISC_STATUS value) {
  // The vector is a list of kind/value pairs ended by isc_arg_end. An isc_arg_cstring entry takes
  // three slots (kind, length, pointer), so the step is 3 for it and 2 otherwise.
  for (int i = 0; i < fb::kStatusLength && status[i] != fb::isc_arg_end;) {
    if (status[i] == kind && status[i + 1] == value) return true;
    i += status[i] == fb::isc_arg_cstring ? 3 : 2;
  }
  return false;
}

std::vector<std::intptr_t> Copy(const fb::ISC_STATUS* status) {
  std::vector<std::intptr_t> vector;
  // All kStatusLength slots are copied, including those after the end marker, widened to intptr_t.
  for (int i = 0; i < fb::kStatusLength; ++i) vector.push_back(status[i]);
  return vector;
}

std::u16string Interpret(const fb::ISC_STATUS* status) {
  std::u16string message;
  const fb::ISC_STATUS* cursor = status;
  char buffer[1024];
  for (int lines = 0; lines < 32; ++lines) {
    // fb_interpret writes one line and moves the cursor on; a length of 0 or less ends the text.
    // There are at most 32 lines of up to 1024 bytes each, joined with CRLF.
    const fb::ISC_LONG length = Api().fb_interpret(buffer, sizeof buffer, &cursor);
    if (length <= 0) break;
    message += (message.empty() ? u"" : u"\r\n") + FromClient(std::string_view(buffer, static_cast<std::size_t>(length)));
  }
  return message;
}

}  // namespace

const fb::Api& Api() {
  static std::optional<fb::Api> api;
  // The library is loaded on the first call only. When Load throws, the optional stays empty.
  if (!api) api = Load();
  return *api;
}

std::int32_t ErrorCode(const fb::ISC_STATUS* status) {
  // Vectors not opening with a gds code give 0.
  if (status[0] != fb::isc_arg_gds) return 0;
  const auto code = static_cast<std::int32_t>(status[1]);
  // A failed store caused by a unique key becomes the duplicate code that AddServerUser catches to
  // set the password instead. A refused network connection becomes the unavailable code on which
  // TryConnectDB starts the server.
  if (code == isc_store_failed && Contains(status, fb::isc_arg_gds, isc_unique_key_violation)) return isc_no_dup;
  if (code == isc_network_error && Contains(status, fb::isc_arg_gds, isc_net_connect_err)) return isc_unavailable;
  // Not a database, or a damaged one: the codes callers act on.
  if (code == isc_bad_db_format || code == isc_wrong_ods) return isc_db_corrupt;
  if (code == isc_bug_check || code == isc_no_crypt_plugin) return isc_corrupt;
  // Here the first argument is a C string pointer, checked for null before comparing. Only an I/O
  // error during a "read" counts as damage.
  if (code == isc_io_error && status[2] == fb::isc_arg_string && status[3] != 0 &&
      std::strcmp(reinterpret_cast<const char*>(status[3]), "read") == 0) {
    return isc_corrupt;  // the file opened, but its pages cannot be read: cut short or damaged
  }
  return code;
}

// Any of the six codes anywhere in the vector counts, not only the first one.
bool ConnectionLost(const fb::ISC_STATUS* status) {
  if (status[0] != fb::isc_arg_gds) return false;
  for (const std::int32_t code : {isc_network_error, isc_net_read_err, isc_net_write_err, isc_conn_lost,
                                  isc_lost_db_connection, isc_att_shutdown}) {
    if (Contains(status, fb::isc_arg_gds, code)) return true;
  }
  return false;
}

// This is the same test as Check, but the error is returned instead of thrown. A status without an
// error gives a null pointer.
std::exception_ptr ErrorOf(const fb::ISC_STATUS* status) {
  if (status[0] == fb::isc_arg_gds && status[1] != 0) {
    return std::make_exception_ptr(EIBInterBaseError(Interpret(status), ErrorCode(status), Copy(status)));
  }
  return nullptr;
}

void Check(const fb::ISC_STATUS* status) {
  if (status[0] == fb::isc_arg_gds && status[1] != 0) {
    throw EIBInterBaseError(Interpret(status), ErrorCode(status), Copy(status));
  }
}

std::string ToClient(const std::u16string& text) { return ToUtf8(text); }

std::u16string FromClient(std::string_view bytes) {
  const std::u16string utf8 = FromUtf8(bytes);
  // Bytes that are not valid UTF-8 yield U+FFFD and are decoded as ANSI instead; a text truly
  // holding U+FFFD is read as ANSI too.
  return utf8.find(u'\uFFFD') == std::u16string::npos ? utf8 : FromAnsi(bytes);
}

std::optional<Charset> CharsetNamed(const std::u16string& name) {
  // Names are trimmed and compared without regard to case. For example, " utf-8 " gives Utf8, an
  // empty name gives None, and an unknown name gives no value.
  const std::u16string upper = UpperCase(Trim(name));
  if (upper.empty() || upper == u"NONE") return Charset::None;
  if (upper == u"UTF8" || upper == u"UTF-8" || upper == u"UNICODE_FSS") return Charset::Utf8;
  if (upper == u"WIN1250") return Charset::Win1250;
  return std::nullopt;
}

std::string Encode(Charset charset, const std::u16string& text) {
  // None and Utf8 are both sent as UTF-8.
  return charset == Charset::Win1250 ? cp1250::Encode(text) : ToUtf8(text);
}

std::u16string Decode(Charset charset, std::string_view bytes) {
  switch (charset) {
    case Charset::Utf8:
      return FromUtf8(bytes);
    case Charset::Win1250:
      return cp1250::Decode(bytes);
    case Charset::None:
      break;
  }
  // For None, the bytes are decoded by the same UTF-8-then-ANSI guess as FromClient.
  return FromClient(bytes);
}

}  // namespace vorta::IBX::client
