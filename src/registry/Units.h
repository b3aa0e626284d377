// The lifetimes of the registry units, for the frame and for tests.
#pragma once

#include "frame/UnitLifetime.h"

namespace vorta::RegUtils {
frame::UnitLifetime& Lifetime();
}

namespace vorta::InstallFunc {
frame::UnitLifetime& Lifetime();
}

namespace vorta::BrowseForFolderUn {
frame::UnitLifetime& Lifetime();
}
