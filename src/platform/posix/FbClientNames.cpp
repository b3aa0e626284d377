// The Firebird client on Linux (Debian's libfbclient2).
#include "platform/FbApi.h"

namespace vorta::platform::fb {
std::vector<std::u16string> ClientLibraryNames() { return {u"libfbclient.so.2"}; }
}  // namespace vorta::platform::fb
