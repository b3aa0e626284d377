// The Firebird client on Windows, then the InterBase one.
#include "platform/FbApi.h"

namespace vorta::platform::fb {
std::vector<std::u16string> ClientLibraryNames() { return {u"fbclient.dll", u"gds32.dll"}; }
}  // namespace vorta::platform::fb
