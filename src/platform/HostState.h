// What the host told the library about itself (vorta/HostToolkit.h); the user interfaces read it.
#pragma once

#include <string>

#include "platform/UserInterface.h"

namespace vorta::platform {

struct RegisteredHost {
  std::u16string title;        // empty: the executable's name without extension
  WindowHandle mainWindow = 0;
};

RegisteredHost& HostState();

// The title of a host that registered none: its executable's name without folder and extension.
std::u16string ExecutableStem();

}  // namespace vorta::platform
