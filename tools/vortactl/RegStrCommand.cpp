// vortactl regstr: one string value of the registry by the root key's name, as an installer script
// reads it (LoadRegistryString); a missing key or value prints an empty line.
#include "Commands.h"
#include "vorta/InstallFunc.h"

namespace vortactl {
namespace {

Runner DefineRegStr(CLI::App& command) {
  const Arg root = AddArgument(command, "kořen", "kořenový klíč: HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, ...");
  const Arg key = AddArgument(command, "klíč", "cesta ke klíči, např. Software\\Firma\\Program");
  const Arg value = AddArgument(command, "hodnota", "jméno hodnoty (jinak výchozí hodnota klíče)", Optional);
  return [=] {
    PrintLine(vorta::InstallFunc::LoadRegistryString(root.Text(), key.Text(), value.Given() ? value.Text() : u""));
    return kDone;
  };
}

const CommandRegistrar kRegStr({"regstr", "textová hodnota z registru (prázdná, když chybí)", &DefineRegStr});

}  // namespace
}  // namespace vortactl
