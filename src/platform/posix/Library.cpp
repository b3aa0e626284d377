// POSIX: dlopen and dlsym; dladdr to find this library itself. dlerror's text has no error number, so failures leave ENOENT as the last error.
#include "platform/Library.h"

#include <dlfcn.h>

#include <cerrno>

#include "core/FileNameBytes.h"
#include "platform/PathChecks.h"

namespace vorta::platform {
namespace {

class PosixLibraryLoader final : public LibraryLoader {
 public:
  ModuleHandle Load(const std::u16string& fileName) override {
    void* handle = dlopen(FileNameToBytes(fileName).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) errno = ENOENT;
    return reinterpret_cast<ModuleHandle>(handle);
  }
  void* Lookup(ModuleHandle module, const std::string& entryName) override {
    void* address = module ? dlsym(reinterpret_cast<void*>(module), entryName.c_str()) : nullptr;
    if (!address) errno = ENOENT;
    return address;
  }
  void Free(ModuleHandle module) override {
    if (module) dlclose(reinterpret_cast<void*>(module));
  }
};

}  // namespace

// dlopen with RTLD_NOLOAD finds the object already loaded, and RTLD_NODELETE marks it to stay; the
// handle is closed at once, which leaves the mark.
void KeepThisLibraryLoaded() {
  Dl_info self{};
  if (dladdr(reinterpret_cast<void*>(&KeepThisLibraryLoaded), &self) == 0 || self.dli_fname == nullptr) return;
  if (void* handle = dlopen(self.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
}

LibraryLoader& LibraryLoader::Default() {
  static const std::unique_ptr<LibraryLoader> loader = CheckingPaths(std::make_unique<PosixLibraryLoader>());
  return *loader;
}

}  // namespace vorta::platform
