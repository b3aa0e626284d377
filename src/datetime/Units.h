// The lifetimes of the date and time units, for the package frame and for tests.
#pragma once

#include "frame/UnitLifetime.h"

namespace vorta::DateTimeDefs {
frame::UnitLifetime& Lifetime();
}

namespace vorta::FmtDateStr {
frame::UnitLifetime& Lifetime();
}
