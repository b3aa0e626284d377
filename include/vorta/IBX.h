// The database access layer over the Firebird (or InterBase) client library: a database connection,
// the service-manager services (backup, restore, validation, users) and the errors the server
// reports. The client library is loaded by name when first needed (fbclient.dll, then gds32.dll on
// Windows; libfbclient.so.2 on Linux), never linked: a program that touches no database needs none.
//
// Names, paths and service texts are sent to the server as UTF-8 and marked so (file names with Czech
// letters work end to end); the text of SQL statements and the texts of results are in the
// connection's character set (its lc_ctype).
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vorta/EnumSet.h"
#include "vorta/Exceptions.h"
#include "vorta/Export.h"
#include "vorta/Protocol.h"
#include "vorta/StringList.h"

namespace vorta::IBX {

// ---- Errors --------------------------------------------------------------------------------------

// An error of the database access layer. IBErrorCode is the server's numeric status code (the first
// code of the status vector, after the mapping below); StatusVector is the whole vector as received.
// The texts the vector points at (file names, operations, the server's own words) are copied when the
// error is made: the vector's text entries point at the error's own copies, valid as long as the
// error (or any copy of it) lives, whatever the client does with its buffers later.
//
// Firebird 3 reports some conditions with other codes than older servers did, or with codes that
// callers acting on the classic ones would miss; these are mapped:
//   335544754 (a record could not be stored) with 335544665 (duplicate key) in the vector, as adding a
//     server user who exists fails                                        -> 335544349 (duplicate user)
//   335544721 (network request failed) with 335544722 (no connection could be established), as with a
//     stopped server                                                      -> 335544375 (unavailable)
//   A file that is not a database:
//   335544323 (not a valid database: a text file, a zeroed header, random bytes)  -> 335544335
//   335544379 (unsupported on-disk structure: a header of another structure)       -> 335544335
//   A database that is damaged:
//   335544344 (I/O error) whose operation is "read" (the file is shorter than its pages say, or
//     cannot be read)                                                     -> 335544404 (corrupt)
//   335544333 (internal consistency check: damaged records or pages)      -> 335544404
//   335545043 (a page appears encrypted: garbage in a page's header)      -> 335544404
// 335544335 (wrong page type) keeps its code; a missing file (335544344 with the operation "open")
// keeps 335544344.
class VORTA_API EIBError : public Exception {
 public:
  // The text entries of statusVector must point at valid texts for the duration of this call.
  EIBError(std::u16string message, std::int32_t ibErrorCode, std::vector<std::intptr_t> statusVector = {});
  std::int32_t IBErrorCode() const noexcept { return ibErrorCode_; }
  const std::vector<std::intptr_t>& StatusVector() const noexcept { return statusVector_; }

 private:
  std::int32_t ibErrorCode_;
  std::vector<std::intptr_t> statusVector_;
  std::shared_ptr<const std::vector<std::string>> texts_;  // what statusVector_'s text entries point at
};

// An error the server reported.
class VORTA_API EIBInterBaseError : public EIBError {
 public:
  using EIBError::EIBError;
};

// An error of the client side: no client library, a missing entry point, an unknown parameter, a
// parameter block the client cannot take, a service used before it was attached, a server that does
// not answer. IBErrorCode is 0.
class VORTA_API EIBClientError : public EIBError {
 public:
  explicit EIBClientError(std::u16string message) : EIBError(std::move(message), 0) {}
};

// ---- Components ----------------------------------------------------------------------------------

// The common base of the connection and the services, so that a routine given "a database connection
// or a service object" can tell them apart.
class VORTA_API TIBComponent {
 public:
  virtual ~TIBComponent();
  TIBComponent() = default;
  TIBComponent(const TIBComponent&) = delete;
  TIBComponent& operator=(const TIBComponent&) = delete;
};

// A database connection. Params holds name=value lines: user_name, password, role_name (or
// sql_role_name) and lc_ctype are sent as the attach parameters; any other name raises EIBClientError
// on Open, as does a parameter block longer than the client takes (32767 bytes), before any call.
//
// lc_ctype is the connection's character set: statement texts are sent and text results read in it.
// Known: UTF8 and UNICODE_FSS (UTF-8), WIN1250 (Windows-1250, characters it cannot hold become '?'),
// and NONE or no lc_ctype (statements as UTF-8; results as UTF-8 where valid, else the ANSI code page).
// Any other character set raises EIBClientError on Open.
class VORTA_API TIBDatabase : public TIBComponent {
 public:
  TIBDatabase();
  ~TIBDatabase() override;

