// No registry off Windows: every key is missing, so the operations that need an open key are
// never reached; they answer as for a key that holds nothing.
#include "platform/Registry.h"

#include "vorta/Exceptions.h"

namespace vorta::platform {

// Has nothing to release, because OpenKey and CreateKey below only ever clear the caller's key and
// never fill it.
void RegistryKeyPolicy::Close(Handle) {}

namespace {

class NoRegistry final : public Registry {
 public:
  // Clears whatever the caller's key held, so that a key checked after the NotFound answer is
  // found empty.
  std::uint32_t OpenKey(RegistryRoot, const std::u16string&, std::uint32_t, RegistryKey& key) override {
    key.reset();
    return regerror::NotFound;
  }
  std::uint32_t CreateKey(RegistryRoot, const std::u16string&, std::uint32_t, RegistryKey& key) override {
    key.reset();
    return regerror::NotFound;
  }
  bool ValueExists(RegistryRoot, const std::u16string&) override { return false; }
  std::u16string ReadString(RegistryRoot, const std::u16string&) override { return {}; }
  // Unlike ReadString, which answers empty text, an integer read throws GetDataFailed with the
  // value's name and NotFound.
  std::uint32_t ReadInteger(RegistryRoot, const std::u16string& name) override {
    throw ERegistryException(ERegistryException::Reason::GetDataFailed, name, regerror::NotFound);
  }
  // Every write throws SetDataFailed, because nothing can be stored.
  void WriteString(RegistryRoot, const std::u16string& name, const std::u16string&) override {
    throw ERegistryException(ERegistryException::Reason::SetDataFailed, name, regerror::NotFound);
  }
  void WriteInteger(RegistryRoot, const std::u16string& name, std::uint32_t) override {
    throw ERegistryException(ERegistryException::Reason::SetDataFailed, name, regerror::NotFound);
  }
  // A deletion reports NotFound, as there is nothing to delete.
  std::uint32_t DeleteValue(RegistryRoot, const std::u16string&) override { return regerror::NotFound; }
  std::vector<std::u16string> ValueNames(RegistryRoot) override { return {}; }
  std::vector<std::u16string> SubkeyNames(RegistryRoot) override { return {}; }
  std::uint32_t DeleteKeyTree(RegistryRoot, const std::u16string&) override { return regerror::NotFound; }
};

}  // namespace

Registry& Registry::Default() {
  // Function-local static: built on the first call, and every later caller gets the same object.
  static NoRegistry registry;
  return registry;
}

}  // namespace vorta::platform
