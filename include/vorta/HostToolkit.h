/// \file
/// What a host tells the library about itself: the title and main window of the application, used as
/// the caption and the owner of the library's message boxes. A host that tells nothing gets its
/// executable's name (without extension) as the title and no owner window.
#pragma once

#include <cstdint>
#include <string>

#include "vorta/Export.h"

/// The host's title and main window, for the library's message boxes.
namespace vorta::HostToolkit {

/// A window handle (the platform's HWND), pointer-sized; 0 is no window.
using WindowHandle = std::uintptr_t;

/// Sets the application's title.
VORTA_API void SetApplicationTitle(const std::u16string& title);
/// Sets the application's main window (0: none).
VORTA_API void SetApplicationMainWindow(WindowHandle window);
/// The title the host set, else the executable's name without extension.
VORTA_API std::u16string ApplicationTitle();
/// The main window the host set, else 0.
VORTA_API WindowHandle ApplicationMainWindow();

}  // namespace vorta::HostToolkit
