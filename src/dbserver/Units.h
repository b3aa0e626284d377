// The lifetimes of the database server units, for the frame and for tests.
#pragma once

#include "frame/UnitLifetime.h"

namespace vorta::FB_Consts {
frame::UnitLifetime& Lifetime();
}
namespace vorta::DBServices {
frame::UnitLifetime& Lifetime();
}
namespace vorta::DBServerOperations {
frame::UnitLifetime& Lifetime();
}
