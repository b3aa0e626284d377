// The FileRoutines unit's lifetime, for the package frame and tests.
#pragma once

#include "frame/UnitLifetime.h"

namespace vorta::FileRoutines {
frame::UnitLifetime& Lifetime();
}
