// TDateTime: dates and times encoded and decoded across the whole range, the year limits, the
// conversion error and the rounding of values to the millisecond.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/System.h"
#include "vorta/DateTime.h"
#include "vorta/Exceptions.h"

namespace vorta {
namespace {

// One calendar date with its expected day count from the epoch.
struct DateCase {
  int year, month, day;
  double value;
};

// Known day counts (the epoch is 30 December 1899).
constexpr DateCase kDates[] = {
    {1, 1, 1, -693593},     {1, 12, 31, -693229},  {100, 3, 1, -657375}, {1600, 2, 29, -109512},
    {1899, 12, 30, 0},      {1899, 12, 31, 1},     {1900, 1, 1, 2},      {1900, 3, 1, 61},
    {2000, 2, 29, 36585},   {2024, 3, 5, 45356},   {2199, 12, 1, 109544}, {2899, 5, 1, 365000},
    {9999, 12, 31, 2958465}, {1899, 1, 1, -363},
};

// Each known date must encode to its count and decode back to the same year, month and day, so
// both directions are checked against the same fixed numbers.
TEST(DateTime, KnownDatesEncodeAndDecode) {
  for (const DateCase& c : kDates) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
    EXPECT_EQ(EncodeDate(c.year, c.month, c.day), c.value);
    const TDateParts parts = DecodeDate(c.value);
    EXPECT_EQ(parts.Year, c.year);
    EXPECT_EQ(parts.Month, c.month);
    EXPECT_EQ(parts.Day, c.day);
  }
}

// Walks every whole day from MinDateTime to MaxDateTime, keeping a calendar by hand in which
// DaysInAMonth alone decides month length; ASSERT stops at the first mismatch instead of reporting
// millions.
TEST(DateTime, EveryDayOfTheRangeRoundTrips) {
  int year = 1, month = 1, day = 1;
  for (double value = MinDateTime; value <= MaxDateTime; value += 1) {
    const TDateParts p = DecodeDate(value);
    ASSERT_TRUE(p.Year == year && p.Month == month && p.Day == day)
        << value << " decoded as " << p.Year << "-" << p.Month << "-" << p.Day;
    ASSERT_EQ(EncodeDate(year, month, day), value);
    if (++day > DaysInAMonth(year, month)) {
      day = 1;
      // The comma keeps both steps under the one condition: only after month 12 does the month go
      // back to 1 and the year advance.
      if (++month > 12) month = 1, ++year;
    }
  }
  // After 9999-12-31 the hand calendar reaches 10000-01-01, so the walk covered exactly years 1 to
  // 9999.
  EXPECT_EQ(year, 10000);
}

TEST(DateTime, InvalidPartsRaiseTheConversionError) {
  // Year 0, 10000 and -1 lie outside the range; 2023 and 1900 have no 29 February (1900 is a
  // century not divisible by 400); the rest break month or day limits.
  const int invalidDates[][3] = {{0, 1, 1},  {10000, 1, 1}, {2023, 2, 29}, {2024, 2, 30}, {1900, 2, 29},
                                 {2024, 0, 1}, {2024, 13, 1}, {2024, 4, 31}, {2024, 1, 0},  {-1, 1, 1}};
  for (const auto& d : invalidDates) {
    SCOPED_TRACE(testing::Message() << d[0] << "-" << d[1] << "-" << d[2]);
    EXPECT_THROW(EncodeDate(d[0], d[1], d[2]), EConvertError);
    // Only the returned flag is checked; the out value is set first so it is defined either way.
    TDateTime unused = 0;
    EXPECT_FALSE(TryEncodeDate(d[0], d[1], d[2], unused));
  }
  const int invalidTimes[][4] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {-1, 0, 0, 0}};
  for (const auto& t : invalidTimes) {
    EXPECT_THROW(EncodeTime(t[0], t[1], t[2], t[3]), EConvertError);
  }
}

TEST(DateTime, ValuesOutsideTheYearsCannotBeTakenApart) {
  // 2958466 is one day past 9999-12-31 (2958465); NaN and infinity must fail too, not decode to
  // garbage.
  const double outside[] = {MinDateTime - 1, 2958466.0, 1e300, -1e300, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()};
  for (double v : outside) {
    SCOPED_TRACE(v);
    EXPECT_THROW(DecodeDate(v), EConvertError);
    EXPECT_THROW(DecodeTime(v), EConvertError);
  }
  // The upper bound itself still decodes.
  EXPECT_EQ(DecodeDate(MaxDateTime).Year, 9999);
}

