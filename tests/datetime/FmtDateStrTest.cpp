// FmtDateStr: the settings built from a pattern (spaces out, the separator found in it), reading by
// the caller's pattern and by the locale's, the second pattern of FormatStrToDate, the default of
// FormatStrToDateDef, and text or patterns that give no date.
#include <gtest/gtest.h>

#include <string>

#include "DateFakes.h"
#include "datetime/PatternSettings.h"
#include "vorta/Exceptions.h"
#include "vorta/FmtDateStr.h"
#include "vorta/Text.h"

namespace vorta::FmtDateStr {
namespace {

// Fixed Czech regional settings and a fixed day, 15 June 2025, so that a missing year is 2025.
class FmtDateStrTest : public ::testing::Test {
 protected:
  vorta::testing::FixedClock clock_{2025, 6, 15};
  platform::ScopedOverride<platform::Clock> useClock_{clock_};
  vorta::testing::FixedLocale czech_{u"d.M.yyyy", u'.'};
  platform::ScopedOverride<platform::Locale> useLocale_{czech_};
};

TEST_F(FmtDateStrTest, ThePatternLosesItsSpacesAndGivesTheSeparator) {
  struct Case {
    const char16_t* localePattern;
    char16_t localeSeparator;
    const char16_t* pattern;
    const char16_t* expectedPattern;
    char16_t expectedSeparator;
  };
  const Case cases[] = {
      {u"d.M.yyyy", u'.', u"yyyy-mm-dd", u"yyyy-mm-dd", u'-'},
      {u"d.M.yyyy", u'.', u"d. m. yyyy", u"d.m.yyyy", u'.'},
      {u"d.M.yyyy", u'.', u"mm/dd/yy", u"mm/dd/yy", u'/'},
      {u"d.M.yyyy", u'.', u"dd/mm-yyyy", u"dd/mm-yyyy", u'/'},
      {u"d.M.yyyy", u'.', u" yyyy . mm . dd ", u"yyyy.mm.dd", u'.'},
      // Only the six letters (and spaces): the separator is a space.
      {u"d.M.yyyy", u'.', u"ddmmyyyy", u"ddmmyyyy", u' '},
      {u"d.M.yyyy", u'.', u"dd mm yyyy", u"ddmmyyyy", u' '},
      {u"d.M.yyyy", u'.', u"DDMMYYYY", u"DDMMYYYY", u' '},
      {u"d.M.yyyy", u'.', u"   ", u"", u' '},
      // Any other character is one: even a letter that is no field letter.
      {u"d.M.yyyy", u'.', u"ddxmmxyyyy", u"ddxmmxyyyy", u'x'},
      // An empty pattern keeps the locale's, with the same treatment; its own separator gives way.
      {u"d. M. yyyy", u'.', u"", u"d.M.yyyy", u'.'},
      {u"M/d/yyyy", u'/', u"", u"M/d/yyyy", u'/'},
      {u"yyyy-MM-dd", u',', u"", u"yyyy-MM-dd", u'-'},
      {u"dd MM yyyy", u'.', u"", u"ddMMyyyy", u' '},
      {u"d.M.yyyy", u',', u"d.M.yyyy", u"d.M.yyyy", u'.'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(u"locale \"" + std::u16string(c.localePattern) + u"\", pattern \"" + c.pattern + u"\""));
    vorta::testing::FixedLocale locale(c.localePattern, c.localeSeparator);
    platform::ScopedOverride<platform::Locale> useLocale(locale);
    const datetime::TFormatSettings settings = SettingsForPattern(c.pattern);
    EXPECT_EQ(settings.ShortDateFormat, c.expectedPattern);
    EXPECT_EQ(settings.DateSeparator, c.expectedSeparator);
  }
}

struct Reading {
  const char16_t* text;
  const char16_t* pattern;
  int year, month, day;
};

TEST_F(FmtDateStrTest, ReadsByTheCallersPattern) {
  const Reading cases[] = {
      {u"2024-03-05", u"yyyy-mm-dd", 2024, 3, 5}, {u"5. 3. 2024", u"d. m. yyyy", 2024, 3, 5},
      {u"05.03.2024", u"dd.mm.yyyy", 2024, 3, 5}, {u"03/05/2024", u"mm/dd/yyyy", 2024, 3, 5},
      {u"05032024", u"ddmmyyyy", 2024, 3, 5},     {u"05 03 2024", u"dd mm yyyy", 2024, 3, 5},
      {u"2024 03 05", u"yyyymmdd", 2024, 3, 5},   {u"05/03", u"dd/mm/yy", 2025, 3, 5},
      {u"5.3.24", u"d.m.yy", 2024, 3, 5},         {u"5.3.2024", u"", 2024, 3, 5},
      {u"29.2.2024", u"", 2024, 2, 29},           {u" 5.3. ", u"", 2025, 3, 5},
  };
  for (const Reading& c : cases) {
    SCOPED_TRACE(ToUtf8(u"\"" + std::u16string(c.text) + u"\" by \"" + c.pattern + u"\""));
    EXPECT_EQ(FormatStrToDate(c.text, c.pattern), EncodeDate(c.year, c.month, c.day));
    EXPECT_EQ(FormatStrToDateDef(c.text, -1.0, c.pattern), EncodeDate(c.year, c.month, c.day));
  }
}

TEST_F(FmtDateStrTest, FormatStrToDateTriesDdMmYyyyAndTheDefaultingFormDoesNot) {
  const Reading cases[] = {
      {u"05.03.2024", u"yyyy-mm-dd", 2024, 3, 5},
      {u"5.3.2024", u"mm/dd/yyyy", 2024, 3, 5},
      {u"5.3.", u"yyyy-mm-dd", 2025, 3, 5},
      {u"05.03.2024", u"mm.yyyy", 2024, 3, 5},  // a pattern without a day reads nothing
      {u"05.03.2024", u"..", 2024, 3, 5},
  };
  for (const Reading& c : cases) {
    SCOPED_TRACE(ToUtf8(u"\"" + std::u16string(c.text) + u"\" by \"" + c.pattern + u"\""));
    EXPECT_EQ(FormatStrToDate(c.text, c.pattern), EncodeDate(c.year, c.month, c.day));
    EXPECT_EQ(FormatStrToDateDef(c.text, -1.0, c.pattern), -1.0);
  }
}

TEST_F(FmtDateStrTest, AnEmptyPatternReadsByTheUsersLocale) {
  EXPECT_EQ(FormatStrToDateDef(u"3/5/2024", -1.0, u""), -1.0);  // not by the Czech settings
  // The settings are read afresh on every call: a change of the user's settings shows at once.
  vorta::testing::FixedLocale american(u"M/d/yyyy", u'/');
  platform::ScopedOverride<platform::Locale> useLocale(american);
  EXPECT_EQ(FormatStrToDate(u"3/5/2024", u""), EncodeDate(2024, 3, 5));
  EXPECT_EQ(FormatStrToDateDef(u"3/5/2024", -1.0, u""), EncodeDate(2024, 3, 5));
  // The Czech way of writing still gets through FormatStrToDate, by its second pattern.
  EXPECT_EQ(FormatStrToDate(u"5.3.2024", u""), EncodeDate(2024, 3, 5));
  EXPECT_EQ(FormatStrToDateDef(u"5.3.2024", -1.0, u""), -1.0);
}

TEST_F(FmtDateStrTest, TextThatIsNoDateRaisesOrGivesTheDefault) {
  const std::u16string texts[] = {
      u"",
      u"   ",
      u".",
      u"...",
      u"-/-",
      u"abc",
      u"pátek",
      u"31.02.2024",
      u"29.02.2023",
      u"0.3.2024",
      u"5.13.2024",
      u"5.3.0000",
      u"5.3.10000",
      u"4294967301.3.2024",
      u"5.3.4294969320",
      u"18446744073709551621.3.2024",
      u"2024-02-30",
      u"05.03.2024 10:00",
      std::u16string(50000, u'9'),
      std::u16string(50000, u'.'),
      u"1.1.1" + std::u16string(50000, u'0'),
  };
  for (const char16_t* pattern : {u"dd.mm.yyyy", u"yyyy-mm-dd", u"ddmmyyyy", u"", u"mm.yyyy", u"."}) {
    for (const std::u16string& text : texts) {
      SCOPED_TRACE(ToUtf8(u"\"" + text.substr(0, 30) + u"\" by \"" + pattern + u"\""));
      EXPECT_THROW(FormatStrToDate(text, pattern), EConvertError);
      EXPECT_EQ(FormatStrToDateDef(text, 1234.5, pattern), 1234.5);
    }
  }
}

}  // namespace
}  // namespace vorta::FmtDateStr
