// The lifetimes of the database access units, for the frame and for tests.
#pragma once

#include "frame/UnitLifetime.h"

namespace vorta::SpecDBFunc {
frame::UnitLifetime& Lifetime();
}
