// The date reader behind FmtDateStr: the order of the pattern, separators and blanks, leading
// zeros, the two-digit year window and the missing year (against a clock fixed on one day), digits
// typed without separators, and text that is no date.
#include <gtest/gtest.h>

#include <string>

#include "DateFakes.h"
#include "datetime/DateReader.h"
#include "vorta/Exceptions.h"
#include "vorta/Text.h"

namespace vorta::datetime {
namespace {

// The fixture's clock is installed for the whole test. Individual tests can stack their own
// override on top of it.
class DateReaderTest : public ::testing::Test {
 protected:
  // 15 June 2025: two-digit years run from 1975 to 2074, a missing year is 2025.
  vorta::testing::FixedClock clock_{2025, 6, 15};
  // This member is declared after clock_, so the clock is built before the override takes a
  // reference to it and is destroyed only after the override is gone.
  platform::ScopedOverride<platform::Clock> useClock_{clock_};

  // Only the short date pattern and the date separator are set; every other setting keeps its
  // default.
  static TFormatSettings Settings(std::u16string pattern, char16_t separator) {
    TFormatSettings settings;
    settings.ShortDateFormat = std::move(pattern);
    settings.DateSeparator = separator;
    return settings;
  }
};

struct Readable {
  const char16_t* text;
  const char16_t* pattern;
  char16_t separator;
  int year, month, day;
};

// Numbers may carry any count of leading zeros, and blanks around numbers and separators are
// skipped. One trailing separator is accepted. In "yyyy/dd/mm", "mm" counts as the month:
// "2024/5/3" is 5 March.
TEST_F(DateReaderTest, ReadsDatesByThePatternsOrder) {
  const Readable cases[] = {
      {u"5.3.2024", u"d.M.yyyy", u'.', 2024, 3, 5},
      {u"05.03.2024", u"d.M.yyyy", u'.', 2024, 3, 5},
      {u"005.0003.2024", u"dd.MM.yyyy", u'.', 2024, 3, 5},
      {u" 5. 3. 2024 ", u"d.M.yyyy", u'.', 2024, 3, 5},
      {u"\t5 .3 .2024\r\n", u"d.M.yyyy", u'.', 2024, 3, 5},
      {u"5.3.2024.", u"d.M.yyyy", u'.', 2024, 3, 5},
      {u"2024-03-05", u"yyyy-MM-dd", u'-', 2024, 3, 5},
      {u"03/05/2024", u"M/d/yyyy", u'/', 2024, 3, 5},
      {u"2024/5/3", u"yyyy/dd/mm", u'/', 2024, 3, 5},
      {u"05 03 2024", u"ddmmyyyy", u' ', 2024, 3, 5},
      {u"5\t3   2024", u"d M yyyy", u' ', 2024, 3, 5},
      {u"29.2.2024", u"d.M.yyyy", u'.', 2024, 2, 29},
      {u"31.12.9999", u"d.M.yyyy", u'.', 9999, 12, 31},
      {u"1.1.0001", u"d.M.yyyy", u'.', 1, 1, 1},
      // Upper-case letters count as well; quoted text is literal, so "year" here orders nothing.
      {u"05.03.2024", u"DD.MM.YYYY", u'.', 2024, 3, 5},
      {u"05.03.2024", u"'year' dd.MM.yyyy", u'.', 2024, 3, 5},
      {u"05.03.2024", u"\"my day\" dd.MM.yyyy", u'.', 2024, 3, 5},
      // The year from the current one.
      {u"5.3.", u"d.M.yyyy", u'.', 2025, 3, 5},
      {u"5.3", u"d.M.yyyy", u'.', 2025, 3, 5},
      {u"03-05", u"yyyy-MM-dd", u'-', 2025, 3, 5},
      {u"3/5", u"M/d/yyyy", u'/', 2025, 3, 5},
      // Two-digit years within 50 years of 2025, longer ones as written.
      {u"5.3.24", u"d.M.yyyy", u'.', 2024, 3, 5},
      {u"5.3.74", u"d.M.yy", u'.', 2074, 3, 5},
      {u"5.3.75", u"d.M.yy", u'.', 1975, 3, 5},
      {u"5.3.0", u"d.M.yyyy", u'.', 2000, 3, 5},
      {u"5.3.024", u"d.M.yyyy", u'.', 24, 3, 5},
      {u"5.3.0024", u"d.M.yyyy", u'.', 24, 3, 5},
      {u"5.3.0000000000002024", u"d.M.yyyy", u'.', 2024, 3, 5},
      // Digits alone, cut by the fixed widths of the pattern.
      {u"05032024", u"ddmmyyyy", u' ', 2024, 3, 5},
      {u"050324", u"ddMMyy", u' ', 2024, 3, 5},
      {u" 20240305 ", u"yyyy-mm-dd", u'-', 2024, 3, 5},
      {u"03052024", u"MM/dd/yyyy", u'/', 2024, 3, 5},
  };
  for (const Readable& c : cases) {
    SCOPED_TRACE(ToUtf8(u"\"" + std::u16string(c.text) + u"\" by " + c.pattern));
    // The date starts at -1, so a success that left it unwritten cannot pass as the expected date.
    TDateTime date = -1;
    ASSERT_TRUE(TryStrToDate(c.text, date, Settings(c.pattern, c.separator)));
    EXPECT_EQ(date, EncodeDate(c.year, c.month, c.day));
    // TryStrToDate and StrToDate must give the same date for every case.
    EXPECT_EQ(StrToDate(c.text, Settings(c.pattern, c.separator)), EncodeDate(c.year, c.month, c.day));
  }
}

// A two-digit year lands in the 100 years from the current year minus 50 to plus 49. For 2025, 74
// gives 2074 and 75 gives 1975. For 1990, 39 gives 2039 and 40 gives 1940. For 9990, 39 gives
// 10039, which is past 9999, so the text is refused.
TEST_F(DateReaderTest, TheTwoDigitYearWindowMovesWithTheCurrentYear) {
  struct Case {
    int currentYear;
    const char16_t* text;
    int year;
  };
  const Case cases[] = {
      {2025, u"1.1.74", 2074}, {2025, u"1.1.75", 1975},  {2025, u"1.1.00", 2000}, {2049, u"1.1.99", 1999},
      {2049, u"1.1.98", 2098}, {2050, u"1.1.00", 2000},  {2050, u"1.1.99", 2099}, {1990, u"1.1.39", 2039},
      {1990, u"1.1.40", 1940}, {9990, u"1.1.39", 10039},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(std::u16string(c.text) + u" in " + IntToStr(c.currentYear)));
    // This clock overrides the fixture's clock for one iteration only; its override ends with the
    // loop body.
    vorta::testing::FixedClock clock(c.currentYear, 6, 15);
    platform::ScopedOverride<platform::Clock> useClock(clock);
    TDateTime date = -1;
    const bool read = TryStrToDate(c.text, date, Settings(u"d.M.yyyy", u'.'));
    if (c.year > 9999) {
      EXPECT_FALSE(read);
    } else {
      ASSERT_TRUE(read);
      EXPECT_EQ(date, EncodeDate(c.year, 1, 1));
    }
  }
}

TEST_F(DateReaderTest, AMissingYearIsTheCurrentOneWithItsLeapDay) {
  const TFormatSettings settings = Settings(u"d.M.yyyy", u'.');
  {
    vorta::testing::FixedClock clock(2028, 1, 1);
    platform::ScopedOverride<platform::Clock> useClock(clock);
    // The missing year is filled in before the day is checked. So 29 February is read in leap year
    // 2028 and refused in 2027.
    EXPECT_EQ(StrToDate(u"29.2.", settings), EncodeDate(2028, 2, 29));
  }
  vorta::testing::FixedClock clock(2027, 1, 1);
  platform::ScopedOverride<platform::Clock> useClock(clock);
  EXPECT_THROW(StrToDate(u"29.2.", settings), EConvertError);
}

// A year of one or two digits goes through the window: "5.3.0" is 2000. "0000" is the year 0 as
// written, so it is refused. Blanks do not replace the '.' separator ("5 3 2024"). Fullwidth dots,
// Arabic-Indic digits and a lone surrogate are refused. So are digits alone, because d.M.yyyy has
// no fixed widths.
TEST_F(DateReaderTest, TextThatIsNoDateIsRefused) {
  // Each 100000-character text must be refused like any short one.
  const std::u16string manyDigits(100000, u'7');
  const std::u16string manyDots(100000, u'.');
  const std::u16string manyBlanks(100000, u' ');
  const std::u16string longTail = u"5.3.2024" + std::u16string(100000, u'x');
  // The explicit length 8 keeps the NUL and the characters after it; without it the string would
  // end at the NUL.
  const std::u16string withNul(
      u"5\0"
      u"3.2024",
      8);
  const std::u16string texts[] = {
      u"",
      u" ",
      u".",
      u"..",
      u"...",
      u"5",
      u"5.",
      u".5.3.2024",
      u"abc",
      u"5.bř.2024",
      u"5.3.2024x",
      u"x5.3.2024",
      u"5.3.2024 10:00",
      u"5-3-2024",
      u"5.3.2024.1",
      u"5..3.2024",
      u"5.3..2024",
      u"+5.3.2024",
      u"-5.3.2024",
      u"5.3.-2024",
      u"5,3,2024",
      u"5 3 2024",
      // Dates that do not exist.
      u"31.02.2024",
      u"29.02.2023",
      u"29.2.1900",
      u"31.4.2024",
      u"0.3.2024",
      u"00.03.2024",
      u"5.0.2024",
      u"5.13.2024",
      u"32.1.2024",
      u"5.3.0000",
      u"5.3.10000",
      u"5.3.99999",
      // Numbers past 32 bits, and one that wraps to 5 in 32 bits.
      u"4294967301.3.2024",
      u"5.4294967299.2024",
      u"5.3.4294969320",
      u"99999999999999999999.1.2024",
      u"05032024",
      u"5032024",
      u"050320245",  // by d.M.yyyy: no fixed widths, and wrong lengths
      u"5\uFF0E3\uFF0E2024",
      u"\u0665.3.2024",
      std::u16string(u"5.3.2024") + static_cast<char16_t>(0xD800),
      manyDigits,
      manyDots,
      manyBlanks,
      longTail,
      withNul,
  };
  const TFormatSettings settings = Settings(u"d.M.yyyy", u'.');
  for (const std::u16string& text : texts) {
    SCOPED_TRACE(ToUtf8(text.substr(0, 40)));
    TDateTime date = -1;
    // All three entry points must refuse. StrToDateDef returns the given default, 1234.5, in place
    // of a date.
    EXPECT_FALSE(TryStrToDate(text, date, settings));
    EXPECT_THROW(StrToDate(text, settings), EConvertError);
    EXPECT_EQ(StrToDateDef(text, 1234.5, settings), 1234.5);
  }
}

// A pattern that lacks a day, a month or a year reads nothing, even when the text is a valid date.
// Quoted letters such as 'dmy' or 'yyyy' do not count, and hh:nn holds only time parts.
TEST_F(DateReaderTest, APatternWithoutDayMonthOrYearReadsNoDate) {
  for (const char16_t* pattern : {u"", u"..", u"mm.yyyy", u"dd.yyyy", u"dd.mm", u"'dmy'", u"hh:nn", u"d.M.'yyyy'"}) {
    SCOPED_TRACE(ToUtf8(pattern));
    for (const char16_t* text : {u"5.3.2024", u"5.3", u"05032024"}) {
      TDateTime date = -1;
      EXPECT_FALSE(TryStrToDate(text, date, Settings(pattern, u'.'))) << ToUtf8(text);
    }
  }
}

TEST_F(DateReaderTest, TheRefusalNamesTheText) {
  try {
    StrToDate(u"31.02.2024", Settings(u"d.M.yyyy", u'.'));
    FAIL() << "31.02.2024 was read";
  } catch (const EConvertError& e) {
    // The whole message is checked: the text in single quotes, followed by the Czech phrase.
    EXPECT_EQ(e.Message(), u"'31.02.2024' není platné datum");
  }
}

}  // namespace
}  // namespace vorta::datetime
