// SpecDBFunc: the applications' access to their database, one header per concern:
//   SpecDBFunc/Configuration.h        application folders, connection configuration, host name
//   SpecDBFunc/ParametersAndLogin.h   connection parameters, the remembered server login, the login question
//   SpecDBFunc/ServerControl.h        the local InterBase server's windows, service, start and shut-down;
//                                     whether InterBase or Firebird is installed
//   SpecDBFunc/BackupRestore.h        backup and restore through the service manager
// Maintenance and opening a database join here as they are built.
#pragma once

#include "vorta/Export.h"
#include "vorta/SpecDBFunc/Configuration.h"
#include "vorta/SpecDBFunc/ParametersAndLogin.h"
#include "vorta/SpecDBFunc/BackupRestore.h"
#include "vorta/SpecDBFunc/ServerControl.h"

namespace vorta::SpecDBFunc {

// Unit start and stop.
VORTA_API void initialization();
VORTA_API void Finalization();

}  // namespace vorta::SpecDBFunc
