// The lifetimes of the package's units, for the frame and for tests.
#pragma once

#include "frame/UnitLifetime.h"

namespace vorta::GlobDefs {
frame::UnitLifetime& Lifetime();
}

namespace vorta::WinUtils {
frame::UnitLifetime& Lifetime();
}
