// The settings FmtDateStr reads a date with: the user's locale settings with the caller's short
// date pattern put in, its spaces taken out and the date separator taken from it.
#pragma once

#include <string_view>

#include "datetime/DateReader.h"

namespace vorta::FmtDateStr {

// An empty pattern keeps the locale's own. The separator is the pattern's first character that is
// none of d, m, y, D, M, Y; a space when it has no such character.
datetime::TFormatSettings SettingsForPattern(std::u16string_view pattern);

}  // namespace vorta::FmtDateStr
