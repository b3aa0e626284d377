// DateTimeDefs: day steps through month and year ends and leap years, the limits of the years 1 to
// 9999, weeks across month and year ends, hours, minutes since midnight and the rounded counts.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "vorta/DateTimeDefs.h"
#include "vorta/Exceptions.h"

namespace vorta::DateTimeDefs {
namespace {

// D gives midnight of a date. DT adds a time of day through ComposeDateTime.
TDateTime D(int year, int month, int day) { return EncodeDate(year, month, day); }
TDateTime DT(int year, int month, int day, int hour, int minute, int second = 0, int ms = 0) {
  return ComposeDateTime(EncodeDate(year, month, day), EncodeTime(hour, minute, second, ms));
}

// "2024-03-05 10:00:00.000", for failure messages.
std::string Show(TDateTime value) {
  // The raw double is shown next to the decoded fields, so a value one millisecond off is visible
  // in both forms.
  const TDateParts d = DecodeDate(value);
  const TTimeParts t = DecodeTime(value);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d (%.9f)", d.Year, d.Month, d.Day, t.Hour,
                t.Minute, t.Second, t.Millisecond, value);
  return text;
}

// On failure, both values are printed as dates, not only as doubles.
#define EXPECT_DATE(actual, expected) EXPECT_EQ(actual, expected) << Show(actual) << " instead of " << Show(expected)

// A day-step case: the step function, its argument and the expected result.
struct DayStep {
  const char* name;
  TDateTime (*step)(TDateTime);
  TDateTime from, expected;
};

// DayIncrease and DayDecrease are also called with a count. These wrappers give the one-argument
// form the table's function pointer needs.
TDateTime Inc(TDateTime v) { return DayIncrease(v); }
TDateTime Dec(TDateTime v) { return DayDecrease(v); }

// Each result is midnight of the next or previous day, whatever the time of day. DT(1899, 12, 29,
// 6, 0) is stored as -1.25, and one step from it gives 0.0, D(1899, 12, 30). 1900 is divisible by
// 100, so it is no leap year; 2000 is divisible by 400, so it is.
TEST(DayStep, FollowsTheCalendarAndDropsTheTimeOfDay) {
  const DayStep cases[] = {
      {"into a leap day", Inc, DT(2024, 2, 28, 15, 30), D(2024, 2, 29)},
      {"out of a leap day", Inc, D(2024, 2, 29), D(2024, 3, 1)},
      {"February of a common year", Inc, D(2023, 2, 28), D(2023, 3, 1)},
      {"1900 is no leap year", Inc, D(1900, 2, 28), D(1900, 3, 1)},
      {"2000 is a leap year", Inc, D(2000, 2, 28), D(2000, 2, 29)},
      {"end of a 30-day month", Inc, D(2024, 4, 30), D(2024, 5, 1)},
      {"inside a 31-day month", Inc, D(2024, 1, 30), D(2024, 1, 31)},
      {"year end", Inc, DT(2023, 12, 31, 23, 59, 59, 999), D(2024, 1, 1)},
      {"before 1899-12-30", Inc, DT(1899, 12, 29, 6, 0), D(1899, 12, 30)},
      {"last step below the limit", Inc, D(9999, 12, 30), D(9999, 12, 31)},
      {"back into a leap day", Dec, D(2024, 3, 1), D(2024, 2, 29)},
      {"back into February of a common year", Dec, D(2023, 3, 1), D(2023, 2, 28)},
      {"back into February 1900", Dec, D(1900, 3, 1), D(1900, 2, 28)},
      {"back over the year end", Dec, DT(2024, 1, 1, 12, 0), D(2023, 12, 31)},
      {"back into a 30-day month", Dec, D(2024, 5, 1), D(2024, 4, 30)},
      {"inside a month", Dec, DT(2024, 6, 15, 18, 0), D(2024, 6, 14)},
      {"back over 1899-12-30", Dec, D(1899, 12, 30), D(1899, 12, 29)},
      {"back into the year 1", Dec, D(2, 1, 1), D(1, 12, 31)},
  };
  for (const DayStep& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DATE(c.step(c.from), c.expected);
  }
}

// Count 0 returns the value unchanged, with its time of day. Any count of 1 or more drops the
// time, as a single step does.
TEST(DayStep, CountZeroKeepsTheArgumentAndCountOneIsOneStep) {
  const TDateTime value = DT(2024, 3, 6, 10, 15);
  EXPECT_DATE(DayIncrease(value, 0), value);
  EXPECT_DATE(DayDecrease(value, 0), value);
  EXPECT_DATE(DayIncrease(value, 1), D(2024, 3, 7));
  EXPECT_DATE(DayDecrease(value, 1), D(2024, 3, 5));
}

// 65535 is the largest count a uint16 holds. The loop checks each count against plain arithmetic:
// the encoding gives each day a whole number, so n days away is D(2023, 12, 20) plus or minus n.
TEST(DayStep, CountsLandOnTheDayThatManyDaysAway) {
  struct Case {
    TDateTime from;
    std::uint16_t count;
    TDateTime forward, backward;
  };
  const Case cases[] = {
      {D(2024, 1, 1), 366, D(2025, 1, 1), D(2022, 12, 31)},
      {D(2023, 1, 1), 365, D(2024, 1, 1), D(2022, 1, 1)},
      {DT(2024, 3, 1, 8, 0), 29, D(2024, 3, 30), D(2024, 2, 1)},
      {D(2000, 1, 1), 65535, D(2179, 6, 6), D(1820, 7, 28)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.from) + " count " + std::to_string(c.count));
    EXPECT_DATE(DayIncrease(c.from, c.count), c.forward);
    EXPECT_DATE(DayDecrease(c.from, c.count), c.backward);
  }
  // Every count over two year ends, against the day count of the encoding.
  const TDateTime start = DT(2023, 12, 20, 10, 0);
  for (std::uint16_t count = 1; count <= 800; ++count) {
    ASSERT_EQ(DayIncrease(start, count), D(2023, 12, 20) + count) << "count " << count;
    ASSERT_EQ(DayDecrease(start, count), D(2023, 12, 20) - count) << "count " << count;
  }
}

