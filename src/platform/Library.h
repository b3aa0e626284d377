// Loading shared libraries by file name and looking up their entry points by name.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Facility.h"

namespace vorta::platform {

using ModuleHandle = std::uintptr_t;  // 0: not loaded

class LibraryLoader {
 public:
  virtual ~LibraryLoader() = default;
  // 0 when the library cannot be loaded; the reason is left as the last error.
  virtual ModuleHandle Load(const std::u16string& fileName) = 0;
  // The entry point, or nullptr with the reason left as the last error. The name is single-byte
  // (the ANSI code page), as the loader's export tables hold it.
  virtual void* Lookup(ModuleHandle module, const std::string& entryName) = 0;
  virtual void Free(ModuleHandle module) = 0;
  static LibraryLoader& Default();
};

// Keeps the library that holds this code (vorta's shared library or DLL) loaded until the process
// ends: a later unload by the host only lowers its count. For a call that was given up while it still
// runs on a thread of its own, which must never return into code that is gone. Linked into a program,
// it changes nothing.
void KeepThisLibraryLoaded();

}  // namespace vorta::platform
