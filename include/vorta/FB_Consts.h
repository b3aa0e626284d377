// FB_Consts: the database server kind the process works with, and every name that differs between
// kinds (executables, window classes, services, the registry value holding the server's root folder).
// Server start, stop and detection ask here instead of naming a product.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "vorta/Export.h"

namespace vorta::FB_Consts {

enum TServerType : std::uint8_t { stNone, stInterbase, stFirebird15, stFirebird20, stFirebird25, stFirebird30 };

// The names kept per kind.
enum TServerName : std::uint8_t {
  ServerExe,     // the server executable, in the "bin" folder under the server's root folder
  GuardExe,      // the guardian (restarts the server when it stops), in the same folder
  ServerClass,   // window class of the server running as an application
  GuardClass,    // window class of the guardian running as an application
  ServerName,    // service name of the server (matched as a part of installed service names)
  GuardianName,  // service name of the guardian
  PathRegKey,    // key under HKEY_LOCAL_MACHINE whose value gives the server's root folder
  PathRegItem    // the name of that value
};
inline constexpr std::size_t ServerNameCount = 8;

using TServerNames = std::array<std::u16string_view, ServerNameCount>;

VORTA_API extern const TServerNames InterbaseNames;
VORTA_API extern const TServerNames Firebird15Names;
// Firebird 2.5 uses these as well.
VORTA_API extern const TServerNames Firebird20Names;
VORTA_API extern const TServerNames Firebird30Names;

// The selected kind: stNone after the unit's start, until a host or the database opening selects one.
VORTA_API TServerType GetServerType();
VORTA_API void SetServerType(TServerType kind);
// The name of the selected kind; empty text while stNone is selected.
VORTA_API std::u16string GetName(TServerName name);

// Unit start (selects stNone) and stop (nothing to release: the tables are static data).
VORTA_API void initialization();
VORTA_API void Finalization();

}  // namespace vorta::FB_Consts
