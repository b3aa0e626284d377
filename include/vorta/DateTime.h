// TDateTime: days since 30 December 1899 as a double; the fraction is the time of day.
// Dates follow the proleptic Gregorian calendar, years 1 to 9999. Building a date or time from an
// invalid part, or taking apart a value outside those years, raises EConvertError.
#pragma once

#include <cstdint>

#include "vorta/Export.h"

namespace vorta {

using TDateTime = double;

// 1 January 0001 00:00 and 31 December 9999 23:59:59.999.
inline constexpr TDateTime MinDateTime = -693593.0;
inline constexpr TDateTime MaxDateTime = 2958465.99999999;

VORTA_API bool IsLeapYear(int year);
VORTA_API int DaysInAMonth(int year, int month);  // 0 for an invalid year or month

VORTA_API bool TryEncodeDate(int year, int month, int day, TDateTime& date);
VORTA_API TDateTime EncodeDate(int year, int month, int day);
VORTA_API bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& time);
VORTA_API TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
// Joins a date and a time of day the way the encoding stores it (before 1899-12-30 the time counts
// away from zero: -1.25 is 29 December 1899 06:00).
VORTA_API TDateTime ComposeDateTime(TDateTime date, TDateTime time);

struct TDateParts {
  int Year, Month, Day;
};
struct TTimeParts {
  int Hour, Minute, Second, Millisecond;
};
// The value is first rounded to the millisecond, so 0.999999999 is the next day at 00:00.
VORTA_API TDateParts DecodeDate(TDateTime value);
VORTA_API TTimeParts DecodeTime(TDateTime value);
VORTA_API void DecodeDate(TDateTime value, int& year, int& month, int& day);
VORTA_API void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond);

// 1 = Sunday ... 7 = Saturday.
VORTA_API int DayOfWeek(TDateTime value);

// The local date and time, and today at midnight.
VORTA_API TDateTime Now();
VORTA_API TDateTime Date();

}  // namespace vorta
