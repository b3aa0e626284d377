// How a database server is reached: the connection-protocol enumeration of the database access layer.
#pragma once

#include <cstdint>

#include "vorta/Export.h"  // stops a host older than C++20 with a clear message

namespace vorta {

enum TProtocol : std::uint8_t { TCP = 0, SPX = 1, NamedPipe = 2, Local = 3 };

}  // namespace vorta