  TStringList& Params() { return params_; }
  const std::u16string& DatabaseName() const { return databaseName_; }
  void SetDatabaseName(const std::u16string& name);

  // Creates the database file named by DatabaseName (dialect 3) and leaves the connection open.
  void CreateDatabase();

  // A handle is held (the server may have gone away since: see TestConnected).
  bool Connected() const { return handle_ != 0; }
  // Connected, and the server still answers on the connection.
  bool TestConnected();
  // Attaches. On a held handle whose connection is lost, that handle is let go and a new attachment
  // made: Open returns only with a live attachment, or raises.
  void Open();
  // Detaches and always lets go of the handle, also when the server cannot answer (a lost connection
  // is then closed on this side, without an error); other errors of the detach are raised after the
  // handle has been let go.
  void Close();

  // Runs one statement in its own transaction (committed).
  void ExecuteImmediate(const std::u16string& sql);
  // The first column of the first row of a query, as text (cast it to a character type in the query);
  // empty for no row or NULL.
  std::u16string QueryString(const std::u16string& sql);

 private:
  void Attach(bool create);
  TStringList params_;
  std::u16string databaseName_;
  std::uintptr_t handle_ = 0;
  std::uint8_t charset_ = 0;  // the connection's character set, as attached
};

// Every service of the server's service manager.
class VORTA_API TIBCustomService : public TIBComponent {
 public:
  ~TIBCustomService() override;

  // user_name, password and role_name (or sql_role_name) lines are sent when attaching.
  TStringList& Params() { return params_; }
  // The server, with its colon ("host:"), for TCP; unused for Local.
  std::u16string ServerName;
  TProtocol Protocol = Local;
  // With LoginPrompt set, Attach asks OnLogin (when assigned) for the login: it gets the service and a
  // list with the user_name and password lines of Params, may change them, and what it leaves there
  // is sent. The layer never shows anything by itself.
  bool LoginPrompt = false;
  std::function<void(TIBCustomService& service, TStringList& loginParams)> OnLogin;
  // Called after every successful attach.
  std::function<void(TIBCustomService& sender)> OnAttach;
  // How long a call waits for any answer of the server before the server counts as gone, in
  // milliseconds. A working server answers every line query within the few seconds of the query's
  // own time-out (ServerWaitSeconds), also while its task writes nothing (a long index build), so
  // only a server that does not answer at all (stopped, or its machine gone without closing the
  // connection) reaches this limit; a service run that meets it has failed.
  static constexpr std::uint32_t kDefaultAnswerTimeout = 120000;
  std::uint32_t AnswerTimeout = kDefaultAnswerTimeout;
  static constexpr std::int32_t ServerWaitSeconds = 5;

  bool Active() const { return handle_ != 0; }
  void SetActive(bool active);
  // Attaches to the service manager: ServerName + "service_mgr" over TCP, "service_mgr" locally.
  // A parameter block longer than 32767 bytes raises EIBClientError before any call: the client adds
  // items of its own (process name, authentication data) and takes no more than 65535 bytes in all.
  void Attach();
  void Detach();
  std::u16string ServiceManagerName() const;

 protected:
  TIBCustomService() = default;
  void CheckActive() const;
  // Asks the service manager (send: the query's own parameters, as isc_info_svc_timeout); the answer's
  // raw bytes. Waits at most AnswerTimeout for the server's answer: without one the handle is given
  // up (the call still running in the background lets go of it when it ends) and EIBClientError raised.
  std::string Query(const std::string& items, std::size_t answerSize, const std::string& send = {});
  std::uintptr_t handle_ = 0;

