// The service-manager services: attach with the parameter lines, start with the parameters the hook
// collects, read the output line by line, and the backup, validation and user tasks.
#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "dbaccess/ibx/Client.h"
#include "dbaccess/ibx/Handles.h"
#include "dbaccess/ibx/ParamBlock.h"
#include "platform/Library.h"
#include "platform/System.h"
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

// The longest service blocks the client takes. It reads their lengths as unsigned 16-bit numbers, so
// a longer block would wrap and lose its end. To an attach block it adds items of its own (its process
// name and id, authentication data) and fails somewhat below 65535 bytes already: attach blocks are
// held to 32767 bytes, as a database's are.
constexpr std::size_t kMaxStartBlock = 65535;
constexpr std::size_t kMaxAttachBlock = 32767;

void CheckServiceBlock(const std::string& block, std::size_t limit, const char16_t* what) {
  if (block.size() > limit) {
    throw EIBClientError(std::u16string(what) + u" jsou delší než " + IntToStr(limit) + u" bajtů.");
  }
}

// One isc_service_query made on a thread of its own, so that the caller can stop waiting for a server
// that does not answer. What the call gives back, its error included (whose texts are copied on that
// thread, before the client reuses its buffers), is kept here; a call the caller gave up lets go of
// the service handle itself when it ends, and the library then stays loaded until the process ends.
struct PendingQuery {
  std::mutex mutex;
  std::condition_variable finishedSignal;
  bool finished = false;
  bool abandoned = false;
  fb::Handle handle{};
  std::string send, items, answer;
  std::exception_ptr error;
};

void RunQuery(const std::shared_ptr<PendingQuery>& q) {
  fb::ISC_STATUS status[fb::kStatusLength] = {};
  std::exception_ptr error;
  try {
    Api().isc_service_query(status, &q->handle, nullptr, static_cast<unsigned short>(q->send.size()),
                            q->send.data(), static_cast<unsigned short>(q->items.size()), q->items.data(),
                            static_cast<unsigned short>(q->answer.size()), q->answer.data());
    error = client::ErrorOf(status);
  } catch (...) {
    error = std::current_exception();
  }
  std::lock_guard<std::mutex> lock(q->mutex);
  q->error = error;
  q->finished = true;
  if (q->abandoned) {
    fb::ISC_STATUS detachStatus[fb::kStatusLength] = {};
    Api().isc_service_detach(detachStatus, &q->handle);
  }
  q->finishedSignal.notify_all();
}

// The line with which the server's backup and restore close a complete run (Firebird's own words,
// after the "gbak:" of every line).
bool ClosingLine(const std::u16string& line) {
  std::u16string text = Trim(line);
  if (text.rfind(u"gbak:", 0) == 0) text = Trim(text.substr(5));
  return text == u"finishing, closing, and going home" || text.rfind(u"closing file, committing, and finishing", 0) == 0;
}

}  // namespace

ParamBlock ServiceAttachParams(const TStringList& params) {
  ParamBlock spb;
  spb.Byte(fb::isc_spb_version);
  spb.Byte(fb::isc_spb_current_version);
  spb.AttachLines(params, &SpbTag);
  spb.ShortString(fb::isc_spb_utf8_filename, "");  // every text of this service is UTF-8, starts included
  CheckServiceBlock(spb.Bytes(), kMaxAttachBlock, u"Parametry připojení ke správci služeb");
  return spb;
}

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
  if (LoginPrompt && OnLogin) {
    TStringList login;
    login.Add(u"user_name=" + params_.Values(u"user_name"));
    login.Add(u"password=" + params_.Values(u"password"));
    OnLogin(*this, login);
    for (int i = 0; i < login.Count(); ++i) {
      if (login[i].find(u'=') != std::u16string::npos) params_.SetValue(Trim(login.Names(i)), login.ValueFromIndex(i));
    }
  }
  const ParamBlock spb = ServiceAttachParams(params_);
  const std::string name = client::ToClient(ServiceManagerName());
  fb::ISC_STATUS status[fb::kStatusLength] = {};
  fb::Handle h{};
  Api().isc_service_attach(status, static_cast<unsigned short>(name.size()), name.data(), &h,
                           static_cast<unsigned short>(spb.Bytes().size()), spb.Bytes().data());
  Check(status);
  handle_ = client::FromHandle(h);
  if (OnAttach) OnAttach(*this);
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

