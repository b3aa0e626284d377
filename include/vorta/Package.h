/// \file
/// The package frame: how a host brings the library up and down.
/// The module entry runs Initialize when the library is loaded and Finalize when it is unloaded;
/// a host may call them itself as well. Each unit counts its starts, so its start body runs on the
/// first Initialize only and its stop body on the matching last Finalize.
///
/// The three routines keep C linkage, so the module exports them by their plain names
/// (GetPackageInfoTable, Initialize, Finalize) for a loader that looks them up by name; in C++ they
/// and their types are vorta::Initialize and so on, so they never meet a host's own names.
#pragma once

#include "vorta/Export.h"

/// vorta's C++ interface. The package frame and the runtime's shared types and routines (texts,
/// exceptions, dates, string lists, the directory search) are in this namespace itself; each unit of
/// the library has a namespace of its own in it (vorta::FileRoutines, vorta::SpecDBFunc, ...).
namespace vorta {

extern "C" {

/// A unit's start or stop routine.
typedef void (*TUnitProc)(void);

/// One unit of the package with its start and stop routines.
typedef struct TUnitEntry {
  const char16_t* Name;  ///< the unit's name ("FileRoutines")
  TUnitProc Init;        ///< its start routine (initialization)
  TUnitProc FInit;       ///< its stop routine (Finalization)
} TUnitEntry;

/// The module descriptor: the units in start order (stopped in reverse).
typedef struct TPackageInfoTable {
  int UnitCount;            ///< the number of units
  const TUnitEntry* Units;  ///< the first of UnitCount entries
} TPackageInfoTable;

/// The module descriptor, static data of the library's.
VORTA_API const TPackageInfoTable* GetPackageInfoTable(void);
/// Starts the units in the descriptor's order.
VORTA_API void Initialize(void);
/// Stops the units in reverse order.
VORTA_API void Finalize(void);

}  // extern "C"

}  // namespace vorta