 private:
  TStringList params_;
};

// A service that starts a task on the server. ServiceStart clears the start parameters, calls the hook
// SetServiceStartOptions to collect them, and sends them in the order they were added; a block longer
// than the client takes (65535 bytes) raises EIBClientError before the call.
//
// A run is what one ServiceStart began. The server reports a run's failure once, to whichever call
// comes first (the start, a line read, a running query); the service keeps it: IsServiceRunning
// raises it again, every time, until the next start, so that asking after a run tells whether it
// failed whoever saw the error first. The same holds for a server that stopped answering (Query).
class VORTA_API TIBControlService : public TIBCustomService {
 public:
  void ServiceStart();
  // Whether the run still goes on; raises the run's failure (see above).
  bool IsServiceRunning();
  void ServiceStartAddParam(std::int32_t code);                                   // a bare code
  void ServiceStartAddParam(std::int32_t value, std::int32_t code);               // a 32-bit value
  void ServiceStartAddParam(const std::u16string& value, std::int32_t code);      // a text
  std::int32_t Action() const { return action_; }
  // The start parameters as last sent (or being collected).
  const std::string& StartParams() const { return startParams_; }

 protected:
  virtual void SetServiceStartOptions() {}
  void SetAction(std::int32_t action) { action_ = action; }
  // Keeps err as the run's failure (the first one kept stays) and raises it.
  [[noreturn]] void RaiseRunError(std::exception_ptr err);
  bool started_ = false;
  std::exception_ptr runError_;  // the run's failure, once seen

 private:
  std::string startParams_;
  std::int32_t action_ = 0;
};

// A service whose output is read line by line: "while not Eof: GetNextLine" reads each line once and
// no more. Eof is true as soon as the last line has been read (the line after it is read ahead);
// before the first read of a run, Eof asks the server itself, so a run without output reads nothing.
class VORTA_API TIBControlAndQueryService : public TIBControlService {
 public:
  bool Verbose = false;
  bool Eof();
  // The next line of the service's output; when the output is exhausted, empty text and Eof() true.
  // A failure of the run met while reading is raised here once (and kept, see IsServiceRunning); the
  // output then counts as ended.
  std::u16string GetNextLine();
  // Whether the output read so far contains the line with which the server closes a complete run of
  // the task: "finishing, closing, and going home" for a restore, "closing file, committing, and
  // finishing" for a backup (Firebird writes them with Verbose only). A restore from a cut backup file
  // ends without an error and without that line: the output simply stops, and the database is partial.
  bool Completed() const { return completed_; }

 private:
  friend class TIBControlService;
  void ResetOutput();
  void ReadAhead();  // the next line into next_, or the end, or the failure (kept for GetNextLine)
  bool eof_ = false;
  bool errorPending_ = false;
  std::exception_ptr pendingError_;
  bool completed_ = false;
  std::optional<std::u16string> next_;
};

class VORTA_API TIBBackupRestoreService : public TIBControlAndQueryService {};

enum TBackupOption : std::uint8_t { IgnoreChecksums, IgnoreLimbo, MetadataOnly, NoGarbageCollection,
                                    OldMetadataDesc, NonTransportable, ConvertExtTables };
using TBackupOptions = EnumSet<TBackupOption>;

class VORTA_API TIBBackupService : public TIBBackupRestoreService {
 public:
  std::u16string DatabaseName;
  TStringList BackupFile;  // entries may be path=length
  TBackupOptions Options;

 protected:
  void SetServiceStartOptions() override;
};

enum TRestoreOption : std::uint8_t { DeactivateIndexes, NoShadow, NoValidityCheck, OneRelationAtATime, Replace,
                                     CreateNewDB, UseAllSpace };
using TRestoreOptions = EnumSet<TRestoreOption>;

enum TValidateOption : std::uint8_t { LimboTransactions, CheckDB, IgnoreChecksum, KillShadows, MendDB, SweepDB,
                                      ValidateDB, ValidateFull };
using TValidateOptions = EnumSet<TValidateOption>;

class VORTA_API TIBValidationService : public TIBControlAndQueryService {
 public:
  std::u16string DatabaseName;
  TValidateOptions Options;

 protected:
  void SetServiceStartOptions() override;
};

enum TSecurityAction : std::uint8_t { ActionAddUser, ActionDeleteUser, ActionModifyUser, ActionDisplayUser };

// User administration. An empty UserName (every action), or an empty Password for AddUser and
// ModifyUser, raises EIBClientError before anything is sent: the server would make a nameless user, or
// one who cannot log in, or change nothing, and report success.
class VORTA_API TIBSecurityService : public TIBControlAndQueryService {
 public:
  std::u16string UserName;
  std::u16string Password;
  TSecurityAction SecurityAction = ActionAddUser;
  void AddUser();
  void ModifyUser();
  void DeleteUser();

 protected:
  void SetServiceStartOptions() override;
};

}  // namespace vorta::IBX
