// The runtime's date reader with explicit settings (StrToDate and its defaulting and trying forms):
// a date typed by a user, read by the day-month-year order of a short date pattern. It sits in
// datetime/ rather than core/ because only the date units read dates from text; it keeps no state
// and never looks at process-wide settings.
#pragma once

#include <string>
#include <string_view>

#include "vorta/DateTime.h"

namespace vorta::datetime {

// The date part of the runtime's locale format record.
struct TFormatSettings {
  // Only the order in which the letters d, m and y (either case) first appear counts, and, for
  // text typed without separators, how many of each stand together. Text in single or double
  // quotes is literal. A pattern that lacks one of the three letters reads no date at all.
  std::u16string ShortDateFormat;
  char16_t DateSeparator = u'.';
  // A year typed with one or two digits is the year with those last digits that lies between
  // (current year - window) and (current year - window + 99): with 50, in 2025, 74 is 2074 and 76
  // is 1976. With 0 the digits name a year of the current century.
  int TwoDigitYearCenturyWindow = 50;
};

// The settings of the user's default locale (platform Locale facility).
TFormatSettings UserDefaultFormatSettings();

// How text is read:
// - Blanks (characters up to the space) around the text and around each separator are ignored:
//   " 5. 3. 2024 " reads like "5.3.2024". When the separator is itself a blank, any run of blanks
//   separates.
// - Day, month and year are runs of the digits 0-9 in the pattern's order, parted by the settings'
//   date separator. Leading zeros do not count: "05", "5" and "005" are all 5. One separator may
//   follow the last number ("5.3." and "5.3.2024.").
// - Two numbers are the day and month (or month and day, by the pattern) of the current year.
// - A year of one or two digits falls in the window above; three or more digits are the year as
//   written, so "0024" is the year 24 and "0000" is no year.
// - With no separator at all, a text of digits alone is cut by the widths of the pattern's fields
//   when the pattern writes each field with a fixed width (dd, mm, yy or yyyy) and the text has as
//   many digits: "05032024" by ddmmyyyy is 5 March 2024.
// - The date must exist in the years 1 to 9999; anything else in the text (letters, a time, a
//   fourth number, a sign) makes it no date.
// The current year is today's, from the platform clock, read only when the text needs it.
bool TryStrToDate(std::u16string_view text, TDateTime& date, const TFormatSettings& settings);
// Raises EConvertError with the text quoted in its message.
TDateTime StrToDate(std::u16string_view text, const TFormatSettings& settings);
TDateTime StrToDateDef(std::u16string_view text, TDateTime defaultValue, const TFormatSettings& settings);

}  // namespace vorta::datetime
