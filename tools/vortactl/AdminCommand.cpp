// vortactl admin: whether the user running the command is an administrator (IsAdmin); the exit code
// answers for scripts: 0 an administrator, 1 not.
#include <cstdio>

#include "Commands.h"
#include "vorta/SecurityInfoUnit.h"

namespace vortactl {
namespace {

int Admin(const Args& args) {
  if (!args.empty()) {
    std::fputs("Použití: vortactl admin\n", stderr);
    return 2;
  }
  const bool admin = vorta::SecurityInfoUnit::IsAdmin();
  PrintLine(admin ? u"Uživatel je správce." : u"Uživatel není správce.");
  return admin ? 0 : 1;
}

const CommandRegistrar kAdmin({"admin", "(bez argumentů): zda je uživatel správcem (návratový kód 0 ano, 1 ne)", &Admin});

}  // namespace
}  // namespace vortactl
