/// \file
/// The database access layer over the Firebird (or InterBase) client library: a database connection,
/// the service-manager services (backup, restore, validation, users) and the errors the server
/// reports. The client library is loaded by name when first needed (fbclient.dll, then gds32.dll on
/// Windows; libfbclient.so.2 on Linux), never linked: a program that touches no database needs none.
///
/// Names, paths and service texts are sent to the server as UTF-8 and marked so (file names with Czech
/// letters work end to end); the text of SQL statements and the texts of results are in the
/// connection's character set (its lc_ctype).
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

/// The database access layer over the Firebird (InterBase) client library.
namespace vorta::IBX {

// ---- Errors --------------------------------------------------------------------------------------

/// An error of the database access layer. IBErrorCode is the server's numeric status code (the first
/// code of the status vector, after the mapping below); StatusVector is the whole vector as received.
/// The texts the vector points at (file names, operations, the server's own words) are copied when the
/// error is made: the vector's text entries point at the error's own copies, valid as long as the
/// error (or any copy of it) lives, whatever the client does with its buffers later.
///
/// Firebird 3 reports some conditions with other codes than older servers did, or with codes that
/// callers acting on the classic ones would miss; these are mapped:
///
///     335544754 (a record could not be stored) with 335544665 (duplicate key) in the vector, as adding a
///       server user who exists fails                                        -> 335544349 (duplicate user)
///     335544721 (network request failed) with 335544722 (no connection could be established), as with a
///       stopped server                                                      -> 335544375 (unavailable)
///     A file that is not a database:
///     335544323 (not a valid database: a text file, a zeroed header, random bytes)  -> 335544335
///     335544379 (unsupported on-disk structure: a header of another structure)       -> 335544335
///     A database that is damaged:
///     335544344 (I/O error) whose operation is "read" (the file is shorter than its pages say, or
///       cannot be read)                                                     -> 335544404 (corrupt)
///     335544333 (internal consistency check: damaged records or pages)      -> 335544404
///     335545043 (a page appears encrypted: garbage in a page's header)      -> 335544404
///
/// 335544335 (wrong page type) keeps its code; a missing file (335544344 with the operation "open")
/// keeps 335544344.
class VORTA_API EIBError : public Exception {
 public:
  /// The error with its message, the server's code and the status vector. The text entries of
  /// statusVector must point at valid texts for the duration of this call.
  EIBError(std::u16string message, std::int32_t ibErrorCode, std::vector<std::intptr_t> statusVector = {});
  /// The server's status code (0 for an error of the client side).
  std::int32_t IBErrorCode() const noexcept { return ibErrorCode_; }
  /// The status vector, its text entries pointing at the error's own copies.
  const std::vector<std::intptr_t>& StatusVector() const noexcept { return statusVector_; }

 private:
  std::int32_t ibErrorCode_;
  std::vector<std::intptr_t> statusVector_;
  std::shared_ptr<const std::vector<std::string>> texts_;  // what statusVector_'s text entries point at
};

/// An error the server reported.
class VORTA_API EIBInterBaseError : public EIBError {
 public:
  using EIBError::EIBError;
};

/// An error of the client side: no client library, a missing entry point, an unknown parameter, a
/// parameter block the client cannot take, a service used before it was attached, a server that does
/// not answer. IBErrorCode is 0.
class VORTA_API EIBClientError : public EIBError {
 public:
  /// The error with its message.
  explicit EIBClientError(std::u16string message) : EIBError(std::move(message), 0) {}
};

// ---- Components ----------------------------------------------------------------------------------

/// The common base of the connection and the services, so that a routine given "a database connection
/// or a service object" can tell them apart.
class VORTA_API TIBComponent {
 public:
  /// Lets go of what the component holds.
  virtual ~TIBComponent();
  /// A component that holds nothing yet.
  TIBComponent() = default;
  /// Components are not copied.
  ///@{
  TIBComponent(const TIBComponent&) = delete;
  TIBComponent& operator=(const TIBComponent&) = delete;
  ///@}
};

/// A database connection. Params holds name=value lines: user_name, password, role_name (or
/// sql_role_name) and lc_ctype are sent as the attach parameters; any other name raises EIBClientError
/// on Open, as does a parameter block longer than the client takes (32767 bytes), before any call.
///
/// lc_ctype is the connection's character set: statement texts are sent and text results read in it.
/// Known: UTF8 and UNICODE_FSS (UTF-8), WIN1250 (Windows-1250, characters it cannot hold become '?'),
/// and NONE or no lc_ctype (statements as UTF-8; results as UTF-8 where valid, else the ANSI code page).
/// Any other character set raises EIBClientError on Open.
class VORTA_API TIBDatabase : public TIBComponent {
 public:
  /// A connection that is not open, without parameters or database name.
  TIBDatabase();
  /// Detaches a connection still held, without raising.
  ~TIBDatabase() override;

