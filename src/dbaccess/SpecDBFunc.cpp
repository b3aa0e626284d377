// The SpecDBFunc unit's start and stop: the remembered server login is its only state.
#include "vorta/SpecDBFunc.h"

#include "dbaccess/ServiceLogin.h"
#include "dbaccess/Units.h"

namespace vorta::SpecDBFunc {

frame::UnitLifetime& Lifetime() {
  static frame::UnitLifetime lifetime(&ResetServerLogin, &ForgetServerLogin);
  return lifetime;
}

void initialization() { Lifetime().Start(); }
void Finalization() { Lifetime().Stop(); }

}  // namespace vorta::SpecDBFunc
