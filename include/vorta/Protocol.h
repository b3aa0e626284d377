/// \file
/// How a database server is reached: the connection-protocol enumeration of the database access layer.
#pragma once

#include <cstdint>

#include "vorta/Export.h"  // stops a host older than C++20 with a clear message

namespace vorta {

/// How a database server is reached.
enum TProtocol : std::uint8_t {
  TCP = 0,        ///< TCP/IP
  SPX = 1,        ///< Novell SPX
  NamedPipe = 2,  ///< Windows named pipes
  Local = 3       ///< the server on this computer, without a network
};

}  // namespace vorta
