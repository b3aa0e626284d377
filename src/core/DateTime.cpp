// Encoding and decoding of TDateTime values (proleptic Gregorian calendar, years 1 to 9999).
#include "vorta/DateTime.h"

#include <cmath>
#include <cstdint>

#include "platform/System.h"
#include "vorta/Exceptions.h"

namespace vorta {
namespace {

// Milliseconds in one day (24 × 60 × 60 × 1000), used to scale the day fraction of a TDateTime to
// whole milliseconds and back.
constexpr std::int64_t kMsPerDay = 86'400'000;
constexpr std::int64_t kDateDelta = 693'594;  // days from 1 January 0001 (day 1) to 30 December 1899
// Days before each month: row 0 is for common years and row 1 for leap years, picked by IsLeapYear
// as 0 or 1. Index 0 is unused so months 1 to 12 index directly; for example, March in a leap year
// starts after 60 days.
constexpr int kDaysBeforeMonth[2][13] = {
    {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335}};

struct TimeStamp {
  std::int64_t date;  // days, 1 January 0001 = 1
  std::int64_t time;  // milliseconds since midnight
};

// Rounds to the millisecond first (so 0.999999999 is the next midnight), then splits; before the
// epoch the fraction still counts forward from the day's midnight (-1.25: 29 December 1899 06:00).
TimeStamp ToTimeStamp(TDateTime value) {
  // These are exclusive limits in milliseconds: a full day before MinDateTime, and the midnight
  // after the day of MaxDateTime.
  const double lowest = (MinDateTime - 1.0) * kMsPerDay, highest = (std::floor(MaxDateTime) + 1.0) * kMsPerDay;
  const double ms = std::round(value * kMsPerDay);
  // NaN fails every comparison, so only the isfinite test rejects it. An infinite value is also
  // caught by the range tests.
  if (!std::isfinite(value) || ms <= lowest || ms >= highest) {
    throw EConvertError(u"Neplatná hodnota data a času");
  }
  // The conversion happens only after the range check, so the double always fits in int64.
  const auto total = static_cast<std::int64_t>(ms);
  // Division truncates toward zero, so a negative total takes the day nearer the epoch, and the
  // absolute remainder counts forward from that day's midnight.
  return {kDateDelta + total / kMsPerDay, (total < 0 ? -total : total) % kMsPerDay};
}

}  // namespace

// Gregorian rule: 1900 is not a leap year, and 2000 is.
bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInAMonth(int year, int month) {
  static constexpr int kDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Returning 0 for an invalid year or month makes TryEncodeDate reject every day, because day
  // must be at least 1.
  if (year < 1 || year > 9999 || month < 1 || month > 12) return 0;
  return (month == 2 && IsLeapYear(year)) ? 29 : kDays[month];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& date) {
  if (day < 1 || day > DaysInAMonth(year, month)) return false;
  // y counts the completed years, so y/4 - y/100 + y/400 gives the leap days before this year. For
  // 1 January 1900: 693,135 + 474 - 18 + 4 + 0 + 1 - 693,594 = 2.
  const std::int64_t y = year - 1;
  date = static_cast<double>(y * 365 + y / 4 - y / 100 + y / 400 + kDaysBeforeMonth[IsLeapYear(year)][month] +
                             day - kDateDelta);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime date;
  if (!TryEncodeDate(year, month, day, date)) throw EConvertError(u"Neplatný argument pro kódování data");
  return date;
}

// There is no 24:00 and no leap second; any field out of range leaves time untouched and returns
// false.
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& time) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999) {
    return false;
  }
  // The largest sum, 86,399,999, still fits in int. 06:00 gives 21,600,000 / 86,400,000 = 0.25.
  time = static_cast<double>(((hour * 60 + minute) * 60 + second) * 1000 + millisecond) / kMsPerDay;
  return true;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
  TDateTime time;
  if (!TryEncodeTime(hour, minute, second, millisecond, time)) {
    throw EConvertError(u"Neplatný argument pro kódování času");
  }
  return time;
}

// For negative dates the time is subtracted so the fraction moves away from zero, matching how
// ToTimeStamp reads it: date -1 with 06:00 gives -1.25.
TDateTime ComposeDateTime(TDateTime date, TDateTime time) { return date < 0 ? date - time : date + time; }

TDateParts DecodeDate(TDateTime value) {
  // Days per year, per 4-year cycle (1,461), per century (36,524) and per 400-year cycle
  // (146,097).
  constexpr std::int64_t d1 = 365, d4 = d1 * 4 + 1, d100 = d4 * 25 - 1, d400 = d100 * 4 + 1;
  std::int64_t t = ToTimeStamp(value).date - 1;
  std::int64_t year = 1 + (t / d400) * 400;
  t %= d400;
  std::int64_t i = t / d100, d = t % d100;
  // i reaches 4 only on the last day of a 400-year cycle (t = 146,096), which is 31 December of
  // the leap fourth century year. The step folds it back into century 3 with d = 36,524.
  if (i == 4) --i, d += d100;
  year += i * 100;
  year += (d / d4) * 4;
  d %= d4;
  i = d / d1, d %= d1;
  // The same fold handles the 1,461st day of a 4-year cycle, which is 31 December of its leap
  // fourth year.
  if (i == 4) --i, d += d1;
  year += i;
  const bool leap = IsLeapYear(static_cast<int>(year));
  // This scans down from December to the first month starting at or before the 0-based day d.
  // Index 1 holds 0, so the loop stops by January. In a leap year, d = 59 stops at February and
  // gives day 59 - 31 + 1 = 29.
  int month = 12;
  while (kDaysBeforeMonth[leap][month] > d) --month;
  return {static_cast<int>(year), month, static_cast<int>(d - kDaysBeforeMonth[leap][month] + 1)};
}

TTimeParts DecodeTime(TDateTime value) {
  // The time part is never negative, and it is below kMsPerDay, so the hours come out 0 to 23.
  std::int64_t ms = ToTimeStamp(value).time;
  TTimeParts parts{};
  parts.Millisecond = static_cast<int>(ms % 1000), ms /= 1000;
  parts.Second = static_cast<int>(ms % 60), ms /= 60;
  parts.Minute = static_cast<int>(ms % 60);
  parts.Hour = static_cast<int>(ms / 60);
  return parts;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  const TDateParts p = DecodeDate(value);
  year = p.Year, month = p.Month, day = p.Day;
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond) {
  const TTimeParts p = DecodeTime(value);
  hour = p.Hour, minute = p.Minute, second = p.Second, millisecond = p.Millisecond;
}

// The result runs 1 to 7. Day 1 (1 January 0001) gives 2, and 30 December 1899 is day 693,594,
// which gives 693,594 % 7 + 1 = 7.
int DayOfWeek(TDateTime value) { return static_cast<int>(ToTimeStamp(value).date % 7 + 1); }

TDateTime Now() {
  // The clock is read once, so the date and the time come from the same instant. EncodeDate and
  // EncodeTime throw if the platform reports out-of-range fields.
  const platform::LocalTime t = platform::Use<platform::Clock>().Now();
  return ComposeDateTime(EncodeDate(t.year, t.month, t.day), EncodeTime(t.hour, t.minute, t.second, t.millisecond));
}

TDateTime Date() {
  const platform::LocalTime t = platform::Use<platform::Clock>().Now();
  return EncodeDate(t.year, t.month, t.day);
}

}  // namespace vorta
