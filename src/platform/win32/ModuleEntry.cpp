// DllMain: the package starts when a process loads vorta.dll and stops when it unloads it. At
// process exit (reserved != null) the units are left as they are: the process is going away.
#include <windows.h>

#include "frame/PackageFrame.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      vorta::frame::StartUnits();
      break;
    case DLL_PROCESS_DETACH:
      if (reserved == nullptr) vorta::frame::StopUnits();
      break;
    default:
      break;
  }
  return TRUE;
}
