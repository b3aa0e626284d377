// How a database server is reached: the connection-protocol enumeration of the database access layer.
#pragma once

#include <cstdint>

namespace vorta {

enum TProtocol : std::uint8_t { TCP = 0, SPX = 1, NamedPipe = 2, Local = 3 };

}  // namespace vorta
