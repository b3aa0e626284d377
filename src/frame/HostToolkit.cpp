// What the host registered about itself; the platform's user interface answers from it.
#include "vorta/HostToolkit.h"

#include "platform/HostState.h"
#include "platform/UserInterface.h"

namespace vorta::HostToolkit {

void SetApplicationTitle(const std::u16string& title) { platform::HostState().title = title; }
void SetApplicationMainWindow(WindowHandle window) { platform::HostState().mainWindow = window; }
std::u16string ApplicationTitle() { return platform::Use<platform::UserInterface>().ApplicationTitle(); }
WindowHandle ApplicationMainWindow() { return platform::Use<platform::UserInterface>().MainWindow(); }

}  // namespace vorta::HostToolkit
