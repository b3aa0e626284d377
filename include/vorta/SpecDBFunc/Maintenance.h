/// \file
/// SpecDBFunc, maintenance through the server's service manager: checking a database without changing
/// it, repairing it, sweeping it, and adding a server user (or setting the password of one who exists).
///
/// Every routine logs in with the remembered server login (ServerLoginUser, ServerLoginPassword) and
/// attaches through AttachWithLogin: a refused login asks "Chcete se přihlásit?" and, on Yes, shows the
/// server login dialog, whose answer is remembered for later calls. The check, the repair and the sweep
/// only start the task: they return as soon as the server accepted the start, without reading its
/// output or waiting for its end.
#pragma once

#include <string>

#include "vorta/Export.h"
#include "vorta/IBX.h"
#include "vorta/Protocol.h"
#include "vorta/StringList.h"

namespace vorta::SpecDBFunc {

/// The options each task sends, for a host that drives a TIBValidationService itself (to read the
/// server's report of a check, say).
///
///     check:  ValidateDB, CheckDB, ValidateFull - the server reads every page and record and changes
///             nothing (Firebird 3 refuses CheckDB alone as an incompatible switch)
///     repair: IgnoreChecksum, MendDB
///     sweep:  SweepDB
///@{
VORTA_API IBX::TValidateOptions CheckDBOptions();
VORTA_API IBX::TValidateOptions CorrectDBOptions();
VORTA_API IBX::TValidateOptions SweepOptions();
///@}

/// Start the check, the repair or the sweep of a database file (as the server names it). A start the
/// server rejects raises a plain Exception with the server's message (no server code); errors of
/// attaching reach the caller unchanged. The string list is accepted and left as it is.
/// Firebird 3 answers the start of a check or repair only when the task is done, and reports the
/// damage a check found as a rejected start: "Summary of validation errors" with its counts.
///@{
VORTA_API void CheckDBValidation(const std::u16string& DatabaseFile, const std::u16string& ServerName,
                                 TProtocol Protocol, TStringList& Strings);
VORTA_API void CorrectDBValidation(const std::u16string& DatabaseFile, const std::u16string& ServerName,
                                   TProtocol Protocol, TStringList& Strings);
VORTA_API void MakeSweep(const std::u16string& ServerName, const std::u16string& DatabaseFile, TProtocol Protocol);
///@}

/// Creates the server user with the password; when the user exists (335544349), sets that user's
/// password instead. Any other error is raised (after the service has been let go). The three last
/// texts are accepted and not used (callers pass the parts of a descriptive name).
VORTA_API void AddServerUser(TProtocol Protocol, const std::u16string& ServerName, const std::u16string& UserName,
                             const std::u16string& Password, const std::u16string& FirstName,
                             const std::u16string& MiddleName, const std::u16string& LastName);

}  // namespace vorta::SpecDBFunc
