// vortactl admin: whether the user running the command is an administrator (IsAdmin); the exit code
// answers for scripts: 0 an administrator, 1 not.
#include "Commands.h"
#include "vorta/SecurityInfoUnit.h"

namespace vortactl {
namespace {

int Admin() {
  const bool admin = vorta::SecurityInfoUnit::IsAdmin();
  PrintLine(admin ? u"Uživatel je správce." : u"Uživatel není správce.");
  return admin ? kDone : kFailed;
}

Runner DefineAdmin(CLI::App&) { return &Admin; }

const CommandRegistrar kAdmin({"admin", "zda je uživatel správcem (návratový kód 0 ano, 1 ne)", &DefineAdmin});

}  // namespace
}  // namespace vortactl
