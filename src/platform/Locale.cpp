// The OS-independent half of the locale facility: the Czech stand-in and the translation of a
// strftime date format into the runtime's pattern letters. It lives here, not in posix/, so that
// the translation is tested on every build.
#include "platform/Locale.h"

#include <string>

#include "vorta/Text.h"

namespace vorta::platform {
namespace {

bool IsFieldLetter(char c) { return c == 'd' || c == 'm' || c == 'y' || c == 'D' || c == 'M' || c == 'Y'; }

enum Field { kDay = 1, kMonth = 2, kYear = 4 };

// The strftime conversions a short date pattern can say; any other one makes the format unusable.
struct Conversion {
  char letter;
  const char* padded;
  const char* unpadded;  // with glibc's "-" or "_" flag: "%-d"
  int fields;
};
constexpr Conversion kConversions[] = {
    {'d', "dd", "d", kDay},
    {'e', "d", "d", kDay},
    {'m', "MM", "M", kMonth},
    {'y', "yy", "yy", kYear},
    {'Y', "yyyy", "yyyy", kYear},
    {'F', "yyyy-MM-dd", "yyyy-MM-dd", kDay | kMonth | kYear},
    {'D', "MM/dd/yy", "MM/dd/yy", kDay | kMonth | kYear},
    {'%', "%", "%", 0},
    {'n', " ", " ", 0},
    {'t', " ", " ", 0},
};

}  // namespace

DateFormat CzechDateFormat() { return {u"d.M.yyyy", u'.'}; }

std::optional<DateFormat> DateFormatFromStrftime(std::string_view format) {
  std::string pattern;  // UTF-8 until the end: literal text may hold any character of the locale
  int counts[3] = {};   // how often the day, the month and the year appear
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c != '%') {
      if (IsFieldLetter(c)) return std::nullopt;
      pattern += c;
      continue;
    }
    // %[flags][width][E|O]conversion, as glibc writes them.
    bool unpadded = false;
    for (++i; i < format.size() && std::string_view("-_0^#").find(format[i]) != std::string_view::npos; ++i) {
      unpadded = unpadded || format[i] == '-' || format[i] == '_';
    }
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
    if (i < format.size() && (format[i] == 'E' || format[i] == 'O')) ++i;
    if (i >= format.size()) return std::nullopt;
    const Conversion* conversion = nullptr;
    for (const Conversion& candidate : kConversions) {
      if (candidate.letter == format[i]) conversion = &candidate;
    }
    if (!conversion) return std::nullopt;  // names of months or weekdays, time fields, era texts
    pattern += unpadded ? conversion->unpadded : conversion->padded;
    for (int f = 0; f < 3; ++f) counts[f] += (conversion->fields >> f) & 1;
  }
  if (counts[0] != 1 || counts[1] != 1 || counts[2] != 1) return std::nullopt;

  DateFormat result{FromUtf8(pattern), u' '};
  for (char16_t c : result.shortDatePattern) {
    if (c != u'd' && c != u'M' && c != u'y' && c != u' ') {
      result.dateSeparator = c;
      break;
    }
  }
  return result;
}

}  // namespace vorta::platform
