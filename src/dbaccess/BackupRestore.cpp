// Backup and restore through the server's service manager: the restore service's start parameters,
// the attach with the login question, and the four routines with their progress reports.
#include "vorta/SpecDBFunc/BackupRestore.h"

#include <cfenv>
#include <cmath>
#include <memory>

#include "dbaccess/BackupRestoreRuns.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "platform/UserInterface.h"
#include "vorta/SpecDBFunc/ParametersAndLogin.h"
#include "vorta/Text.h"

namespace vorta::SpecDBFunc {

using IBX::EIBError;
using IBX::EIBInterBaseError;
namespace fbcode {
constexpr std::int32_t isc_bad_dpb_content = 335544325;
constexpr std::int32_t isc_login = 335544472;
}  // namespace fbcode

// ---- The restore service -----------------------------------------------------------------------

TIBRestoreService::TIBRestoreService() = default;
TIBRestoreService::~TIBRestoreService() = default;

void TIBRestoreService::SetDatabaseName(const TStringList& value) {
  if (&value != &FDatabaseName) FDatabaseName = value;
}
void TIBRestoreService::SetBackupFile(const TStringList& value) {
  if (&value != &FBackupFile) FBackupFile = value;
}

namespace {

std::u16string ExceptionMessage(const std::exception& e) {
  if (const auto* own = dynamic_cast<const Exception*>(&e)) return own->Message();
  return FromUtf8(e.what());
}

bool BlankOrControl(char16_t c) { return c <= u' '; }

bool IsBlankEntry(const std::u16string& entry) {
  for (char16_t c : entry) {
    if (!BlankOrControl(c)) return false;
  }
  return true;
}

// The standard integer conversion: optional blanks, a sign, decimal digits (or $ and hex digits),
// within the signed 32-bit range.
std::int32_t StrToInt(const std::u16string& text) {
  const std::u16string t = Trim(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) negative = t[i++] == u'-';
  int base = 10;
  if (i < t.size() && t[i] == u'$') {
    base = 16;
    ++i;
  } else if (i + 1 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  long long value = 0;
  const std::size_t first = i;
  for (; i < t.size(); ++i) {
    int d = -1;
    const char16_t c = t[i];
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F') d = c - u'A' + 10;
    if (d < 0) break;
    value = value * base + d;
    if (value > 0x100000000LL) break;
  }
  if (negative) value = -value;
  if (i != t.size() || i == first || value < INT32_MIN || (base == 10 && value > INT32_MAX) ||
      (base == 16 && value > 0xFFFFFFFFLL)) {
    throw EConvertError(u"'" + text + u"' is not a valid integer value");
  }
  return static_cast<std::int32_t>(value);
}

void AddFileEntries(TIBRestoreService& service, const TStringList& files, std::int32_t nameCode,
                    std::int32_t lengthCode) {
  for (int i = 0; i < files.Count(); ++i) {
    const std::u16string& entry = files[i];
    if (IsBlankEntry(entry)) continue;
    const auto eq = entry.find(u'=');
    if (eq == std::u16string::npos) {
      service.ServiceStartAddParam(entry, nameCode);
      continue;
    }
    const std::int32_t length = StrToInt(entry.substr(eq + 1));
    service.ServiceStartAddParam(entry.substr(0, eq), nameCode);
    service.ServiceStartAddParam(length, lengthCode);
  }
}

}  // namespace

void TIBRestoreService::SetServiceStartOptions() {
  static constexpr std::pair<IBX::TRestoreOption, std::int32_t> kBits[] = {
      {IBX::DeactivateIndexes, 0x0100}, {IBX::NoShadow, 0x0200}, {IBX::NoValidityCheck, 0x0400},
      {IBX::OneRelationAtATime, 0x0800}, {IBX::Replace, 0x1000}, {IBX::CreateNewDB, 0x2000},
      {IBX::UseAllSpace, 0x4000}};
  std::int32_t mask = 0;
  for (const auto& [option, bit] : kBits) {
    if (Options.Contains(option)) mask |= bit;
  }
  SetAction(2);  // isc_action_svc_restore
  ServiceStartAddParam(2);
  ServiceStartAddParam(mask, 108);  // isc_spb_options
  if (Verbose) ServiceStartAddParam(107);  // isc_spb_verbose
  if (PageSize > 0) ServiceStartAddParam(PageSize, 10);  // isc_spb_res_page_size
  if (PageBuffers > 0) ServiceStartAddParam(PageBuffers, 9);  // isc_spb_res_buffers
  if (!FixFssCharacterSet.empty()) {
    ServiceStartAddParam(FixFssCharacterSet, 13);  // isc_spb_res_fix_fss_data
    ServiceStartAddParam(FixFssCharacterSet, 14);  // isc_spb_res_fix_fss_metadata
  }
  AddFileEntries(*this, FBackupFile, 5, 7);      // isc_spb_bkp_file, isc_spb_bkp_length
  AddFileEntries(*this, FDatabaseName, 106, 11);  // isc_spb_dbname, isc_spb_res_length
}

// ---- The login question ------------------------------------------------------------------------

void AttachWithLogin(IBX::TIBCustomService& service) {
  for (;;) {
    try {
      service.Attach();
      return;
    } catch (const EIBError& e) {
      if (e.IBErrorCode() != fbcode::isc_login) throw;
      const int answer = platform::Use<platform::UserInterface>().ShowMessageBox(
          0,
          u"Programu se nepodařilo připojit k databázovému serveru!\rPro spuštění programu, musíte nejdříve "
          u"zadat toto heslo\rChcete se přihlásit?",
          u"Chyba", platform::mb::YesNoCancel | platform::mb::IconError);
      if (answer != platform::mb::IdYes) throw;
    }
    PromptServiceLogin(service);
  }
}

// ---- Service runs ------------------------------------------------------------------------------

namespace detail {

void ServiceRuns::Attach(IBX::TIBControlAndQueryService& service, bool withLogin) {
  if (withLogin) AttachWithLogin(service);
  else service.Attach();
}

ServiceRuns& ServiceRuns::Default() {
  static ServiceRuns runs;
  return runs;
}

}  // namespace detail

namespace {

detail::ServiceRuns& Runs() { return platform::Use<detail::ServiceRuns>(); }

// Gives the service object back, telling the run layer first; the service detaches when freed.
template <class Service>
struct Owned {
  std::unique_ptr<Service> service = std::make_unique<Service>();
  ~Owned() {
    Runs().Released(*service);
    try {
      service.reset();
    } catch (...) {
    }
  }
  Service* operator->() { return service.get(); }
  Service& operator*() { return *service; }
};

void AddLogin(TStringList& params, const std::u16string& user, const std::u16string& password,
              const std::u16string& role) {
  params.Add(std::u16string(USER_NAME_PARAM) + u"=" + user);
  params.Add(std::u16string(PASSWORD_PARAM) + u"=" + password);
  if (!role.empty()) params.Add(std::u16string(ROLE_NAME_PARAM) + u"=" + role);
}

void Connect(IBX::TIBCustomService& service, const std::u16string& server, TProtocol protocol) {
  service.LoginPrompt = false;
  service.ServerName = server;
  service.Protocol = protocol;
}

// i × 100 / N rounded to the nearest integer, halves to even.
std::int32_t Percentage(std::int64_t i, std::int32_t n) {
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double p = std::nearbyint(static_cast<double>(i) * 100.0 / static_cast<double>(n));
  std::fesetround(mode);
  return static_cast<std::int32_t>(p);
}

// The output ended without the server's closing line: the run did not finish.
[[noreturn]] void RaiseUnfinished(const std::u16string& what) {
  throw IBX::EIBClientError(what + u" nebyla dokončena: výstup serveru skončil bez jeho závěrečného hlášení "
                                   u"(přerušené spojení, zastavený server nebo neúplný soubor zálohy)");
}

// The percentage loop. readFirst: the line is read before the report (restore), else after (backup).
// Answers false when the callback cancelled; lines receives the number of lines read.
bool PercentageLoop(IBX::TIBControlAndQueryService& service, std::int32_t expected, bool readFirst,
                    const std::u16string& caption, const TShowProgress* old, const TShowProgressFunc* func,
                    std::int32_t& lines) {
  const std::int32_t n = expected == 0 ? 2100 : expected;
  std::int32_t i = 0;
  std::int32_t last = 0;
  detail::ServiceRuns& runs = Runs();
  while (!runs.Eof(service)) {
    ++i;
    if (readFirst) runs.NextLine(service);
    const std::int32_t p = Percentage(i, n);
    if (p != last) {
      last = p;
      if (old && *old) (*old)(p, caption);
      if (func && *func && !(*func)(p, caption)) {
        lines = i;
        return false;
      }
    }
    if (!readFirst) runs.NextLine(service);
  }
  lines = i;
  return true;
}

std::u16string FileNameOf(const std::u16string& path) {
  const auto slash = path.find_last_of(u"\\/:");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

std::u16string ServerPrefix(const std::u16string& server, TProtocol protocol) {
  return protocol == TCP ? server : std::u16string();
}

// After a cancel or a failure: ends the server's own attachments to the database that the run began
// (the server's task stops at its next page instead of going on for nobody).
void EndServerWork(const std::u16string& server, TProtocol protocol, const TStringList& login,
                   const std::u16string& database);

// Reads what is left of the output, without reports, until the server ends the run: only then has the
// server let go of the files the run wrote. Errors of the run are the expected end here.
void DrainOutput(IBX::TIBControlAndQueryService& service) {
  detail::ServiceRuns& runs = Runs();
  try {
    while (!runs.Eof(service)) runs.NextLine(service);
  } catch (...) {
  }
}

// After a cancel or a failure: the server's work is ended (a backup's reading of the database is cut
// off; a restore, whose new database admits no one while it is written, runs out), its files let go of,
// and the service detached.
void StopRun(IBX::TIBControlAndQueryService& service, const std::u16string& server, TProtocol protocol,
             const std::u16string& database, bool cutOff) {
  if (!service.Active()) return;
  if (cutOff) {
    try {
      EndServerWork(server, protocol, service.Params(), database);
    } catch (...) {
    }
  }
  DrainOutput(service);
  try {
    service.SetActive(false);
  } catch (...) {
  }
}

// ---- Backup ------------------------------------------------------------------------------------

struct BackupArgs {
  const std::u16string& server;
  const std::u16string& database;
  const std::u16string& backup;
  const std::u16string& user;
  const std::u16string& password;
  const std::u16string& role;
  TProtocol protocol;
};

platform::FileSystem& Files() { return platform::Use<platform::FileSystem>(); }

bool Exists(const std::u16string& path) {
  return Files().KindOf(path) != platform::FileSystem::EntryKind::Missing;
}

// A file path this computer sees as the server sees it: a server here, and a plain path (an entry
// with "=" gives a length to the server).
bool SeenHere(const std::u16string& server, TProtocol protocol, const std::u16string& path) {
  return detail::NamesThisComputer(server, protocol) && path.find(u'=') == std::u16string::npos &&
         !Trim(path).empty();
}

// Where the server writes a backup, and what this run may remove. A backup never costs an existing
// file: an existing backup file on this computer is replaced only by a finished backup, written
// beside it under a name of this run's own; a file that did not exist is written in place and removed
// after a failure. A file this computer cannot see (a server elsewhere) is never removed.
struct BackupTarget {
  std::u16string target;
  std::u16string work;
  bool ours = false;  // work did not exist before this run: whatever is there is the server's work for us

  BackupTarget(const std::u16string& server, TProtocol protocol, const std::u16string& backup)
      : target(backup), work(backup) {
    if (!SeenHere(server, protocol, backup)) return;
    if (Exists(backup)) work = detail::UnusedNameBeside(backup, u"zaloha");
    ours = true;
  }
  void Discard() const {
    if (ours) Files().RemoveFile(work);  // none there (the server wrote nothing) is no failure here
  }
  void Commit() const {
    if (!ours || work == target || Files().MoveReplacing(work, target)) return;
    platform::SystemErrors& errors = platform::Use<platform::SystemErrors>();
    const std::u16string reason = errors.Text(errors.LastError());
    Discard();
    throw IBX::EIBClientError(u"Novou zálohu se nepodařilo přesunout na místo \"" + target + u"\" (" + reason +
                              u"); původní soubor zůstal beze změny");
  }
};

// A backup file that is the database itself would be written over the database (or, beside it, put
// in its place): refused before the server starts. Both are compared as given and, where this computer
// sees them, as the files they name (another spelling, a link).
bool NameOneFile(const std::u16string& server, TProtocol protocol, const std::u16string& first,
                 const std::u16string& second) {
  return Trim(first) == Trim(second) || (SeenHere(server, protocol, first) && SeenHere(server, protocol, second) &&
                                         Files().SameFile(first, second));
}

void RefuseBackupOverDatabase(const BackupArgs& a) {
  if (NameOneFile(a.server, a.protocol, a.backup, a.database)) {
    throw IBX::EIBClientError(u"Soubor zálohy \"" + a.backup +
                              u"\" je sama zálohovaná databáze; záloha se musí zapsat do jiného souboru");
  }
}

bool BackupAttempt(const BackupArgs& a, bool ignoreChecksums, const TShowProgress* old,
                   const TShowProgressFunc* func, std::int32_t& lineCount) {
  Owned<IBX::TIBBackupService> service;
  AddLogin(service->Params(), a.user, a.password, a.role);
  if (ignoreChecksums) service->Options.Include(IBX::IgnoreChecksums);
  else service->Options.Exclude(IBX::IgnoreChecksums);
  service->DatabaseName = a.database;
  Connect(*service, a.server, a.protocol);
  service->Verbose = true;
  if (func && *func) {
    (*func)(-1, u"Připojení k databázi " + a.server + u": " + a.database);
    (*func)(-1, ignoreChecksums ? u"IgnoreChecksums = true" : u"IgnoreChecksums = false");
  }
  detail::ServiceRuns& runs = Runs();
  runs.Attach(*service, func == nullptr);
  // Looked at right before the start (the attach may have waited for the user's login): what is
  // missing now and there after a failure is this run's.
  const BackupTarget target(a.server, a.protocol, a.backup);
  service->BackupFile.Add(target.work);
  std::int32_t expected = lineCount == 0 ? 2100 : lineCount;
  if (func) lineCount = expected;
  std::int32_t lines = 0;
  bool finished = false;
  try {
    runs.Start(*service);
    finished = PercentageLoop(*service, expected, false, u"Export databáze", old, func, lines);
    if (finished) {
      runs.Verdict(*service);
      if (!runs.Completed(*service)) RaiseUnfinished(u"Záloha databáze");
    }
  } catch (...) {
    // what the server wrote is partial: end its reading, then remove what this run created
    StopRun(*service, a.server, a.protocol, a.database, true);
    target.Discard();
    throw;
  }
  if (!finished) {
    StopRun(*service, a.server, a.protocol, a.database, true);
    target.Discard();
    return false;
  }
  target.Commit();
  if (func) lineCount = lines;
  return true;
}

bool Backup(const BackupArgs& a, const TShowProgress* old, const TShowProgressFunc* func, std::int32_t& lineCount) {
  RefuseBackupOverDatabase(a);
  try {
    return BackupAttempt(a, true, old, func, lineCount);
  } catch (const EIBError& e) {
    if (e.IBErrorCode() != fbcode::isc_bad_dpb_content) throw;
  }
  return BackupAttempt(a, false, old, func, lineCount);
}

}  // namespace

void CreateBackupDB(const std::u16string& ServerName, const std::u16string& DatabaseFile,
                    const std::u16string& BackupFile, const std::u16string& UserName, const std::u16string& Password,
                    const std::u16string& RoleName, TProtocol Protocol, const TShowProgress& ShowProgress,
                    std::int32_t LineCount) {
  try {
    Backup({ServerName, DatabaseFile, BackupFile, UserName, Password, RoleName, Protocol}, &ShowProgress, nullptr,
           LineCount);
  } catch (const std::exception& e) {
    platform::Use<platform::UserInterface>().ErrorDialog(u"CreateBackupDB :" + ExceptionMessage(e));
  }
}

bool CreateBackupDBNew(const std::u16string& ServerName, const std::u16string& DatabaseFile,
                       const std::u16string& BackupFile, const std::u16string& UserName,
                       const std::u16string& Password, const std::u16string& RoleName, TProtocol Protocol,
                       const TShowProgressFunc& ShowProgress, std::int32_t& LineCount) {
  return Backup({ServerName, DatabaseFile, BackupFile, UserName, Password, RoleName, Protocol}, nullptr,
                &ShowProgress, LineCount);
}

// ---- Restore -----------------------------------------------------------------------------------

namespace {

// Where the server restores: the target itself, or, for a target on this computer, a new file beside
// it under a name of this run's own, which replaces the target once the server reported success and
// only while nobody holds the target open (a connection of the server's, another program): a holder's
// later writes would go to the replaced file and be lost. Two runs for one target never share a work
// file, and a run removes only its own.
struct RestoreTarget {
  std::u16string target;
  std::u16string work;
  bool safe = false;

