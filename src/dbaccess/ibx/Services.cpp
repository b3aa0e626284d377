// The service-manager services: attach with the parameter lines, start with the parameters the hook
// collects, read the output line by line, and the backup, validation and user tasks.
#include <array>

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

std::uint8_t SpbTag(const std::u16string& name) {
  const std::u16string lower = LowerCase(name);
  if (lower == u"user_name") return fb::isc_spb_user_name;
  if (lower == u"password") return fb::isc_spb_password;
  if (lower == u"role_name" || lower == u"sql_role_name") return fb::isc_spb_sql_role_name;
  throw EIBClientError(u"Neznámý parametr připojení ke správci služeb: " + name);
}

// Sends each entry of a file list: "path=length" as the path and the length, anything else whole;
// entries that are blank are skipped.
void AddFiles(TIBControlService& service, const TStringList& files, std::int32_t nameCode, std::int32_t lengthCode) {
  for (int i = 0; i < files.Count(); ++i) {
    const std::u16string& entry = files[i];
    if (Trim(entry).empty()) continue;
    const auto eq = entry.find(u'=');
    if (eq == std::u16string::npos) {
      service.ServiceStartAddParam(entry, nameCode);
      continue;
    }
    const std::string digits = ToUtf8(Trim(entry.substr(eq + 1)));
    std::size_t used = 0;
    long long length = 0;
    try {
      length = std::stoll(digits, &used, 10);
    } catch (const std::exception&) {
      used = 0;
    }
    if (used != digits.size() || digits.empty() || length < INT32_MIN || length > INT32_MAX) {
      throw EConvertError(u"'" + entry.substr(eq + 1) + u"' není platné celé číslo");
    }
    service.ServiceStartAddParam(entry.substr(0, eq), nameCode);
    service.ServiceStartAddParam(static_cast<std::int32_t>(length), lengthCode);
  }
}

// A line of the server's output (a verbose line names files: up to two paths and some words).
constexpr std::size_t kLineAnswerSize = 8192;

}  // namespace

// ---- TIBCustomService ----------------------------------------------------------------------------

TIBCustomService::~TIBCustomService() {
  if (handle_ != 0) {
    fb::ISC_STATUS status[fb::kStatusLength] = {};
    fb::Handle h = client::ToHandle(handle_);
    Api().isc_service_detach(status, &h);
  }
}

void TIBCustomService::SetActive(bool active) {
  if (active) {
    Attach();
  } else {
    Detach();
  }
}

std::u16string TIBCustomService::ServiceManagerName() const {
  switch (Protocol) {
    case TCP:
      return ServerName + u"service_mgr";
    case SPX:
      return ServerName + u"@service_mgr";
    case NamedPipe:
      return u"\\\\" + ServerName + u"\\service_mgr";
    case Local:
      break;
  }
  return u"service_mgr";
}

void TIBCustomService::Attach() {
  if (Active()) return;
  ParamBlock spb;
  spb.Byte(fb::isc_spb_version);
  spb.Byte(fb::isc_spb_current_version);
  spb.AttachLines(params_, &SpbTag);
  spb.ShortString(fb::isc_spb_utf8_filename, "");  // every text of this service is UTF-8, starts included
  const std::string name = client::ToClient(ServiceManagerName());
  fb::ISC_STATUS status[fb::kStatusLength] = {};
  fb::Handle h{};
  Api().isc_service_attach(status, static_cast<unsigned short>(name.size()), name.data(), &h,
                           static_cast<unsigned short>(spb.Bytes().size()), spb.Bytes().data());
  Check(status);
  handle_ = client::FromHandle(h);
}

void TIBCustomService::Detach() {
  if (!Active()) return;
  fb::ISC_STATUS status[fb::kStatusLength] = {};
  fb::Handle h = client::ToHandle(handle_);
  Api().isc_service_detach(status, &h);
  handle_ = 0;
  Check(status);
}

void TIBCustomService::CheckActive() const {
  if (!Active()) throw EIBClientError(u"Služba databázového serveru není připojena.");
}

std::string TIBCustomService::Query(const std::string& items, std::size_t answerSize) {
  CheckActive();
  std::string answer(answerSize, '\0');
  fb::ISC_STATUS status[fb::kStatusLength] = {};
  fb::Handle h = client::ToHandle(handle_);
  Api().isc_service_query(status, &h, nullptr, 0, nullptr, static_cast<unsigned short>(items.size()), items.data(),
                          static_cast<unsigned short>(answer.size()), answer.data());
  Check(status);
  return answer;
}

// ---- TIBControlService ---------------------------------------------------------------------------

void TIBControlService::ServiceStartAddParam(std::int32_t code) {
  startParams_ += static_cast<char>(static_cast<std::uint8_t>(code));
}

void TIBControlService::ServiceStartAddParam(std::int32_t value, std::int32_t code) {
  ParamBlock block;
  block.Int32(static_cast<std::uint8_t>(code), static_cast<std::uint32_t>(value));
  startParams_ += block.Bytes();
}

void TIBControlService::ServiceStartAddParam(const std::u16string& value, std::int32_t code) {
  ParamBlock block;
  block.String(static_cast<std::uint8_t>(code), client::ToClient(value));
  startParams_ += block.Bytes();
}

