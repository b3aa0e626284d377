/*
 * Names the C library and its getpid export for tests of loading.
 */
#include "support/SystemLibrary.h"

namespace vorta::test {
SystemLibrary AnySystemLibrary() { return {u"libc.so.6", u"getpid"}; }
}  // namespace vorta::test
