/// \file
/// SpecDBFunc: the applications' access to their database, one header per concern:
///
///     SpecDBFunc/Configuration.h        application folders, connection configuration, host name
///     SpecDBFunc/ParametersAndLogin.h   connection parameters, the remembered server login, the login question
///     SpecDBFunc/ServerControl.h        the local InterBase server's windows, service, start and shut-down;
///                                       whether InterBase or Firebird is installed
///     SpecDBFunc/BackupRestore.h        backup and restore through the service manager
///     SpecDBFunc/Maintenance.h          checking, repairing and sweeping a database; adding server users
///     SpecDBFunc/OpenDatabase.h         opening a database with the first-run repairs; exclusive work
#pragma once

#include "vorta/Export.h"
#include "vorta/SpecDBFunc/Configuration.h"
#include "vorta/SpecDBFunc/ParametersAndLogin.h"
#include "vorta/SpecDBFunc/BackupRestore.h"
#include "vorta/SpecDBFunc/Maintenance.h"
#include "vorta/SpecDBFunc/OpenDatabase.h"
#include "vorta/SpecDBFunc/ServerControl.h"

/// The applications' access to their database (SpecDBFunc.h and the headers of SpecDBFunc/).
namespace vorta::SpecDBFunc {

/// Unit start and stop. The start sets the remembered server login to "SYSDBA" and the default
/// server password; the stop empties it.
///@{
VORTA_API void initialization();
VORTA_API void Finalization();
///@}

}  // namespace vorta::SpecDBFunc
