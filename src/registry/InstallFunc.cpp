// InstallFunc's LoadRegistryString and the unit's exception class. The key is opened for reading only:
// the routine never writes, and full access would refuse a user a key under HKEY_LOCAL_MACHINE that he
// may read.
#include "vorta/InstallFunc.h"

#include "platform/Registry.h"
#include "registry/Units.h"
#include "vorta/RegUtils.h"

namespace vorta::InstallFunc {

EExitException::~EExitException() = default;

std::u16string LoadRegistryString(const std::u16string& aRootKey, const std::u16string& aKey,
                                  const std::u16string& aName) {
  if (aRootKey.empty()) return {};
  // A name outside the table gives root 0, which no key opens under.
  const TRootKey root = RegUtils::DecodeRegRootKey(aRootKey);
  platform::Registry& registry = platform::Use<platform::Registry>();
  platform::RegistryKey key;
  if (registry.OpenKey(root, aKey, platform::regaccess::Read, key) != 0) return {};
  if (!registry.ValueExists(key.get(), aName)) return {};
  return registry.ReadString(key.get(), aName);
}

frame::UnitLifetime& Lifetime() {
  static frame::UnitLifetime lifetime(nullptr, nullptr);
  return lifetime;
}

void initialization() { Lifetime().Start(); }
void Finalization() { Lifetime().Stop(); }

}  // namespace vorta::InstallFunc
