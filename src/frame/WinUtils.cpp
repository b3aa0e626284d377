// Operating-system helpers: the library-wide form of a failed system call, lazy library loading,
// and taskbar attention for a window.
#include "vorta/WinUtils.h"

#include "frame/Units.h"
#include "platform/Library.h"
#include "platform/System.h"
#include "platform/Windowing.h"
#include "vorta/Exceptions.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"

namespace vorta::WinUtils {
namespace {

constexpr std::uint32_t kWsExAppWindow = 0x40000;
constexpr std::uint32_t kFlashAllUntilForeground = 15;  // FLASHW_CAPTION | FLASHW_TRAY | FLASHW_TIMERNOFG

}  // namespace

// Reads the system's last error before it can be overwritten and always throws, with the system's
// message first and the subject after, as "<message>. <subject>".
void WUCreateException(const std::u16string& subject) {
  const EOSError osError(platform::Use<platform::SystemErrors>().LastError());
  throw Exception(osError.Message() + u". " + subject);
}

// A nonzero module counts as already loaded, so repeated calls load once. A null name is loaded as
// the empty name, and on failure the module stays 0 before the throw.
void WULoadLibrary(const char16_t* libraryName, THandle& module) {
  if (module != 0) return;
  const std::u16string name = libraryName ? libraryName : u"";
  module = platform::Use<platform::LibraryLoader>().Load(name);
  if (module == 0) WUCreateException(name);
}

// Lazy like WULoadLibrary, keyed on a non-null address; the entry name is looked up in its ANSI
// form.
void WUGetProcAdress(const char16_t* entryName, THandle module, void*& address) {
  if (address != nullptr) return;
  const std::u16string name = entryName ? entryName : u"";
  address = platform::Use<platform::LibraryLoader>().Lookup(module, ToAnsi(name));
  if (address == nullptr) WUCreateException(name);
}

// An address already found skips the library load entirely.
void WUGetProcAdressEx(const char16_t* entryName, void*& address, const char16_t* libraryName, THandle& module) {
  if (address != nullptr) return;
  WULoadLibrary(libraryName, module);
  WUGetProcAdress(entryName, module, address);
}

// Only the XP, Vista and 7 answers flash; any other version answers false.
bool WUFlashWindow(HWND window) {
  using namespace vorta::FileRoutines;
  switch (FRGetWinVersion()) {
    case frwvWinXP:
    case frwvWinVista:
    case frwvWin7:
      return platform::Use<platform::Windowing>().Flash(window, kFlashAllUntilForeground, 0);
    default:
      return false;
  }
}

// The style is set on every version, so a false answer can still mean the style was applied.
bool WUShowInTaskbar(HWND window) {
  platform::Use<platform::Windowing>().SetExtendedStyle(window, kWsExAppWindow);
  return WUFlashWindow(window);
}

frame::UnitLifetime& Lifetime() {
  static frame::UnitLifetime lifetime(nullptr, nullptr);
  return lifetime;
}

void initialization() { Lifetime().Start(); }
void Finalization() { Lifetime().Stop(); }

}  // namespace vorta::WinUtils
