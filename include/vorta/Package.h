// The package frame: how a host brings the library up and down.
// The module entry runs Initialize when the library is loaded and Finalize when it is unloaded;
// a host may call them itself as well. Each unit counts its starts, so its start body runs on the
// first Initialize only and its stop body on the matching last Finalize.
//
// The three routines keep C linkage, so the module exports them by their plain names
// (GetPackageInfoTable, Initialize, Finalize) for a loader that looks them up by name; in C++ they
// and their types are vorta::Initialize and so on, so they never meet a host's own names.
#pragma once

#include "vorta/Export.h"

namespace vorta {

extern "C" {

typedef void (*TUnitProc)(void);

// One unit of the package with its start and stop routines.
typedef struct TUnitEntry {
  const char16_t* Name;
  TUnitProc Init;
  TUnitProc FInit;
} TUnitEntry;

// The module descriptor: the units in start order (stopped in reverse).
typedef struct TPackageInfoTable {
  int UnitCount;
  const TUnitEntry* Units;
} TPackageInfoTable;

VORTA_API const TPackageInfoTable* GetPackageInfoTable(void);
VORTA_API void Initialize(void);
VORTA_API void Finalize(void);

}  // extern "C"

}  // namespace vorta
