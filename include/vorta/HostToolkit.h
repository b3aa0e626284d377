// What a host tells the library about itself: the title and main window of the application, used as
// the caption and the owner of the library's message boxes. A host that tells nothing gets its
// executable's name (without extension) as the title and no owner window.
#pragma once

#include <cstdint>
#include <string>

#include "vorta/Export.h"

namespace vorta::HostToolkit {

using WindowHandle = std::uintptr_t;

VORTA_API void SetApplicationTitle(const std::u16string& title);
VORTA_API void SetApplicationMainWindow(WindowHandle window);
VORTA_API std::u16string ApplicationTitle();
VORTA_API WindowHandle ApplicationMainWindow();

}  // namespace vorta::HostToolkit
