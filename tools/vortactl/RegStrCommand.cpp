// vortactl regstr: one string value of the registry by the root key's name, as an installer script
// reads it (LoadRegistryString); a missing key or value prints an empty line. A root key of no known
// name is a wrong command line, not a missing value.
#include "Commands.h"
#include "vorta/InstallFunc.h"
#include "vorta/RegUtils.h"

namespace vortactl {
namespace {

constexpr char16_t kRootNames[] =
    u"HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_PERFORMANCE_DATA, "
    u"HKEY_CURRENT_CONFIG, HKEY_DYN_DATA";

std::u16string CheckRoot(const std::u16string& value) {
  if (vorta::RegUtils::DecodeRegRootKey(value) != 0) return {};
  return u"neznámý kořenový klíč „" + value + u"“ (" + kRootNames + u")";
}

Runner DefineRegStr(CLI::App& command) {
  const Arg root = AddArgument(command, "kořen", "kořenový klíč: HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, ...");
  root.Check(&CheckRoot);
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