  /// The attach parameters, name=value lines.
  TStringList& Params() { return params_; }
  /// The database as the client names it: its file as the server sees it, after "host:" for TCP.
  const std::u16string& DatabaseName() const { return databaseName_; }
  /// Sets the database; raises EIBClientError while the connection is open.
  void SetDatabaseName(const std::u16string& name);

  /// Creates the database file named by DatabaseName (dialect 3) and leaves the connection open.
  void CreateDatabase();

  /// A handle is held (the server may have gone away since: see TestConnected).
  bool Connected() const { return handle_ != 0; }
  /// Connected, and the server still answers on the connection.
  bool TestConnected();
  /// Attaches. On a held handle whose connection is lost, that handle is let go and a new attachment
  /// made: Open returns only with a live attachment, or raises.
  void Open();
  /// Detaches and always lets go of the handle, also when the server cannot answer (a lost connection
  /// is then closed on this side, without an error); other errors of the detach are raised after the
  /// handle has been let go.
  void Close();

  /// Runs one statement in its own transaction (committed).
  void ExecuteImmediate(const std::u16string& sql);
  /// The first column of the first row of a query, as text (cast it to a character type in the query);
  /// empty for no row or NULL.
  std::u16string QueryString(const std::u16string& sql);

 private:
  void Attach(bool create);
  TStringList params_;
  std::u16string databaseName_;
  std::uintptr_t handle_ = 0;
  std::uint8_t charset_ = 0;  // the connection's character set, as attached
};

/// Every service of the server's service manager.
class VORTA_API TIBCustomService : public TIBComponent {
 public:
  /// Detaches a service still attached, without raising.
  ~TIBCustomService() override;

  /// user_name, password and role_name (or sql_role_name) lines are sent when attaching.
  TStringList& Params() { return params_; }
  /// The server, with its colon ("host:"), for TCP; unused for Local.
  std::u16string ServerName;
  /// How the service manager is reached.
  TProtocol Protocol = Local;
  /// With LoginPrompt set, Attach asks OnLogin (when assigned) for the login: it gets the service and a
  /// list with the user_name and password lines of Params, may change them, and what it leaves there
  /// is sent. The layer never shows anything by itself.
  ///@{
  bool LoginPrompt = false;
  std::function<void(TIBCustomService& service, TStringList& loginParams)> OnLogin;
  ///@}
  /// Called after every successful attach.
  std::function<void(TIBCustomService& sender)> OnAttach;
  /// How long a call waits for any answer of the server before the server counts as gone, in
  /// milliseconds. A working server answers every line query within the few seconds of the query's
  /// own time-out (ServerWaitSeconds), also while its task writes nothing (a long index build), so
  /// only a server that does not answer at all (stopped, or its machine gone without closing the
  /// connection) reaches this limit; a service run that meets it has failed.
  ///@{
  static constexpr std::uint32_t kDefaultAnswerTimeout = 120000;
  std::uint32_t AnswerTimeout = kDefaultAnswerTimeout;
  ///@}
  /// The time-out, in seconds, that each query for a line of output gives the server.
  static constexpr std::int32_t ServerWaitSeconds = 5;