std::string TIBCustomService::Query(const std::string& items, std::size_t answerSize, const std::string& send) {
  CheckActive();
  auto query = std::make_shared<PendingQuery>();
  query->handle = client::ToHandle(handle_);
  query->send = send;
  query->items = items;
  query->answer.assign(answerSize, '\0');
  std::thread caller;
  try {
    caller = std::thread([query] {
      platform::NameThisThread("vorta-query");
      RunQuery(query);
    });
  } catch (const std::system_error&) {
    RunQuery(query);  // no thread to be had: ask on this one
  }
  platform::Clock& clock = platform::Use<platform::Clock>();
  const std::uint32_t start = clock.TickCount();
  std::unique_lock<std::mutex> lock(query->mutex);
  while (!query->finished) {
    if (query->finishedSignal.wait_for(lock, std::chrono::milliseconds(100), [&] { return query->finished; })) break;
    if (clock.TickCount() - start >= AnswerTimeout) {
      query->abandoned = true;  // the call lets go of the handle when it ends
      lock.unlock();
      // The call goes on after this one returned, and the host may unload the library meanwhile: it
      // must have code to return to.
      platform::KeepThisLibraryLoaded();
      caller.detach();
      handle_ = 0;
      throw EIBClientError(u"Databázový server neodpověděl do " + IntToStr(AnswerTimeout / 1000) +
                           u" s; spojení se správcem služeb bylo ukončeno.");
    }
  }
  lock.unlock();
  if (caller.joinable()) caller.join();
  if (query->error) std::rethrow_exception(query->error);
  return query->answer;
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
  started_ = false;
  runError_ = nullptr;
  if (auto* output = dynamic_cast<TIBControlAndQueryService*>(this)) output->ResetOutput();
  SetServiceStartOptions();
  // The texts are UTF-8: the attach block said so for the whole connection to the service manager.
  const std::string& block = startParams_;
  CheckServiceBlock(block, kMaxStartBlock, u"Parametry spuštění služby");
  fb::ISC_STATUS status[fb::kStatusLength] = {};
  fb::Handle h = client::ToHandle(handle_);
  Api().isc_service_start(status, &h, nullptr, static_cast<unsigned short>(block.size()), block.data());
  started_ = true;
  if (std::exception_ptr error = client::ErrorOf(status)) {
    // The run failed at once: it has no output, and the failure is the run's.
    if (auto* output = dynamic_cast<TIBControlAndQueryService*>(this)) output->eof_ = true;
    RaiseRunError(error);
  }
}

void TIBControlService::RaiseRunError(std::exception_ptr err) {
  if (!runError_) runError_ = err;
  std::rethrow_exception(err);
}

bool TIBControlService::IsServiceRunning() {
  if (runError_) std::rethrow_exception(runError_);  // the run's failure, however it was first seen
  const std::string items = {static_cast<char>(fb::isc_info_svc_running), static_cast<char>(fb::isc_info_end)};
  std::string answer;
  try {
    answer = Query(items, 16);
  } catch (const EIBError&) {
    if (started_) RaiseRunError(std::current_exception());
    throw;
  }
  return ReadRunningAnswer(answer);
}

// ---- TIBControlAndQueryService -------------------------------------------------------------------

void TIBControlAndQueryService::ResetOutput() {
  eof_ = false;
  completed_ = false;
  errorPending_ = false;
  next_.reset();
}

// Asks for the next line of output, as the server's own tools do (isc_info_svc_line), with the
// query's time-out: the server answers when a line is ready, with an empty line when the output has
// ended, and with "not yet" when the time-out passed first (then it is asked again; only a server that
// does not answer at all ends the reading, see AnswerTimeout).
void TIBControlAndQueryService::ReadAhead() {
  const std::string items = {static_cast<char>(fb::isc_info_svc_line)};
  ParamBlock send;
  send.Byte(fb::isc_info_svc_timeout);
  send.Byte(4);
  send.Byte(0);
  for (int shift = 0; shift < 32; shift += 8) send.Byte(static_cast<std::uint8_t>(ServerWaitSeconds >> shift));
  try {
    std::string text;
    for (;;) {
      const LineAnswer result = ReadLineAnswer(Query(items, kLineAnswerSize, send.Bytes()), text);
      if (result == LineAnswer::NotYet) continue;
      if (result == LineAnswer::End) {
        eof_ = true;
      } else {
        next_ = client::FromClient(text);
      }
      return;
    }
  } catch (const EIBError&) {
    if (!runError_) runError_ = std::current_exception();
    pendingError_ = std::current_exception();
    errorPending_ = true;
  }
}

bool TIBControlAndQueryService::Eof() {
  // Before the first read of a run nothing is known yet: look.
  if (started_ && !eof_ && !next_ && !errorPending_ && Active()) ReadAhead();
  return eof_;
}

std::u16string TIBControlAndQueryService::GetNextLine() {
  if (eof_) return {};
  if (!started_) throw EIBClientError(u"Služba databázového serveru nebyla spuštěna.");
  if (!next_ && !errorPending_) ReadAhead();
  if (errorPending_) {
    errorPending_ = false;
    eof_ = true;  // the output ends with the failure
    std::exception_ptr error = pendingError_;
    pendingError_ = nullptr;
    std::rethrow_exception(error);
  }
  if (!next_) return {};  // the end
  std::u16string line = std::move(*next_);
  next_.reset();
  completed_ = completed_ || ClosingLine(line);
  ReadAhead();  // so that Eof is true as soon as this was the last line
  return line;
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
}

void TIBSecurityService::SetServiceStartOptions() {
  if (Trim(UserName).empty()) throw EIBClientError(u"Jméno uživatele databázového serveru nesmí být prázdné.");
  if (Password.empty() && SecurityAction != ActionDeleteUser) {
    throw EIBClientError(u"Heslo uživatele databázového serveru nesmí být prázdné.");
  }
  const std::int32_t action = SecurityAction == ActionModifyUser   ? fb::isc_action_svc_modify_user
                              : SecurityAction == ActionDeleteUser ? fb::isc_action_svc_delete_user
                                                                   : fb::isc_action_svc_add_user;
  SetAction(action);
  ServiceStartAddParam(action);
  ServiceStartAddParam(UserName, fb::isc_spb_sec_username);
  if (!Password.empty() && SecurityAction != ActionDeleteUser) {
    ServiceStartAddParam(Password, fb::isc_spb_sec_password);
  }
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
