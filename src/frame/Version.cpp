// The library's version as it was built, for hosts that check at run time what they have loaded.
#include "vorta/Version.h"

#include "vorta/Text.h"

namespace vorta {

TLibraryVersion LibraryVersion() { return {VORTA_VERSION_MAJOR, VORTA_VERSION_MINOR, VORTA_VERSION_PATCH}; }

std::u16string LibraryVersionText() { return Widen(VORTA_VERSION_STRING); }

}  // namespace vorta
