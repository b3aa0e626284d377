/*
 * Names kernel32.dll with its export GetTickCount as the system library the tests load.
 */
#include "support/SystemLibrary.h"

namespace vorta::test {
SystemLibrary AnySystemLibrary() { return {u"kernel32.dll", u"GetTickCount"}; }
}  // namespace vorta::test
