// The FileRoutines unit's start and stop: its tables are static data, so both bodies are empty.
#include "files/Unit.h"

#include "vorta/FileRoutines.h"

namespace vorta::FileRoutines {

frame::UnitLifetime& Lifetime() {
  static frame::UnitLifetime lifetime(nullptr, nullptr);
  return lifetime;
}

void initialization() { Lifetime().Start(); }
void Finalization() { Lifetime().Stop(); }

}  // namespace vorta::FileRoutines
