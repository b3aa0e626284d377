/// \file
/// FB_Consts: the database server kind the process works with, and every name that differs between
/// kinds (executables, window classes, services, the registry value holding the server's root folder).
/// Server start, stop and detection ask here instead of naming a product.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "vorta/Export.h"

/// The selected database server kind and its names.
namespace vorta::FB_Consts {

/// A database server kind.
enum TServerType : std::uint8_t {
  stNone,        ///< none selected: every name is empty
  stInterbase,   ///< InterBase (InterbaseNames)
  stFirebird15,  ///< Firebird 1.5 (Firebird15Names)
  stFirebird20,  ///< Firebird 2.0 (Firebird20Names)
  stFirebird25,  ///< Firebird 2.5 (Firebird20Names)
  stFirebird30   ///< Firebird 3 (Firebird30Names)
};

/// The names kept per kind.
enum TServerName : std::uint8_t {
  ServerExe,     ///< the server executable, in the "bin" folder under the server's root folder
  GuardExe,      ///< the guardian (restarts the server when it stops), in the same folder
  ServerClass,   ///< window class of the server running as an application
  GuardClass,    ///< window class of the guardian running as an application
  ServerName,    ///< service name of the server (matched as a part of installed service names)
  GuardianName,  ///< service name of the guardian
  PathRegKey,    ///< key under HKEY_LOCAL_MACHINE whose value gives the server's root folder
  PathRegItem    ///< the name of that value
};
/// The number of TServerName values.
inline constexpr std::size_t ServerNameCount = 8;

/// One kind's names, indexed by TServerName.
using TServerNames = std::array<std::u16string_view, ServerNameCount>;

/// The names of InterBase.
VORTA_API extern const TServerNames InterbaseNames;
/// The names of Firebird 1.5.
VORTA_API extern const TServerNames Firebird15Names;
/// The names of Firebird 2.0. Firebird 2.5 uses these as well.
VORTA_API extern const TServerNames Firebird20Names;
/// The names of Firebird 3 (one executable, firebird.exe, for the server in every mode).
VORTA_API extern const TServerNames Firebird30Names;

/// The selected kind: stNone after the unit's start, until a host or the database opening selects one.
///@{
VORTA_API TServerType GetServerType();
VORTA_API void SetServerType(TServerType kind);
///@}
/// The name of the selected kind; empty text while stNone is selected.
VORTA_API std::u16string GetName(TServerName name);

/// Unit start (selects stNone) and stop (nothing to release: the tables are static data).
///@{
VORTA_API void initialization();
VORTA_API void Finalization();
///@}

}  // namespace vorta::FB_Consts
