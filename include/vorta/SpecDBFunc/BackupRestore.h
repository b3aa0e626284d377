/// \file
/// Backing a database up into a backup file and restoring it from one through the server's service
/// manager, with progress reports; and the attach step that asks for a server login when the server
/// refuses the given one.
///
/// Two generations, both kept: the old pair (CreateBackupDB, RestoreDBFromBackup) reports through a
/// TShowProgress and cannot be cancelled; the New pair reports through a TShowProgressFunc whose false
/// cancels, answers a success flag, and takes the expected number of output lines in and out, so that
/// each run teaches the caller the length of the next.
///
/// How these routines keep the user's data safe:
/// - A restore always replaces its target. When the target lies on this computer (the local protocol,
///   or a server name that names this computer: localhost, 127.0.0.1, ::1 or the computer's host name),
///   the server restores into a new file beside the target ("<target>.obnova-" and eight hexadecimal
///   digits, a name of the run's own, which the server creates exclusively), and the target is
///   replaced by it only after the server has reported the restore finished without an error, and only
///   while nobody holds the target open (else the restore fails: a holder's later writes would be
///   lost); on any failure or cancel the new file is removed and the old database stays as it was. For
///   a database on another computer the server restores straight over the target (no file there can be
///   renamed from here): a failed restore then leaves the target damaged or missing. A target that is
///   the backup file itself is refused before the server starts.
/// - A backup never costs an existing file: a backup file that is the database itself is refused
///   before the server starts; an existing backup file on this computer is replaced only by a finished
///   backup, written beside it ("<backup>.zaloha-" and eight hexadecimal digits); after a failure or
///   cancel only what the run created is removed (a file on another computer never).
/// - A cancelled New run ends the server's work too: the server's own attachment to the database is
///   ended (the backup's reading, the restore's writing), so the server stops within a moment instead
///   of finishing the task for nobody. The partial backup file it wrote on this computer is removed, so
///   nothing that looks like a finished backup stays behind.
/// - A run is finished only when the server says so: output that ends without the server's closing
///   line (the connection broke, the server stopped) is a failure, never a finished run.
#pragma once

#include <cstdint>
#include <string>

#include "vorta/Callbacks.h"
#include "vorta/Export.h"
#include "vorta/IBX.h"
#include "vorta/Protocol.h"
#include "vorta/StringList.h"

namespace vorta::SpecDBFunc {

/// The restore service: the start parameters of a restore, a page size and the repair of UNICODE_FSS
/// data in the named character set among them. A host may create and drive it itself:
/// Params, ServerName, Protocol, Attach, ServiceStart, then Eof / GetNextLine.
class VORTA_API TIBRestoreService : public IBX::TIBBackupRestoreService {
 public:
  /// A service not attached, with the defaults below.
  TIBRestoreService();
  /// Detaches a service still attached, without raising.
  ~TIBRestoreService() override;

  /// The database file(s) to create and the backup file(s) to read; an entry may be path=length.
  /// Setting a list copies its contents; the caller keeps its own list.
  ///@{
  TStringList& DatabaseName() { return FDatabaseName; }
  const TStringList& DatabaseName() const { return FDatabaseName; }
  void SetDatabaseName(const TStringList& value);
  TStringList& BackupFile() { return FBackupFile; }
  const TStringList& BackupFile() const { return FBackupFile; }
  void SetBackupFile(const TStringList& value);
  ///@}

  IBX::TRestoreOptions Options{IBX::CreateNewDB};  ///< the restore's options
  std::int32_t PageSize = 4096;     ///< the page size in bytes; sent only when greater than 0
  std::int32_t PageBuffers = 0;     ///< the page buffers; sent only when greater than 0
  /// The character set of the UNICODE_FSS data to repair; sent only when not empty.
  std::u16string FixFssCharacterSet = u"WIN1250";

  /// The start parameters, in this order: restore action; option mask (always); verbose; page size;
  /// buffers; the two fix-FSS parameters; every BackupFile entry; every DatabaseName entry. A blank
  /// entry is skipped, "path=length" is sent as the path and the length (not an integer: EConvertError).
  void SetServiceStartOptions() override;

 private:
  TStringList FDatabaseName;
  TStringList FBackupFile;
};

/// Attaches the service. When the server refuses the login (335544472) asks "Chcete se přihlásit?";
/// Yes shows the server login dialog and tries again (as long as the server refuses), No or Cancel
/// raises the server's error; any other error is raised at once.
VORTA_API void AttachWithLogin(IBX::TIBCustomService& service);

/// Backs the database up; shows "CreateBackupDB :" + the message in an error dialog on any failure.
VORTA_API void CreateBackupDB(const std::u16string& ServerName, const std::u16string& DatabaseFile,
                              const std::u16string& BackupFile, const std::u16string& UserName,
                              const std::u16string& Password, const std::u16string& RoleName, TProtocol Protocol,
                              const TShowProgress& ShowProgress, std::int32_t LineCount);

/// Backs the database up; true when the server finished, false when cancelled; errors raise.
VORTA_API bool CreateBackupDBNew(const std::u16string& ServerName, const std::u16string& DatabaseFile,
                                 const std::u16string& BackupFile, const std::u16string& UserName,
                                 const std::u16string& Password, const std::u16string& RoleName,
                                 TProtocol Protocol, const TShowProgressFunc& ShowProgress, std::int32_t& LineCount);

/// Restores (replacing the target). Errors while reading are reported (-1, message); a failure the
/// server reports is reported and raised.
VORTA_API void RestoreDBFromBackup(const std::u16string& ServerName, const std::u16string& BackupFile,
                                   const std::u16string& DatabaseFile, const std::u16string& UserName,
                                   const std::u16string& Password, const std::u16string& RoleName,
                                   TProtocol Protocol, const TShowProgress& ShowProgress, bool SkipValidity);

/// Restores (replacing the target); true when the server finished, false when cancelled or reading
/// failed; a failure the server reports raises.
VORTA_API bool RestoreDBFromBackupNew(const std::u16string& ServerName, const std::u16string& BackupFile,
                                      const std::u16string& DatabaseFile, const std::u16string& UserName,
                                      const std::u16string& Password, const std::u16string& RoleName,
                                      TProtocol Protocol, const TShowProgressFunc& ShowProgress,
                                      bool SkipValidity, std::int32_t& LineCount);

}  // namespace vorta::SpecDBFunc
