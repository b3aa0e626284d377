/// \file
/// SpecDBFunc, opening an application's database: TryConnectDB opens a database connection (or
/// activates a service object) and repairs the usual first-run problems on the way; SetDBExclusive
/// prepares the database for exclusive work by starting or stopping the local server.
///
/// TryConnectDB reacts to the server's code:
///
///     335544472 login refused        adds the user to the server (AddServerUser with the given name and
///                                    password) and tries again; after three repairs in one call the
///                                    server's refusal is raised
///     335544528 database shut down   asks twice (task-modal, No the default) whether to leave single-user
///                                    mode; Yes and Yes call SetDBExclusive(false, App) and try again when
///                                    it answers true; otherwise the server's error is raised
///     335544404, 335544335           the message, "\r\n", "Pravděpodobně poškozena databáze - bude nutno
///                                    obnovit data"
///     335544375 unavailable          with Firebird installed here: selects stFirebird20, starts the server
///                                    as a service with its guardian, and tries again at once, then every
///                                    2000 ms; the tenth wait raises the long "Nedostupná databáze" message
///                                    ending in "(10)". Without Firebird: the message and "\r\n" at once
///     any other code                 the message and the "Nenalezen server nebo jiná chyba" causes
///
/// Errors that are not the database layer's (EIBError) pass unchanged. Every message is a plain
/// Exception. The waits go through the platform clock.
#pragma once

#include <string>

#include "vorta/Callbacks.h"
#include "vorta/Export.h"
#include "vorta/GlobDefs.h"
#include "vorta/IBX.h"
#include "vorta/Protocol.h"

namespace vorta::SpecDBFunc {

/// Opens the application's database through the component, with the repairs described above (the
/// file's description).
/// Component: a TIBDatabase (its parameters become "user_name=", "password=", "lc_ctype=WIN1250" and
/// its database name DatabaseName; it is opened) or a TIBCustomService (set active; its server,
/// protocol and parameters are the caller's). Anything else, null included, raises EAssertionFailed
/// "Interní výjimka v SpecDBFunc - vadný objekt" before any attempt. ServerName and Protocol are used
/// to add a refused login to the server. A connection the component holds is let go first, also one
/// whose server went away, so that the same component opens anew after a lost connection.
VORTA_API void TryConnectDB(GlobDefs::TInstAplikace App, IBX::TIBComponent* Component, TProtocol Protocol,
                            const std::u16string& ServerName, const std::u16string& UserName,
                            const std::u16string& Password, const std::u16string& DatabaseName);
/// The same, telling what it does on the way (for a host that shows it): after each repair aProc 0 with
/// "Přihlášení doplněno na serveru", "Databázový server spuštěn" or "Kvůli jednouživatelskému režimu
/// zastaven databázový server"; before the n-th wait aProc n with "Čekání na databázový server".
VORTA_API void TryConnectDB(GlobDefs::TInstAplikace App, IBX::TIBComponent* Component, TProtocol Protocol,
                            const std::u16string& ServerName, const std::u16string& UserName,
                            const std::u16string& Password, const std::u16string& DatabaseName,
                            const TShowProgress& ShowProgress);

/// The database file is GetDBPath(App) + "CISELNIKY.FDB"; a missing file raises "SetDBExclusive -
/// Nenalezen soubor "<file>"" before the server is touched.
/// Exclusive true: selects stFirebird20, starts the server as a service with its guardian; true.
/// Exclusive false: renames the file to "<file>1" - refused while a server holds it open, and never
/// over an existing "<file>1" - and only when that worked: selects stFirebird20, stops the server,
/// renames the file back and answers true; otherwise false, with the file untouched. A rename back that
/// fails raises the OS error naming "<file>1" (the database is then under that name).
VORTA_API bool SetDBExclusive(bool Exclusive, GlobDefs::TInstAplikace App);

}  // namespace vorta::SpecDBFunc