  RestoreTarget(const std::u16string& server, TProtocol protocol, const std::u16string& database)
      : target(database), work(database) {
    safe = SeenHere(server, protocol, database);
    if (safe) work = detail::UnusedNameBeside(database, u"obnova");
  }
  void Discard() const {
    if (safe) Files().RemoveFile(work);
  }
  void Commit() const {
    if (!safe) return;
    platform::SystemErrors& errors = platform::Use<platform::SystemErrors>();
    switch (Files().ReplaceUnlessInUse(work, target)) {
      case platform::FileSystem::Replacement::Done:
        return;
      case platform::FileSystem::Replacement::InUse:
        Discard();
        throw IBX::EIBClientError(u"Databázi \"" + target +
                                  u"\" má otevřenou jiné připojení nebo program; obnovená databáze ji nenahradila "
                                  u"a původní databáze zůstala beze změny. Odpojte ostatní uživatele a obnovu "
                                  u"opakujte.");
      case platform::FileSystem::Replacement::Failed:
        break;
    }
    const std::u16string reason = errors.Text(errors.LastError());
    Discard();
    throw IBX::EIBClientError(u"Obnovenou databázi se nepodařilo přesunout na místo \"" + target + u"\" (" +
                              reason + u"); původní databáze zůstala beze změny");
  }
};

// The same the other way: a restore whose target is its own backup file would replace the backup
// (or, on another computer, write over it while reading it).
void RefuseRestoreOverBackup(const std::u16string& server, TProtocol protocol, const std::u16string& backup,
                             const std::u16string& database) {
  if (NameOneFile(server, protocol, backup, database)) {
    throw IBX::EIBClientError(u"Databáze \"" + database +
                              u"\" je sám soubor zálohy, z něhož se obnovuje; obnova se musí zapsat do jiného "
                              u"souboru");
  }
}

void SetUpRestore(TIBRestoreService& service, const std::u16string& server, const std::u16string& backup,
                  const RestoreTarget& target, const std::u16string& user, const std::u16string& password,
                  const std::u16string& role, TProtocol protocol, bool skipValidity) {
  AddLogin(service.Params(), user, password, role);
  service.BackupFile().Add(backup);
  // The work file is new: without Replace the server creates it exclusively and never writes over a
  // file that is there.
  if (!target.safe) service.Options.Include(IBX::Replace);
  service.Options.Include(IBX::CreateNewDB);
  if (skipValidity) service.Options.Include(IBX::NoValidityCheck);
  service.DatabaseName().Add(target.work);
  Connect(service, server, protocol);
  service.Verbose = true;
}

}  // namespace

void RestoreDBFromBackup(const std::u16string& ServerName, const std::u16string& BackupFile,
                         const std::u16string& DatabaseFile, const std::u16string& UserName,
                         const std::u16string& Password, const std::u16string& RoleName, TProtocol Protocol,
                         const TShowProgress& ShowProgress, bool SkipValidity) {
  RefuseRestoreOverBackup(ServerName, Protocol, BackupFile, DatabaseFile);
  const RestoreTarget target(ServerName, Protocol, DatabaseFile);
  Owned<TIBRestoreService> service;
  SetUpRestore(*service, ServerName, BackupFile, target, UserName, Password, RoleName, Protocol, SkipValidity);
  const std::u16string quoted = u"\"" + ServerName + FileNameOf(DatabaseFile) + u"\"";
  if (ShowProgress) ShowProgress(0, u"Obnova databáze " + quoted);
  detail::ServiceRuns& runs = Runs();
  runs.Attach(*service, true);
  std::int32_t i = 0;
  try {
    runs.Start(*service);
  } catch (...) {
    target.Discard();
    throw;
  }
  bool readOk = true;
  try {
    while (!runs.Eof(*service)) {
      ++i;
      runs.NextLine(*service);
      if (i % 39 == 0 && ShowProgress) ShowProgress(i / 39, u"");
    }
    if (ShowProgress) ShowProgress(0, u"Obnova databáze " + quoted + u" - Hotovo");
  } catch (const std::exception& e) {
    readOk = false;
    if (ShowProgress) ShowProgress(-1, ExceptionMessage(e));
  }
  try {
    runs.Verdict(*service);
    if (readOk && !runs.Completed(*service)) RaiseUnfinished(u"Obnova databáze");
  } catch (const std::exception&) {
    if (ShowProgress) ShowProgress(-1, u"Obnova databáze \"" + FileNameOf(DatabaseFile) + u"\" selhala!");
    StopRun(*service, ServerName, Protocol, target.work, false);
    target.Discard();
    throw;
  }
  if (!readOk) {
    // the reading error was reported; the new database is not a finished one
    StopRun(*service, ServerName, Protocol, target.work, false);
    target.Discard();
    return;
  }
  try {
    service->SetActive(false);
  } catch (...) {
  }
  target.Commit();
}

bool RestoreDBFromBackupNew(const std::u16string& ServerName, const std::u16string& BackupFile,
                            const std::u16string& DatabaseFile, const std::u16string& UserName,
                            const std::u16string& Password, const std::u16string& RoleName, TProtocol Protocol,
                            const TShowProgressFunc& ShowProgress, bool SkipValidity, std::int32_t& LineCount) {
  RefuseRestoreOverBackup(ServerName, Protocol, BackupFile, DatabaseFile);
  const RestoreTarget target(ServerName, Protocol, DatabaseFile);
  Owned<TIBRestoreService> service;
  SetUpRestore(*service, ServerName, BackupFile, target, UserName, Password, RoleName, Protocol, SkipValidity);
  bool result = true;
  detail::ServiceRuns& runs = Runs();
  runs.Attach(*service, true);
  try {
    runs.Start(*service);
  } catch (...) {
    target.Discard();
    throw;
  }
  const std::int32_t expected = LineCount == 0 ? 2100 : LineCount;
  LineCount = expected;
  std::int32_t lines = 0;
  bool cancelled = false;
  try {
    cancelled = !PercentageLoop(*service, expected, true, u"Import databáze", nullptr, &ShowProgress, lines);
    if (cancelled) result = false;
    else LineCount = lines;
  } catch (const std::exception& e) {
    result = false;
    if (ShowProgress) ShowProgress(-5, u"Chyba při importu (" + ExceptionMessage(e) + u")");
  }
  if (cancelled) {
    StopRun(*service, ServerName, Protocol, target.work, false);
    target.Discard();
    return false;
  }
  try {
    runs.Verdict(*service);
    if (result && !runs.Completed(*service)) RaiseUnfinished(u"Import databáze");
  } catch (const std::exception& e) {
    if (ShowProgress) {
      ShowProgress(-5, u"Import databáze \"" + DatabaseFile + u"\" selhal! (" + ExceptionMessage(e) + u")");
    }
    StopRun(*service, ServerName, Protocol, target.work, false);
    target.Discard();
    throw;
  }
  if (!result) {
    StopRun(*service, ServerName, Protocol, target.work, false);
    target.Discard();
    return false;
  }
  try {
    service->SetActive(false);
  } catch (...) {
  }
  target.Commit();
  return true;
}

namespace {

void EndServerWork(const std::u16string& server, TProtocol protocol, const TStringList& login,
                   const std::u16string& database) {
  std::u16string prefix = ServerPrefix(server, protocol);
  if (!prefix.empty() && prefix.back() != u':') prefix += u':';
  IBX::TIBDatabase db;
  for (const std::u16string_view name : {USER_NAME_PARAM, PASSWORD_PARAM, ROLE_NAME_PARAM}) {
    const std::u16string value = login.Values(name);
    if (!value.empty()) db.Params().SetValue(name, value);
  }
  db.SetDatabaseName(prefix + database);
  db.Open();
  // The service's attachment: the same user, no process name (ordinary clients send theirs), not
  // one of the server's own workers.
  db.ExecuteImmediate(
      u"delete from mon$attachments where mon$attachment_id <> current_connection and mon$system_flag = 0 "
      u"and mon$remote_process is null and mon$user = current_user");
  db.Close();
}

}  // namespace

}  // namespace vorta::SpecDBFunc
