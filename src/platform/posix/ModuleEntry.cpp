// The shared library's entry: the package starts when the library is loaded and stops when it is
// unloaded, as a host's loader does it on Windows.
#include "frame/PackageFrame.h"

namespace {

__attribute__((constructor)) void ModuleLoaded() { vorta::frame::StartUnits(); }
__attribute__((destructor)) void ModuleUnloaded() { vorta::frame::StopUnits(); }

}  // namespace
