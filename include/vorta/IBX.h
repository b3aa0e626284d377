// The database access layer over the Firebird (or InterBase) client library: a database connection,
// the service-manager services (backup, restore, validation, users) and the errors the server
// reports. The client library is loaded by name when first needed (fbclient.dll, then gds32.dll on
// Windows; libfbclient.so.2 on Linux), never linked: a program that touches no database needs none.
//
// Texts are sent to the server as UTF-8 and marked so (file names with Czech letters work end to end).
#pragma once

#include <cstdint>
#include <memory>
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
//
// Firebird 3 reports some conditions with other codes than older servers did; these are mapped so
// that callers comparing against the classic codes keep working:
//   335544754 (a record could not be stored) with 335544665 (duplicate key) in the vector, as adding a
//     server user who exists fails                                        -> 335544349 (duplicate user)
//   335544721 (network request failed) with 335544722 (no connection could be established), as with a
//     stopped server                                                      -> 335544375 (unavailable)
class VORTA_API EIBError : public Exception {
 public:
  EIBError(std::u16string message, std::int32_t ibErrorCode, std::vector<std::intptr_t> statusVector = {});
  std::int32_t IBErrorCode() const noexcept { return ibErrorCode_; }
  const std::vector<std::intptr_t>& StatusVector() const noexcept { return statusVector_; }

 private:
  std::int32_t ibErrorCode_;
  std::vector<std::intptr_t> statusVector_;
};

// An error the server reported.
class VORTA_API EIBInterBaseError : public EIBError {
 public:
  using EIBError::EIBError;
};

// An error of the client side: no client library, a missing entry point, an unknown parameter, a
// service used before it was attached. IBErrorCode is 0.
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
// on Open.
class VORTA_API TIBDatabase : public TIBComponent {
 public:
  TIBDatabase();
  ~TIBDatabase() override;

  TStringList& Params() { return params_; }
  const std::u16string& DatabaseName() const { return databaseName_; }
  void SetDatabaseName(const std::u16string& name);

  // Creates the database file named by DatabaseName (dialect 3) and leaves the connection open.
  void CreateDatabase();

  bool Connected() const { return handle_ != 0; }
  // Connected, and the server still answers on the connection.
  bool TestConnected();
  void Open();
  void Close();

  // Runs one statement in its own transaction (committed).
  void ExecuteImmediate(const std::u16string& sql);
  // The first column of the first row of a query, as text (cast it to a character type in the query);
  // empty for no row or NULL.
  std::u16string QueryString(const std::u16string& sql);

 private:
  TStringList params_;
  std::u16string databaseName_;
  std::uintptr_t handle_ = 0;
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
  bool LoginPrompt = false;  // kept for the interface; the layer never prompts by itself

  bool Active() const { return handle_ != 0; }
  void SetActive(bool active);
  // Attaches to the service manager: ServerName + "service_mgr" over TCP, "service_mgr" locally.
  void Attach();
  void Detach();
  std::u16string ServiceManagerName() const;

 protected:
  TIBCustomService() = default;
  void CheckActive() const;
  // Asks the service manager; the answer's raw bytes.
  std::string Query(const std::string& items, std::size_t answerSize);
  std::uintptr_t handle_ = 0;

 private:
  TStringList params_;
};

// A service that starts a task on the server. ServiceStart clears the start parameters, calls the hook
// SetServiceStartOptions to collect them, and sends them in the order they were added.
class VORTA_API TIBControlService : public TIBCustomService {
 public:
  void ServiceStart();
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
  bool started_ = false;

 private:
  std::string startParams_;
  std::int32_t action_ = 0;
};

// A service whose output is read line by line.
class VORTA_API TIBControlAndQueryService : public TIBControlService {
 public:
  bool Verbose = false;
  bool Eof() const { return eof_; }
  // The next line of the service's output; when the output is exhausted, empty text and Eof() true.
  std::u16string GetNextLine();

 protected:
  void ResetOutput();

 private:
  bool eof_ = false;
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
