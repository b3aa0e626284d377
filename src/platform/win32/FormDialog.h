// Modal forms built at run time from a control description (platform/UserInterface.h).
#pragma once

#include "platform/UserInterface.h"

namespace vorta::platform {

// Shows the form as a modal dialog with no owner; the thread's other windows are disabled meanwhile.
// Every edit's text is written back into its FormControl when the dialog closes, however it closes.
ModalResult RunFormDialog(FormDescription& form);

}  // namespace vorta::platform