void TIBControlService::ServiceStart() {
  CheckActive();
  startParams_.clear();
  action_ = 0;
  SetServiceStartOptions();
  // The texts are UTF-8: the attach block said so for the whole connection to the service manager.
  const std::string& block = startParams_;
  fb::ISC_STATUS status[fb::kStatusLength] = {};
  fb::Handle h = client::ToHandle(handle_);
  Api().isc_service_start(status, &h, nullptr, static_cast<unsigned short>(block.size()), block.data());
  Check(status);
  started_ = true;
}

bool TIBControlService::IsServiceRunning() {
  const std::string items = {static_cast<char>(fb::isc_info_svc_running), static_cast<char>(fb::isc_info_end)};
  const std::string answer = Query(items, 16);
  InfoReader reader(answer);
  return reader.Tag() == fb::isc_info_svc_running && reader.Int32() != 0;
}

// ---- TIBControlAndQueryService -------------------------------------------------------------------

void TIBControlAndQueryService::ResetOutput() { eof_ = false; }

// Asks for the next line of output, as the server's own tools do (isc_info_svc_line): the server
// answers when a line is ready, and with an empty line when the output has ended.
std::u16string TIBControlAndQueryService::GetNextLine() {
  if (eof_) return {};
  if (!started_) throw EIBClientError(u"Služba databázového serveru nebyla spuštěna.");
  const std::string items = {static_cast<char>(fb::isc_info_svc_line)};
  const std::string answer = Query(items, kLineAnswerSize);
  InfoReader reader(answer);
  if (reader.Tag() != fb::isc_info_svc_line) {
    throw EIBClientError(u"Neočekávaná odpověď správce služeb databázového serveru.");
  }
  const std::string_view line = reader.String();
  if (line.empty()) {
    eof_ = true;
    return {};
  }
  return client::FromClient(line);
}

// ---- The tasks -------------------------------------------------------------------------------------

void TIBBackupService::SetServiceStartOptions() {
  SetAction(fb::isc_action_svc_backup);
  ServiceStartAddParam(fb::isc_action_svc_backup);
  ServiceStartAddParam(DatabaseName, fb::isc_spb_dbname);
  static constexpr std::array<std::uint32_t, 7> kBits = {
      fb::isc_spb_bkp_ignore_checksums, fb::isc_spb_bkp_ignore_limbo,        fb::isc_spb_bkp_metadata_only,
      fb::isc_spb_bkp_no_garbage_collect, fb::isc_spb_bkp_old_descriptions, fb::isc_spb_bkp_non_transportable,
      fb::isc_spb_bkp_convert};
  std::uint32_t mask = 0;
  for (std::size_t i = 0; i < kBits.size(); ++i) {
    if (Options.Contains(static_cast<TBackupOption>(i))) mask |= kBits[i];
  }
  ServiceStartAddParam(static_cast<std::int32_t>(mask), fb::isc_spb_options);
  if (Verbose) ServiceStartAddParam(fb::isc_spb_verbose);
  AddFiles(*this, BackupFile, fb::isc_spb_bkp_file, fb::isc_spb_bkp_length);
  ResetOutput();
}

void TIBValidationService::SetServiceStartOptions() {
  SetAction(fb::isc_action_svc_repair);
  ServiceStartAddParam(fb::isc_action_svc_repair);
  ServiceStartAddParam(DatabaseName, fb::isc_spb_dbname);
  static constexpr std::array<std::uint32_t, 8> kBits = {
      fb::isc_spb_rpr_list_limbo_trans, fb::isc_spb_rpr_check_db, fb::isc_spb_rpr_ignore_checksum,
      fb::isc_spb_rpr_kill_shadows,     fb::isc_spb_rpr_mend_db,  fb::isc_spb_rpr_sweep_db,
      fb::isc_spb_rpr_validate_db,      fb::isc_spb_rpr_full};
  std::uint32_t mask = 0;
  for (std::size_t i = 0; i < kBits.size(); ++i) {
    if (Options.Contains(static_cast<TValidateOption>(i))) mask |= kBits[i];
  }
  ServiceStartAddParam(static_cast<std::int32_t>(mask), fb::isc_spb_options);
  ResetOutput();
}

void TIBSecurityService::SetServiceStartOptions() {
  const std::int32_t action = SecurityAction == ActionModifyUser   ? fb::isc_action_svc_modify_user
                              : SecurityAction == ActionDeleteUser ? fb::isc_action_svc_delete_user
                                                                   : fb::isc_action_svc_add_user;
  SetAction(action);
  ServiceStartAddParam(action);
  ServiceStartAddParam(UserName, fb::isc_spb_sec_username);
  if (!Password.empty() && SecurityAction != ActionDeleteUser) {
    ServiceStartAddParam(Password, fb::isc_spb_sec_password);
  }
  ResetOutput();
}

void TIBSecurityService::AddUser() {
  SecurityAction = ActionAddUser;
  ServiceStart();
}

void TIBSecurityService::ModifyUser() {
  SecurityAction = ActionModifyUser;
  ServiceStart();
}

void TIBSecurityService::DeleteUser() {
  SecurityAction = ActionDeleteUser;
  ServiceStart();
}

}  // namespace vorta::IBX