  /// Whether the service is attached.
  bool Active() const { return handle_ != 0; }
  /// Attaches (true) or detaches (false).
  void SetActive(bool active);
  /// Attaches to the service manager: ServerName + "service_mgr" over TCP, "service_mgr" locally.
  /// A parameter block longer than 32767 bytes raises EIBClientError before any call: the client adds
  /// items of its own (process name, authentication data) and takes no more than 65535 bytes in all.
  void Attach();
  /// Detaches; the handle is let go also when the server reports an error, which is then raised.
  void Detach();
  /// The name Attach attaches to: ServerName + "service_mgr" over TCP, "service_mgr" locally (and
  /// the forms of SPX and named pipes).
  std::u16string ServiceManagerName() const;

 protected:
  /// A service of a derived kind, not attached.
  TIBCustomService() = default;
  /// Raises EIBClientError when the service is not attached.
  void CheckActive() const;
  /// Asks the service manager (send: the query's own parameters, as isc_info_svc_timeout); the answer's
  /// raw bytes. Waits at most AnswerTimeout for the server's answer: without one the handle is given
  /// up (the call still running in the background lets go of it when it ends) and EIBClientError raised.
  std::string Query(const std::string& items, std::size_t answerSize, const std::string& send = {});
  std::uintptr_t handle_ = 0;  ///< the client's service handle; 0 while not attached

 private:
  TStringList params_;
};

/// A service that starts a task on the server. ServiceStart clears the start parameters, calls the hook
/// SetServiceStartOptions to collect them, and sends them in the order they were added; a block longer
/// than the client takes (65535 bytes) raises EIBClientError before the call.
///
/// A run is what one ServiceStart began. The server reports a run's failure once, to whichever call
/// comes first (the start, a line read, a running query); the service keeps it: IsServiceRunning
/// raises it again, every time, until the next start, so that asking after a run tells whether it
/// failed whoever saw the error first. The same holds for a server that stopped answering (Query).
class VORTA_API TIBControlService : public TIBCustomService {
 public:
  /// Starts a run of the task with the parameters SetServiceStartOptions collects; a refused start
  /// raises the run's failure.
  void ServiceStart();
  /// Whether the run still goes on; raises the run's failure (see above).
  bool IsServiceRunning();
  void ServiceStartAddParam(std::int32_t code);                                   ///< a bare code
  void ServiceStartAddParam(std::int32_t value, std::int32_t code);               ///< a 32-bit value
  void ServiceStartAddParam(const std::u16string& value, std::int32_t code);      ///< a text
  /// The task's action code (isc_action_svc_...) of the last start; 0 before it.
  std::int32_t Action() const { return action_; }
  /// The start parameters as last sent (or being collected).
  const std::string& StartParams() const { return startParams_; }

 protected:
  /// The hook that adds the task's start parameters (ServiceStartAddParam); none by default.
  virtual void SetServiceStartOptions() {}
  /// Records the task's action code (Action).
  void SetAction(std::int32_t action) { action_ = action; }
  /// Keeps err as the run's failure (the first one kept stays) and raises it.
  [[noreturn]] void RaiseRunError(std::exception_ptr err);
  bool started_ = false;          ///< a run was started
  std::exception_ptr runError_;  ///< the run's failure, once seen

