// Matching a file name against a wildcard the way Windows matches names in a directory search, for
// the platforms whose own search has no wildcards: "*" any run of characters, "?" one character
// (or none at the end of the name), letters without regard to case, "*.*" every name, a trailing
// ".*" also names without an extension, and a trailing "." only names without one.
#pragma once

#include <string_view>

namespace vorta::platform {

bool MatchesWildcard(std::u16string_view name, std::u16string_view pattern);
bool HasWildcard(std::u16string_view pattern);

}  // namespace vorta::platform
