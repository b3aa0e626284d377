/// \file
/// SpecDBFunc, configuration: an application's folders, its connection configuration file
/// (<short name>.ini: ServerName, Alias, CCommPath, SCommPath, MainSystem), whether the configured
/// server is this computer, the protocol that reaches it, and this computer's host name.
/// Nothing is cached: every call reads the file again.
#pragma once

#include <string>

#include "vorta/Export.h"
#include "vorta/GlobDefs.h"
#include "vorta/Protocol.h"

namespace vorta::SpecDBFunc {

/// What an application's connection configuration file says.
struct TConnectInfo {
  std::u16string ServerName;     ///< "host:"; empty when the database is reached locally
  std::u16string AliasName;      ///< the database's directory as the server sees it, as written
  TProtocol Protocol = TCP;      ///< TCP when ServerName is set, Local when it is empty
  bool OnServerMachine = false;  ///< the configured server is this computer
  std::u16string SCommPath;      ///< trimmed; empty when missing
  std::u16string CCommPath;      ///< trimmed; the folder of the configuration file when missing
  /// One single-byte character (the ANSI code page): the first of the trimmed value; "W" when missing.
  std::u16string MainSystem;
};

/// Reads the configuration file and fills in every field. The file is read twice: a failure of the
/// first read propagates (EFOpenError naming the file, or the "probíhá její oprava" exception when
/// another process holds the file locked); a failure of the second read leaves the defaults of
/// CCommPath, SCommPath and MainSystem. A ServerName that neither is empty nor contains ":" raises.
/// Path: the folder of the file, ending with a path delimiter (nothing is added), or empty for the
/// application folder.
VORTA_API TConnectInfo getConnectInfo(GlobDefs::TInstAplikace App, const std::u16string& Path);

/// ServerName and Alias as written in the file, except that ServerName becomes empty when it names
/// this computer ("<host name>:" in any letter case; then OnServerMachine is true), "localhost:" in any
/// letter case or "127.0.0.1:". When the host name cannot be found, a message box says so and the
/// routine goes on as if it were empty.
VORTA_API void LoadServerConfig(GlobDefs::TInstAplikace App, std::u16string& ServerName, std::u16string& Alias,
                                bool& OnServerMachine, const std::u16string& Path = u"");

/// TCP for a name containing ":", Local for an empty name; any other name raises.
VORTA_API TProtocol GetServerProtocol(const std::u16string& ServerName);

/// This computer's host name. Raises when the socket layer cannot answer (a missing entry point, a
/// failed start, a failed question, a missing clean-up).
VORTA_API std::u16string GetLocalHostName();

/// The folder of the running host executable, without, and with, a trailing delimiter.
///@{
VORTA_API std::u16string GetAppDir();
VORTA_API std::u16string GetAppPath();
///@}
/// The application's "Config" folder, without, and with, a trailing delimiter.
///@{
VORTA_API std::u16string GetConfigDir();
VORTA_API std::u16string GetConfigPath();
///@}
/// The Alias of the application's configuration file in the application folder, as written, and
/// with a trailing delimiter. Reads the file as LoadServerConfig does, with its failures.
///@{
VORTA_API std::u16string GetDBDir(GlobDefs::TInstAplikace App);
VORTA_API std::u16string GetDBPath(GlobDefs::TInstAplikace App);
///@}

}  // namespace vorta::SpecDBFunc
