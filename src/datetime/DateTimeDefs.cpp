// Calendar stepping by days, weeks and hours, minutes since midnight and the applications' date
// limits. Days are stepped through year, month and day rather than by adding 1.0, so that the
// result is always a midnight and the encoding's limits raise at the step that crosses them.
#include "vorta/DateTimeDefs.h"

#include <cmath>

#include "datetime/Units.h"

namespace vorta::DateTimeDefs {

TDateTime DayIncrease(TDateTime value) {
  auto [year, month, day] = DecodeDate(value);
  if (day < DaysInAMonth(year, month)) {
    ++day;
  } else if (month < 12) {
    ++month, day = 1;
  } else {
    ++year, month = 1, day = 1;  // year 10000 cannot be built: EncodeDate raises
  }
  return EncodeDate(year, month, day);
}

TDateTime DayDecrease(TDateTime value) {
  auto [year, month, day] = DecodeDate(value);
  if (day > 1) {
    --day;
  } else if (month > 1) {
    --month, day = DaysInAMonth(year, month);
  } else {
    --year, month = 12, day = 31;  // year 0 cannot be built: EncodeDate raises
  }
  return EncodeDate(year, month, day);
}

TDateTime DayIncrease(TDateTime value, std::uint16_t count) {
  for (std::uint16_t i = 0; i < count; ++i) value = DayIncrease(value);
  return value;
}

TDateTime DayDecrease(TDateTime value, std::uint16_t count) {
  for (std::uint16_t i = 0; i < count; ++i) value = DayDecrease(value);
  return value;
}

int DaysInMonth(TDateTime value) {
  const TDateParts date = DecodeDate(value);
  return DaysInAMonth(date.Year, date.Month);
}

TWeekDays DayInWeek(TDateTime value) {
  // DayOfWeek counts Sunday as 1 ... Saturday as 7; the applications' weeks start on Monday.
  return static_cast<TWeekDays>((DayOfWeek(value) + 5) % 7);
}

TWeekDates FindWeekDates(TDateTime value) {
  TWeekDates week{};
  const int k = DayInWeek(value);
  week[k] = value;
  for (int j = k - 1; j >= 0; --j) week[j] = DayDecrease(week[j + 1]);
  for (int j = k + 1; j <= 6; ++j) week[j] = DayIncrease(week[j - 1]);
  return week;
}

TWeekDates WeekIncrease(const TWeekDates& week) {
  const TWeekDates input = week;  // the caller may pass the array that receives the result
  TWeekDates result{};
  result[0] = DayIncrease(input[6]);
  for (int j = 1; j <= 6; ++j) result[j] = DayIncrease(result[j - 1]);
  return result;
}

TWeekDates WeekDecrease(const TWeekDates& week) {
  const TWeekDates input = week;
  TWeekDates result{};
  result[6] = DayDecrease(input[0]);
  for (int j = 5; j >= 0; --j) result[j] = DayDecrease(result[j + 1]);
  return result;
}

namespace {

// Before 30 December 1899 the time of day counts away from zero (-1.25 is 29 December 1899 06:00),
// so a date-time is no straight time line there. On the line, 29 December 06:00 is -0.75.
double OnTimeLine(TDateTime value) {
  if (value >= 0) return value;
  const double day = std::trunc(value);
  return day + (day - value);
}

TDateTime FromTimeLine(double moment) {
  if (moment >= 0) return moment;
  const double day = std::floor(moment);
  return ComposeDateTime(day, moment - day);
}

// One hour added as a time, on the time line: from 0 on, plain addition.
TDateTime StepHour(TDateTime value, double hours) {
  return FromTimeLine(OnTimeLine(value) + hours * EncodeTime(1, 0, 0, 0));
}

}  // namespace

TDateTime HourIncrease(TDateTime value) { return StepHour(value, 1); }
TDateTime HourDecrease(TDateTime value) { return StepHour(value, -1); }

int TimeToMin(TDateTime value) {
  const TTimeParts time = DecodeTime(value);
  return time.Hour * 60 + time.Minute;
}

TDateTime MinToTime(std::int32_t minutes) {
  // Truncating division: a negative count gives a negative minute, which EncodeTime refuses.
  return EncodeTime(minutes / 60, minutes % 60, 0, 0);
}

TDateTime GetMaxDateTime() { return EncodeDate(2199, 12, 1); }
TDateTime GetMinDate() { return EncodeDate(1899, 1, 1); }

int GetMinutes(TDateTime value) {
  const TTimeParts time = DecodeTime(value);
  return time.Minute + (time.Second > 0 ? 1 : 0);
}

int GetHours(TDateTime value) {
  const TTimeParts time = DecodeTime(value);
  return time.Hour + (time.Minute > 0 ? 1 : 0);
}

frame::UnitLifetime& Lifetime() {
  static frame::UnitLifetime lifetime(nullptr, nullptr);
  return lifetime;
}

void initialization() { Lifetime().Start(); }
void Finalization() { Lifetime().Stop(); }

}  // namespace vorta::DateTimeDefs
