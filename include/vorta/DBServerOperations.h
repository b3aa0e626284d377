/// \file
/// DBServerOperations: starts and stops the database server of the selected kind (FB_Consts) on this
/// computer, whether it is installed as Windows services (server and guardian) or runs as ordinary
/// programs that show a window of a known class. Every name comes from FB_Consts::GetName; with stNone
/// selected every name is empty and nothing is started, stopped or found.
///
/// All operations send their request and then wait, polling every 100 ms against the tick counter: up
/// to 10 s for a start (service or window), up to 1 s + 10 s + 10 s for a stop. They report nothing
/// back; IsServerRunningExt and IsGuardRunningExt tell the outcome.
///
/// Off Windows there are no services, windows or registry: no installation is ever found, so the
/// starts and stops do nothing, GetServerRootDir answers empty text and the tests answer false.
#pragma once

#include <string>

#include "vorta/Export.h"

/// Starting, stopping and finding the database server of the selected kind.
namespace vorta::DBServerOperations {

/// On the NT family as a service when AsService (the guardian's service when WithGuardian and the
/// guardian's executable is installed, else the server's; a service that is not installed falls back
/// to the program), otherwise as a program: the guardian's or the server's executable in the "bin"
/// folder of the installation, launched through the shell with "-a". When the shell refuses, a message
/// box owned by the host's window shows the system's text, with the host's title as caption.
VORTA_API void StartDBServer(bool AsService, bool WithGuardian);

/// Stops the guardian and then the server: their services when they run as services, otherwise by the
/// close message to their windows.
VORTA_API void StopDBServer();

/// The installation folder recorded in the registry (HKEY_LOCAL_MACHINE, FB_Consts' PathRegKey and
/// PathRegItem), as written; empty when it is not recorded or not text.
VORTA_API std::u16string GetServerRootDir();

/// A window of the server's (guardian's) class exists, or on the NT family its service runs.
///@{
VORTA_API bool IsServerRunningExt();
VORTA_API bool IsGuardRunningExt();
///@}

/// Unit start and stop (the unit keeps no state: both bodies are empty).
///@{
VORTA_API void initialization();
VORTA_API void Finalization();
///@}

}  // namespace vorta::DBServerOperations