// 9999-12-31 and 1-1-1 are the last days that can be reached; a time of day does not help a step
// past them. From 9999-12-29, count 2 lands on the limit and count 3 raises. Count 0 at the limit
// raises nothing.
TEST(DayStep, RaisesAtTheStepThatLeavesTheYears1To9999) {
  EXPECT_THROW(DayIncrease(D(9999, 12, 31)), EConvertError);
  EXPECT_THROW(DayIncrease(DT(9999, 12, 31, 12, 0)), EConvertError);
  EXPECT_THROW(DayDecrease(D(1, 1, 1)), EConvertError);
  EXPECT_THROW(DayDecrease(DT(1, 1, 1, 12, 0)), EConvertError);

  EXPECT_DATE(DayIncrease(D(9999, 12, 29), 2), D(9999, 12, 31));
  EXPECT_THROW(DayIncrease(D(9999, 12, 29), 3), EConvertError);
  EXPECT_DATE(DayDecrease(D(1, 1, 3), 2), D(1, 1, 1));
  EXPECT_THROW(DayDecrease(D(1, 1, 3), 3), EConvertError);
  EXPECT_DATE(DayIncrease(D(9999, 12, 31), 0), D(9999, 12, 31));
}

// 1900 and 2100 are divisible by 100 but not by 400, so their Februaries have 28 days. Year 4 is a
// leap year.
TEST(DaysInMonth, MonthLengthsAndLeapYears) {
  struct Case {
    TDateTime value;
    int days;
  };
  const Case cases[] = {
      {D(2024, 1, 31), 31},  {DT(2024, 2, 10, 23, 59), 29}, {D(2023, 2, 1), 28},
      {D(1900, 2, 1), 28},   {D(2000, 2, 29), 29},          {D(2100, 2, 1), 28},
      {D(2024, 3, 1), 31},   {D(2024, 4, 30), 30},          {D(2024, 5, 1), 31},
      {D(2024, 6, 1), 30},   {D(2024, 7, 1), 31},           {D(2024, 8, 1), 31},
      {D(2024, 9, 1), 30},   {D(2024, 10, 1), 31},          {D(2024, 11, 1), 30},
      {D(2024, 12, 31), 31}, {DT(1899, 12, 29, 6, 0), 31},  {D(4, 2, 1), 29},
      {D(9999, 12, 31), 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.value));
    EXPECT_EQ(DaysInMonth(c.value), c.days);
  }
}

TEST(DayInWeek, MondayIsZeroAndSundayIsSix) {
  // Two weeks from Monday 26 February 2024, over the end of a leap February.
  for (int i = 0; i < 14; ++i) {
    // Adding whole days keeps the 23:30 time, so each day from Monday gives i % 7 across 29
    // February.
    const TDateTime day = DT(2024, 2, 26, 23, 30) + i;
    SCOPED_TRACE(Show(day));
    EXPECT_EQ(DayInWeek(day), i % 7);
  }
  EXPECT_EQ(DayInWeek(D(1, 1, 1)), 0);              // a Monday
  EXPECT_EQ(DayInWeek(D(1899, 12, 30)), 5);         // a Saturday
  // A negative stored value with a time of day still gives its calendar weekday.
  EXPECT_EQ(DayInWeek(DT(1899, 12, 29, 6, 0)), 4);  // a Friday, stored as -1.25
  EXPECT_EQ(DayInWeek(D(9999, 12, 31)), 4);         // a Friday
}

