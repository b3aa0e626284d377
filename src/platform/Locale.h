// The user's regional settings for dates: the short date pattern and the date separator of the
// user's default locale. On Windows they are the system's; elsewhere they come from the process
// locale's date format, read without touching process-wide state. Where neither says anything
// useful the family's home settings, the Czech ones, stand in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Facility.h"

namespace vorta::platform {

// A short date pattern in the runtime's letters: d and dd for the day, M and MM for the month,
// yy and yyyy for the year, other characters literal (Windows patterns may also carry quoted text
// and the era letter g). For example "d.M.yyyy" or "M/d/yyyy".
struct DateFormat {
  std::u16string shortDatePattern;
  char16_t dateSeparator = u'.';
};

// The Czech short date: 5.3.2024.
DateFormat CzechDateFormat();

// Turns a strftime date format (nl_langinfo D_FMT, such as "%d.%m.%Y" or "%m/%d/%y") into the
// runtime's letters. Empty when the format uses what a short date pattern cannot say (month or
// weekday names, time fields), lacks the day, month or year, or has one of the letters d, m, y
// as literal text. The separator is the first character other than a field letter and a space; a
// space when there is none ("%d %m %Y").
std::optional<DateFormat> DateFormatFromStrftime(std::string_view format);

class Locale {
 public:
  virtual ~Locale() = default;
  // Never fails: a locale that has no usable date format gives CzechDateFormat().
  virtual DateFormat UserDateFormat() = 0;
  static Locale& Default();
};

}  // namespace vorta::platform
