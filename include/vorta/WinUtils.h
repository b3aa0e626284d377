/// \file
/// Small operating-system helpers: raising an exception that carries the system's last error,
/// loading a library and looking up an entry point once (into variables the caller keeps), and
/// getting a window noticed on the taskbar.
#pragma once

#include <cstdint>
#include <string>

#include "vorta/Export.h"

/// Small operating-system helpers.
namespace vorta::WinUtils {

/// Module and window handles: pointer-sized (32 bits in 32-bit builds). 0: none.
///@{
using THandle = std::uintptr_t;
using HWND = std::uintptr_t;
///@}

/// Raises vorta::Exception with the system's text for the calling thread's last error, ". " and the subject.
[[noreturn]] VORTA_API void WUCreateException(const std::u16string& subject);

/// Loads the library into module unless module is already non-zero (then nothing happens, whatever the
/// name). A failed load raises through WUCreateException with the file name, leaving module 0.
VORTA_API void WULoadLibrary(const char16_t* libraryName, THandle& module);

/// Looks the entry up (its name in the ANSI code page) unless address is already non-null. Not found:
/// WUCreateException with the entry name, leaving address null.
VORTA_API void WUGetProcAdress(const char16_t* entryName, THandle module, void*& address);

/// Both of the above, once: a non-null address neither loads nor looks up anything.
VORTA_API void WUGetProcAdressEx(const char16_t* entryName, void*& address, const char16_t* libraryName,
                                 THandle& module);

/// Sets the window's extended style to exactly WS_EX_APPWINDOW, then WUFlashWindow.
VORTA_API bool WUShowInTaskbar(HWND window);

/// On Windows XP, Vista and 7 flashes the caption and taskbar button until the window comes to the
/// foreground and answers the system's result; on every other version (and off Windows) flashes
/// nothing and answers false.
VORTA_API bool WUFlashWindow(HWND window);

/// Unit start and stop (the unit keeps no state: both bodies are empty).
///@{
VORTA_API void initialization();
VORTA_API void Finalization();
///@}

}  // namespace vorta::WinUtils
