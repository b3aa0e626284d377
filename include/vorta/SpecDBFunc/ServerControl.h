/// \file
/// SpecDBFunc, local server control: the InterBase server on this computer found by its windows, told
/// running, started as a service or as a program, shut down with its guardian; and whether InterBase or
/// Firebird is installed at all. These routines name InterBase and its windows themselves; the
/// kind-independent operations are DBServerOperations'.
///
/// The waits poll every 100 ms, at most 15 times (1.5 s), and a program start waits at most 10 s for the
/// new process to become idle.
///
/// Off Windows there are no windows, services or registry: the handles are 0, nothing runs or is
/// installed, StartIBServer shows its two messages and answers false, ShutDownServer and
/// ShutDownGuardian have nothing to stop and answer true.
#pragma once

#include "vorta/Export.h"
#include "vorta/WinUtils.h"

namespace vorta::SpecDBFunc {

/// The top-level window whose class and title both match; 0 when there is none.
///
///     GetIBServerHandle    "IB_Server"  "InterBase Server"
///     GetIBGuardianHandle  "IB_Guard"   "InterBase Guardian"
///     GetFBServerHandle    "FB_Server"  "FireBird Server"
///     GetFBGuardianHandle  "FB_Guard"   "FireBird Guardian"
///@{
VORTA_API WinUtils::HWND GetIBServerHandle();
VORTA_API WinUtils::HWND GetIBGuardianHandle();
VORTA_API WinUtils::HWND GetFBServerHandle();
VORTA_API WinUtils::HWND GetFBGuardianHandle();
///@}

/// The InterBase server window exists, or (NT family) the service "InterBaseServer" is in any state but
/// stopped. A service whose state cannot be read counts as stopped.
VORTA_API bool IsIBServerRunning();
/// The InterBase guardian window exists.
VORTA_API bool IsIBGuardianRunning();

/// As the service "InterBaseServer" when AsService on the NT family (a service that cannot be opened or
/// refuses to start falls back to the program; one that runs already is left as it is), answering
/// whether the server runs after up to 15 polls. Otherwise as a program: "<ServerDirectory>ibserver.exe"
/// -a, from the InterBase key of the registry, answering whether the process started; a missing key
/// shows "Databázový server InterBase není nainstalován na tomto počítači.", a failed start "Server
/// nelze nastartovat.".
VORTA_API bool StartIBServer(bool AsService);

/// Stops the service "InterBaseServer" (NT family) and ends the server window with the quit message,
/// then answers whether the server no longer runs. When AskFirst, only a running server is stopped,
/// and only when the user answers Yes to "Může se ukončit server InterBase ?" (owned by Owner).
/// A service manager that cannot be reached or a refused stop raises EOSError; a service that is not
/// installed (1060) or not active (1062) is no error.
VORTA_API bool ShutDownServer(bool AskFirst, WinUtils::HWND Owner);

/// Ends the guardian window with the quit message; answers whether the guardian no longer runs.
VORTA_API bool ShutDownGuardian();

/// The installation's registry value (HKEY_LOCAL_MACHINE, read only) is text naming an existing folder.
///
///     IsIBInstalled  "SOFTWARE\Borland\Interbase\CurrentVersion"               "RootDirectory"
///     IsFBInstalled  "SOFTWARE\Firebird Project\Firebird Server\Instances"   "DefaultInstance"
///@{
VORTA_API bool IsIBInstalled();
VORTA_API bool IsFBInstalled();
///@}

}  // namespace vorta::SpecDBFunc