struct WeekCase {
  const char* name;
  TDateTime value;
  TDateTime monday;
};

class FindWeekDatesTest : public ::testing::TestWithParam<WeekCase> {};

// Each entry is midnight of Monday plus j, except the argument's own weekday, which holds the
// argument itself with its time. For "Wednesday10am", week[2] is 10:00 on 6 March and the other
// six entries are midnight.
TEST_P(FindWeekDatesTest, MondayToSundayWithTheArgumentInItsPlace) {
  const WeekCase& c = GetParam();
  const TWeekDates week = FindWeekDates(c.value);
  const int k = DayInWeek(c.value);
  for (int j = 0; j < 7; ++j) {
    SCOPED_TRACE(j);
    EXPECT_DATE(week[j], j == k ? c.value : c.monday + j);
  }
}

// The lambda uses each case's name as the test name suffix. That is why the names have no spaces.
INSTANTIATE_TEST_SUITE_P(Weeks, FindWeekDatesTest,
                         ::testing::Values(WeekCase{"Wednesday10am", DT(2024, 3, 6, 10, 0), D(2024, 3, 4)},
                                           WeekCase{"MondayOverMonthEnd", DT(2024, 1, 29, 8, 0), D(2024, 1, 29)},
                                           WeekCase{"SundayAfterLeapDay", DT(2024, 3, 3, 18, 45), D(2024, 2, 26)},
                                           WeekCase{"ThursdayAfterYearEnd", D(2025, 1, 2), D(2024, 12, 30)},
                                           WeekCase{"FirstWeekOfTheYear1", DT(1, 1, 3, 1, 0), D(1, 1, 1)},
                                           WeekCase{"LastWholeWeekOfTheYear9999", DT(9999, 12, 26, 1, 0),
                                                    D(9999, 12, 20)}),
                         [](const ::testing::TestParamInfo<WeekCase>& param) { return param.param.name; });

TEST(FindWeekDates, RaisesWhenTheWeekLeavesTheYears1To9999) {
  // The week of Friday 9999-12-31 would end on Sunday 10000-01-02.
  EXPECT_THROW(FindWeekDates(D(9999, 12, 31)), EConvertError);  // Friday: its Sunday is in 10000
}

// Seven consecutive days starting at first; a midnight first gives seven midnights.
TWeekDates DaysFrom(TDateTime first) {
  TWeekDates week{};
  for (int j = 0; j < 7; ++j) week[j] = first + j;
  return week;
}

