// Win32: LoadLibraryW, GetProcAddress, FreeLibrary; GetModuleHandleExW to pin this DLL itself.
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

// The module that holds this function, pinned: GetModuleHandleEx's PIN flag keeps it loaded whatever
// FreeLibrary calls follow.
void KeepThisLibraryLoaded() {
  HMODULE self = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&KeepThisLibraryLoaded), &self);
}

LibraryLoader& LibraryLoader::Default() {
  static const std::unique_ptr<LibraryLoader> loader = CheckingPaths(std::make_unique<Win32LibraryLoader>());
  return *loader;
}

}  // namespace vorta::platform
