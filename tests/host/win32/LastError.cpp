/*
 * Sets the calling thread's last error on Windows through SetLastError.
 */
#include "host/LastError.h"

#include <windows.h>

namespace vorta::test {

void SetSystemLastError(std::uint32_t code) { ::SetLastError(code); }

}  // namespace vorta::test