 private:
  std::string startParams_;
  std::int32_t action_ = 0;
};

/// A service whose output is read line by line: "while not Eof: GetNextLine" reads each line once and
/// no more. Eof is true as soon as the last line has been read (the line after it is read ahead);
/// before the first read of a run, Eof asks the server itself, so a run without output reads nothing.
class VORTA_API TIBControlAndQueryService : public TIBControlService {
 public:
  /// Asks the task for its verbose output (backup and restore).
  bool Verbose = false;
  /// Whether the run's output has been read to its end.
  bool Eof();
  /// The next line of the service's output; when the output is exhausted, empty text and Eof() true.
  /// A failure of the run met while reading is raised here once (and kept, see IsServiceRunning); the
  /// output then counts as ended.
  std::u16string GetNextLine();
  /// Whether the output read so far contains the line with which the server closes a complete run of
  /// the task: "finishing, closing, and going home" for a restore, "closing file, committing, and
  /// finishing" for a backup (Firebird writes them with Verbose only). A restore from a cut backup file
  /// ends without an error and without that line: the output simply stops, and the database is partial.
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

/// The common base of the backup and the restore service.
class VORTA_API TIBBackupRestoreService : public TIBControlAndQueryService {};

/// The options of a backup.
enum TBackupOption : std::uint8_t {
  IgnoreChecksums,      ///< go on past checksum errors
  IgnoreLimbo,          ///< ignore transactions in limbo
  MetadataOnly,         ///< back up the metadata alone, no data
  NoGarbageCollection,  ///< collect no garbage while reading
  OldMetadataDesc,      ///< write the metadata in the old form
  NonTransportable,     ///< write the data in the server's own, non-transportable format
  ConvertExtTables      ///< back up external tables as internal ones
};
/// A set of backup options.
using TBackupOptions = EnumSet<TBackupOption>;

/// The backup task: the database into one backup file or several.
class VORTA_API TIBBackupService : public TIBBackupRestoreService {
 public:
  std::u16string DatabaseName;  ///< the database file as the server sees it
  TStringList BackupFile;       ///< entries may be path=length
  TBackupOptions Options;       ///< the backup's options

 protected:
  /// The backup action, the database, the options, verbose when asked, every backup file.
  void SetServiceStartOptions() override;
};

/// The options of a restore.
enum TRestoreOption : std::uint8_t {
  DeactivateIndexes,   ///< restore the indexes inactive, without building them
  NoShadow,            ///< restore without the shadow files
  NoValidityCheck,     ///< do not enforce the validity constraints
  OneRelationAtATime,  ///< commit after each table
  Replace,             ///< replace a database that exists
  CreateNewDB,         ///< create the database
  UseAllSpace          ///< fill the pages completely, without reserve
};
/// A set of restore options.
using TRestoreOptions = EnumSet<TRestoreOption>;

/// The options of a validation (the server's repair task).
enum TValidateOption : std::uint8_t {
  LimboTransactions,  ///< list the transactions in limbo
  CheckDB,            ///< check the database without changing it
  IgnoreChecksum,     ///< go on past checksum errors
  KillShadows,        ///< remove the shadows that are not available
  MendDB,             ///< mark damaged records so that a backup passes them over
  SweepDB,            ///< sweep the database
  ValidateDB,         ///< validate the database's structures
  ValidateFull        ///< validate the records as well
};
/// A set of validation options.
using TValidateOptions = EnumSet<TValidateOption>;

/// The validation task (the server's repair task) on one database.
class VORTA_API TIBValidationService : public TIBControlAndQueryService {
 public:
  std::u16string DatabaseName;  ///< the database file as the server sees it
  TValidateOptions Options;     ///< what the task does

 protected:
  /// The repair action, the database and the options.
  void SetServiceStartOptions() override;
};

/// What the user administration does.
enum TSecurityAction : std::uint8_t {
  ActionAddUser,     ///< add a user
  ActionDeleteUser,  ///< delete a user
  ActionModifyUser,  ///< change a user's password
  ActionDisplayUser  ///< show a user (sent as ActionAddUser: the service has no action of that kind)
};

/// User administration. An empty UserName (every action), or an empty Password for AddUser and
/// ModifyUser, raises EIBClientError before anything is sent: the server would make a nameless user, or
/// one who cannot log in, or change nothing, and report success.
class VORTA_API TIBSecurityService : public TIBControlAndQueryService {
 public:
  std::u16string UserName;                         ///< the server user
  std::u16string Password;                         ///< the user's password (not sent for DeleteUser)
  TSecurityAction SecurityAction = ActionAddUser;  ///< the action ServiceStart starts
  /// Sets SecurityAction and starts it.
  ///@{
  void AddUser();
  void ModifyUser();
  void DeleteUser();
  ///@}

 protected:
  /// The action, the user name and, but for DeleteUser, the password.
  void SetServiceStartOptions() override;
};

}  // namespace vorta::IBX
