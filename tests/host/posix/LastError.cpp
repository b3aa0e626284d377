/*
 * Sets the calling thread's last error on POSIX by writing errno.
 */
#include "host/LastError.h"

#include <cerrno>

namespace vorta::test {

void SetSystemLastError(std::uint32_t code) { errno = static_cast<int>(code); }

}  // namespace vorta::test
