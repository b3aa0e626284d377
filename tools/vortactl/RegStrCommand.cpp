// vortactl regstr: one string value of the registry by the root key's name, as an installer script
// reads it (LoadRegistryString); a missing key or value prints an empty line.
#include <cstdio>

#include "Commands.h"
#include "vorta/Exceptions.h"
#include "vorta/InstallFunc.h"
#include "vorta/Text.h"

namespace vortactl {
namespace {

int RegStr(const Args& args) {
  if (args.size() < 2 || args.size() > 3) {
    std::fputs("Použití: vortactl regstr <kořen: HKEY_LOCAL_MACHINE, ...> <klíč> [hodnota]\n", stderr);
    return 2;
  }
  try {
    PrintLine(vorta::InstallFunc::LoadRegistryString(args[0], args[1], args.size() > 2 ? args[2] : u""));
  } catch (const vorta::Exception& e) {
    std::fprintf(stderr, "%s\n", vorta::ToUtf8(e.Message()).c_str());
    return 1;
  }
  return 0;
}

const CommandRegistrar kRegStr(
    {"regstr", "<kořen> <klíč> [hodnota]: textová hodnota z registru (prázdná, když chybí)", &RegStr});

}  // namespace
}  // namespace vortactl
