// The network units' lifetimes and module state, for the frame and for tests.
#pragma once

#include <cstdint>

#include "frame/UnitLifetime.h"

namespace vorta::SitSdileni {

frame::UnitLifetime& Lifetime();

// What the share routines keep between calls. Only the platform id is read again: when the version
// query of DejSdiletAdresar fails, the routine takes the branch of the last id that a query gave
// (0, the 9x branch, after the unit's start).
struct SharingState {
  std::uint32_t platformId = 0;
  std::uint32_t lastStatus = 0;  // of the last NetShareDel or NetShareAdd
};
SharingState& Sharing();

}  // namespace vorta::SitSdileni
