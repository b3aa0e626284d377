// RegUtils' registry routines: each opens its key afresh through the registry facility and closes it
// on every way out (the key is an owned handle). Only the writing routines ask for full access.
#include "vorta/RegUtils.h"

#include <array>
#include <string_view>

#include "platform/Registry.h"
#include "registry/Units.h"
#include "vorta/Exceptions.h"

namespace vorta::RegUtils {

namespace {

using platform::Registry;
using platform::RegistryKey;
using platform::Use;
namespace regaccess = platform::regaccess;

struct RootName {
  std::u16string_view name;
  TRootKey key;
};
constexpr std::array<RootName, 7> kRootNames = {{
    {u"HKEY_LOCAL_MACHINE", RootKeys::LocalMachine},
    {u"HKEY_CURRENT_USER", RootKeys::CurrentUser},
    {u"HKEY_CLASSES_ROOT", RootKeys::ClassesRoot},
    {u"HKEY_USERS", RootKeys::Users},
    {u"HKEY_PERFORMANCE_DATA", RootKeys::PerformanceData},
    {u"HKEY_CURRENT_CONFIG", RootKeys::CurrentConfig},
    {u"HKEY_DYN_DATA", RootKeys::DynData},
}};

}  // namespace

TRootKey DecodeRegRootKey(const std::u16string& aRootKey) {
  for (const RootName& root : kRootNames) {
    if (aRootKey == root.name) return root.key;
  }
  return 0;
}

bool RegistrKeyExists(TRootKey aRootKey, const std::u16string& aKey) {
  RegistryKey key;
  return Use<Registry>().OpenKey(aRootKey, aKey, regaccess::Read, key) == 0;
}

bool AddKeyRegistr(TRootKey aRootKey, const std::u16string& aKey) {
  RegistryKey key;
  return Use<Registry>().CreateKey(aRootKey, aKey, regaccess::AllAccess, key) == 0;
}

void AddToRegistr(TRootKey aRootKey, const std::u16string& aKey, const std::u16string& aName,
                  const std::u16string& aValue) {
  Registry& registry = Use<Registry>();
  RegistryKey key;
  if (registry.CreateKey(aRootKey, aKey, regaccess::AllAccess, key) != 0) {
    throw Exception(u"Chyba při zápisu do registru!");
  }
  registry.WriteString(key.get(), aName, aValue);
}

void DeleteFromRegistr(TRootKey aRootKey, const std::u16string& aKey) {
  if (!RegistrKeyExists(aRootKey, aKey)) return;
  if (Use<Registry>().DeleteKeyTree(aRootKey, aKey) != 0) throw Exception(u"Chyba při mazání z registru!");
}

void ReadRegistrKey(TRootKey aRootKey, const std::u16string& aKey, TStringList& aList) {
  Registry& registry = Use<Registry>();
  RegistryKey key;
  // Reading needs no more than read access; full access would refuse non-administrators on
  // HKEY_LOCAL_MACHINE keys they are allowed to read.
  if (registry.OpenKey(aRootKey, aKey, regaccess::Read, key) != 0) {
    throw Exception(u"Chyba při čtení z registru!\rNepodařilo se otevřít klíč " + aKey + u".");
  }
  aList.Clear();
  for (std::u16string& name : registry.ValueNames(key.get())) aList.Add(std::move(name));
  // Only a default value listed first is dropped; an empty name further down stays.
  if (!aList.Empty() && aList[0].empty()) aList.Delete(0);
  for (int i = 0; i < aList.Count(); ++i) {
    const std::u16string name = aList[i];
    aList.SetStrings(i, name + u"=" + registry.ReadString(key.get(), name));
  }
}

void WriteRegistrKey(TRootKey aRootKey, const std::u16string& aKey, const TStringList& aList) {
  Registry& registry = Use<Registry>();
  RegistryKey key;
  if (registry.OpenKey(aRootKey, aKey, regaccess::AllAccess, key) != 0) {
    throw Exception(u"Chyba při čtení z registru!");
  }
  for (int i = 0; i < aList.Count(); ++i) {
    // Only name=value lines are values: a blank line or a comment would overwrite the default value
    // with empty text. "=x" names the default value and writes it.
    if (aList[i].find(u'=') == std::u16string::npos) continue;
    const std::u16string name = aList.Names(i);
    registry.WriteString(key.get(), name, aList.Values(name));
  }
}

frame::UnitLifetime& Lifetime() {
  // The unit keeps no state: nothing to set up or release.
  static frame::UnitLifetime lifetime(nullptr, nullptr);
  return lifetime;
}

void initialization() { Lifetime().Start(); }
void Finalization() { Lifetime().Stop(); }

}  // namespace vorta::RegUtils
