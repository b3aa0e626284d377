// Owning wrappers of Win32 handles (see platform/UniqueHandle.h).
#pragma once

#include <windows.h>

#include "platform/UniqueHandle.h"

namespace vorta::platform {

struct FilePolicy {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { ::CloseHandle(h); }
};
using UniqueFile = UniqueHandle<FilePolicy>;

// Processes, threads and other kernel objects, whose "no handle" is null.
struct KernelObjectPolicy {
  using Handle = HANDLE;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { ::CloseHandle(h); }
};
using UniqueKernelObject = UniqueHandle<KernelObjectPolicy>;

struct ModulePolicy {
  using Handle = HMODULE;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { ::FreeLibrary(h); }
};
using UniqueModule = UniqueHandle<ModulePolicy>;

}  // namespace vorta::platform