TEST(DateTime, TimesEncodeAndDecodeToTheMillisecond) {
  const TDateTime t = EncodeTime(13, 45, 59, 999);
  // 13:45:59.999 is 49559.999 seconds, divided by the 86400 seconds of a day.
  EXPECT_NEAR(t, (13 * 3600 + 45 * 60 + 59.999) / 86400.0, 1e-12);
  const TTimeParts p = DecodeTime(EncodeDate(2024, 3, 5) + t);
  EXPECT_EQ(p.Hour, 13);
  EXPECT_EQ(p.Minute, 45);
  EXPECT_EQ(p.Second, 59);
  EXPECT_EQ(p.Millisecond, 999);
  // Exact equality: the last millisecond of a day is one millisecond short of 1.
  EXPECT_EQ(EncodeTime(23, 59, 59, 999), (86400000.0 - 1) / 86400000.0);
}

TEST(DateTime, ValuesRoundToTheMillisecond) {
  // 0.999999999 lies within half a millisecond of midnight: it is the next day at 00:00.
  EXPECT_EQ(DecodeDate(0.999999999).Day, 31);
  EXPECT_EQ(DecodeTime(0.999999999).Hour, 0);
  // 0.4 ms before 10:00 rounds to 10:00:00.000, not to 09:59:59.999.
  const TTimeParts p = DecodeTime(EncodeTime(10, 0, 0, 0) - 0.4 / 86400000.0);
  EXPECT_EQ(p.Hour, 10);
  EXPECT_EQ(p.Millisecond, 0);
}

TEST(DateTime, BeforeTheEpochTheTimeCountsAwayFromZero) {
  // The date part -1 is 29 December; the 0.25 of a day is subtracted, giving -1.25, while for
  // positive dates it is added (2 + 0.5 = 2.5).
  const TDateTime v = ComposeDateTime(EncodeDate(1899, 12, 29), EncodeTime(6, 0, 0, 0));
  EXPECT_EQ(v, -1.25);
  EXPECT_EQ(DecodeDate(v).Day, 29);
  EXPECT_EQ(DecodeTime(v).Hour, 6);
  EXPECT_EQ(DecodeDate(-0.5).Day, 30);  // 30 December 1899 12:00
  EXPECT_EQ(DecodeTime(-0.5).Hour, 12);
  EXPECT_EQ(ComposeDateTime(2, 0.5), 2.5);
}

TEST(DateTime, WeekdaysAndLeapYears) {
  // DayOfWeek counts 1 for Sunday, 2 for Monday, up to 7 for Saturday.
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 4)), 2);    // a Monday
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 10)), 1);   // a Sunday
  EXPECT_EQ(DayOfWeek(EncodeDate(1, 1, 1)), 2);       // the proleptic calendar starts on a Monday
  EXPECT_EQ(DayOfWeek(-1.25), 6);                     // 29 December 1899 was a Friday
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysInAMonth(2024, 2), 29);
  EXPECT_EQ(DaysInAMonth(2100, 2), 28);
  // An invalid month gives 0 rather than throwing.
  EXPECT_EQ(DaysInAMonth(2024, 13), 0);
}

TEST(DateTime, NowComesFromTheClock) {
  // The stubbed clock returns a leap day 1.5 seconds before midnight; ScopedOverride installs it
  // for this scope only, so Date must drop the time and Now keep the milliseconds.
  struct FixedClock final : platform::Clock {
    std::uint32_t TickCount() override { return 0; }
    void Sleep(std::uint32_t) override {}
    platform::LocalTime Now() override { return {2024, 2, 29, 23, 59, 58, 500}; }
  } clock;
  platform::ScopedOverride<platform::Clock> fixed(clock);
  EXPECT_EQ(Date(), EncodeDate(2024, 2, 29));
  EXPECT_EQ(Now(), EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 58, 500));
}

TEST(DateTime, TheRealClockGivesAPlausibleDate) {
  // Uses the real clock; the bounds are loose so only a badly wrong conversion fails.
  const int year = DecodeDate(Now()).Year;
  EXPECT_GE(year, 2024);
  EXPECT_LE(year, 2200);
}

}  // namespace
}  // namespace vorta
