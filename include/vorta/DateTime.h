/// \file
/// TDateTime: days since 30 December 1899 as a double; the fraction is the time of day.
/// Dates follow the proleptic Gregorian calendar, years 1 to 9999. Building a date or time from an
/// invalid part, or taking apart a value outside those years, raises EConvertError.
#pragma once

#include <cstdint>

#include "vorta/Export.h"

namespace vorta {

/// A date and time: days since 30 December 1899, the fraction the time of day.
using TDateTime = double;

/// 1 January 0001 00:00 and 31 December 9999 23:59:59.999.
///@{
inline constexpr TDateTime MinDateTime = -693593.0;
inline constexpr TDateTime MaxDateTime = 2958465.99999999;
///@}

/// Whether the year is a leap year of the Gregorian calendar.
VORTA_API bool IsLeapYear(int year);
/// The number of days of the month (1 to 12) in the year (1 to 9999); 0 for an invalid year or month.
VORTA_API int DaysInAMonth(int year, int month);

/// The day at midnight into date; false, with date unchanged, for a day that does not exist.
VORTA_API bool TryEncodeDate(int year, int month, int day, TDateTime& date);
/// The day at midnight; a day that does not exist raises EConvertError.
VORTA_API TDateTime EncodeDate(int year, int month, int day);
/// The time of day (date part 0) into time; false, with time unchanged, for a part out of its range
/// (hour 0 to 23, minute and second 0 to 59, millisecond 0 to 999).
VORTA_API bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& time);
/// The time of day (date part 0); a part out of its range raises EConvertError.
VORTA_API TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
/// Joins a date and a time of day the way the encoding stores it (before 1899-12-30 the time counts
/// away from zero: -1.25 is 29 December 1899 06:00).
VORTA_API TDateTime ComposeDateTime(TDateTime date, TDateTime time);

/// A date taken apart.
struct TDateParts {
  /// The year (1 to 9999), the month (1 to 12) and the day of the month (from 1).
  ///@{
  int Year, Month, Day;
  ///@}
};
/// A time of day taken apart.
struct TTimeParts {
  /// The hour (0 to 23), the minute and second (0 to 59) and the millisecond (0 to 999).
  ///@{
  int Hour, Minute, Second, Millisecond;
  ///@}
};
/// The date and the time of day of a value, taken apart. The value is first rounded to the
/// millisecond, so 0.999999999 is the next day at 00:00.
///@{
VORTA_API TDateParts DecodeDate(TDateTime value);
VORTA_API TTimeParts DecodeTime(TDateTime value);
VORTA_API void DecodeDate(TDateTime value, int& year, int& month, int& day);
VORTA_API void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond);
///@}

/// 1 = Sunday ... 7 = Saturday.
VORTA_API int DayOfWeek(TDateTime value);

/// The local date and time, and today at midnight.
///@{
VORTA_API TDateTime Now();
VORTA_API TDateTime Date();
///@}

}  // namespace vorta
