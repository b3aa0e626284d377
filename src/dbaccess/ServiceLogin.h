// The unit's start and stop work on the remembered server login.
#pragma once

namespace vorta::SpecDBFunc {

// Start: "SYSDBA" and the default password. Stop: both emptied.
void ResetServerLogin();
void ForgetServerLogin();

}  // namespace vorta::SpecDBFunc