// The result continues from the last entry, or ends just before the first one, so a week starting
// on Friday stays a week starting on Friday. From 2024-02-23 to 02-29, the next week starts on 1
// March because the leap day is the last entry.
TEST(WeekStep, TheSevenDaysAfterTheLastAndBeforeTheFirstEntry) {
  struct Case {
    const char* name;
    TWeekDates input;
    TWeekDates next, previous;
  };
  TWeekDates withTimes = DaysFrom(D(2023, 12, 28));
  // Entry j gets a different time, from 09:30 to 15:30, so the results show that every time of day
  // is dropped.
  for (int j = 0; j < 7; ++j) withTimes[j] += EncodeTime(9 + j, 30, 0, 0);
  const Case cases[] = {
      {"Friday to Thursday over a leap day", DaysFrom(D(2024, 2, 23)), DaysFrom(D(2024, 3, 1)),
       DaysFrom(D(2024, 2, 16))},
      {"Monday to Sunday over a year end", DaysFrom(D(2024, 1, 1)), DaysFrom(D(2024, 1, 8)), DaysFrom(D(2023, 12, 25))},
      {"times of day are dropped", withTimes, DaysFrom(D(2024, 1, 4)), DaysFrom(D(2023, 12, 21))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TWeekDates next = WeekIncrease(c.input), previous = WeekDecrease(c.input);
    for (int j = 0; j < 7; ++j) {
      SCOPED_TRACE(j);
      EXPECT_DATE(next[j], c.next[j]);
      EXPECT_DATE(previous[j], c.previous[j]);
    }
  }
}

TEST(WeekStep, RaisesWhenTheWeekLeavesTheYears1To9999) {
  // The week 9999-12-20 to 12-26 has no whole next week before the year 10000.
  EXPECT_THROW(WeekIncrease(DaysFrom(D(9999, 12, 20))), EConvertError);
  // The week of 1-1-3 starts on Monday 1-1-1, so the week before it would fall in year 0.
  EXPECT_THROW(WeekDecrease(FindWeekDates(D(1, 1, 3))), EConvertError);
}

// An hour step moves through time, not through the raw value. -1.25 is 06:00 on 1899-12-29, and
// adding 1/24 to the raw value would give -1.2083, which is 05:00. The expected result is 07:00.
// The comparison goes through Show, so values that differ only below what it prints still match.
TEST(HourStep, OneHourEitherWayAcrossMidnight) {
  struct Case {
    TDateTime from, later, earlier;
  };
  const Case cases[] = {
      {DT(2024, 3, 6, 10, 15), DT(2024, 3, 6, 11, 15), DT(2024, 3, 6, 9, 15)},
      {DT(2024, 2, 29, 23, 30), DT(2024, 3, 1, 0, 30), DT(2024, 2, 29, 22, 30)},
      {DT(2024, 1, 1, 0, 30), DT(2024, 1, 1, 1, 30), DT(2023, 12, 31, 23, 30)},
      // Before 30 December 1899 the time counts away from zero (-1.25 is 06:00): still a step in time.
      {DT(1899, 12, 29, 6, 0), DT(1899, 12, 29, 7, 0), DT(1899, 12, 29, 5, 0)},
      {DT(1899, 12, 29, 23, 30), DT(1899, 12, 30, 0, 30), DT(1899, 12, 29, 22, 30)},
      {DT(1899, 12, 30, 0, 30), DT(1899, 12, 30, 1, 30), DT(1899, 12, 29, 23, 30)},
      {DT(1899, 12, 28, 0, 0), DT(1899, 12, 28, 1, 0), DT(1899, 12, 27, 23, 0)},
      {DT(1899, 1, 1, 0, 30), DT(1899, 1, 1, 1, 30), DT(1898, 12, 31, 23, 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.from));
    EXPECT_EQ(Show(HourIncrease(c.from)), Show(c.later));
    EXPECT_EQ(Show(HourDecrease(c.from)), Show(c.earlier));
  }
}

// TimeToMin takes whole minutes and drops seconds and milliseconds: 13:45:59 gives 13 * 60 + 45 =
// 825. MinToTime accepts only 0 to 1439 and raises for any other count.
TEST(Minutes, TimeToMinDropsSecondsAndMinToTimeBuildsTheTime) {
  struct Case {
    TDateTime value;
    int minutes;
  };
  const Case cases[] = {
      {EncodeTime(13, 45, 59, 0), 825}, {EncodeTime(0, 0, 0, 0), 0},   {EncodeTime(23, 59, 59, 999), 1439},
      {DT(2024, 3, 6, 13, 45), 825},    {DT(1899, 12, 29, 6, 0), 360}, {EncodeTime(0, 0, 59, 999), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.value));
    EXPECT_EQ(TimeToMin(c.value), c.minutes);
  }
  EXPECT_EQ(MinToTime(825), EncodeTime(13, 45, 0, 0));
  EXPECT_EQ(MinToTime(0), 0.0);
  EXPECT_EQ(MinToTime(1439), EncodeTime(23, 59, 0, 0));
  for (std::int32_t bad : {1440, -1, -60, 100000, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(MinToTime(bad), EConvertError);
  }
}

// GetMinutes rounds the minute of the hour up when seconds are present: 13:45:59 gives 46, and
// 13:59:30 gives 60, not 0. Milliseconds alone do not round it up. GetHours rounds the hour up
// only when the minute is nonzero: 23:01 gives 24, while 23:00:59 stays 23.
TEST(RoundedCounts, GetMinutesAndGetHoursRoundUp) {
  struct Case {
    TDateTime value;
    int minutes, hours;
  };
  const Case cases[] = {
      {EncodeTime(13, 45, 59, 0), 46, 14}, {EncodeTime(13, 45, 0, 500), 45, 14}, {EncodeTime(13, 59, 30, 0), 60, 14},
      {EncodeTime(23, 1, 0, 0), 1, 24},    {EncodeTime(23, 0, 59, 0), 1, 23},    {EncodeTime(0, 0, 0, 0), 0, 0},
      {EncodeTime(23, 59, 59, 0), 60, 24}, {EncodeTime(7, 0, 0, 999), 0, 7},     {DT(2024, 3, 6, 8, 30, 1), 31, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.value));
    EXPECT_EQ(GetMinutes(c.value), c.minutes);
    EXPECT_EQ(GetHours(c.value), c.hours);
  }
}

// -363 is 1899-01-01, because 1899-12-30 is 363 days after it in that common year. MIN_DATE is the
// value 0, 1899-12-30.
TEST(Limits, TheApplicationsDateLimits) {
  EXPECT_EQ(GetMaxDateTime(), 109544.0);
  EXPECT_EQ(Show(GetMaxDateTime()), Show(D(2199, 12, 1)));
  EXPECT_EQ(GetMinDate(), -363.0);
  EXPECT_EQ(Show(GetMinDate()), Show(D(1899, 1, 1)));
  EXPECT_EQ(Show(MIN_DATE), Show(D(1899, 12, 30)));
  EXPECT_EQ(Show(MAX_DATE), Show(D(2899, 5, 1)));
}

}  // namespace
}  // namespace vorta::DateTimeDefs
