// The calling thread's last error set as a host sets it, through the system and not the library:
// SetLastError on Windows, errno elsewhere.
#pragma once

#include <cstdint>

namespace vorta::test {

void SetSystemLastError(std::uint32_t code);

}  // namespace vorta::test
