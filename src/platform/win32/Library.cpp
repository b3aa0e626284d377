// Win32: LoadLibraryW, GetProcAddress, FreeLibrary.
#include "platform/Library.h"

#include "platform/PathChecks.h"
#include "platform/win32/Wide.h"

namespace vorta::platform {
namespace {

class Win32LibraryLoader final : public LibraryLoader {
 public:
  ModuleHandle Load(const std::u16string& fileName) override {
    return reinterpret_cast<ModuleHandle>(::LoadLibraryW(W(fileName)));
  }
  void* Lookup(ModuleHandle module, const std::string& entryName) override {
    return reinterpret_cast<void*>(::GetProcAddress(reinterpret_cast<HMODULE>(module), entryName.c_str()));
  }
  void Free(ModuleHandle module) override {
    if (module) ::FreeLibrary(reinterpret_cast<HMODULE>(module));
  }
};

}  // namespace

LibraryLoader& LibraryLoader::Default() {
  static const std::unique_ptr<LibraryLoader> loader = CheckingPaths(std::make_unique<Win32LibraryLoader>());
  return *loader;
}

}  // namespace vorta::platform
