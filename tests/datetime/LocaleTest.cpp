// The user's date settings: the translation of a strftime date format, the settings the system
// really gives (whatever this machine's locale), and the date units in the package's start order.
#include <gtest/gtest.h>

#include <string>

#include "datetime/Units.h"
#include "platform/Locale.h"
#include "vorta/DateTimeDefs.h"
#include "vorta/FmtDateStr.h"
#include "vorta/Package.h"
#include "vorta/Text.h"

namespace vorta {
namespace {

// Each case pairs a strftime format with the short date pattern and separator it should give: %d,
// %m, %Y and %y become dd, MM, yyyy and yy, while %-d and %e give d. %F and %D give full patterns,
// the E and O modifiers are dropped and %% leaves one percent sign. The separator is the first
// character that is not a field or a space, and a space when there is none, as in "%d%m%Y".
TEST(DateFormatFromStrftime, TranslatesTheFieldsAndFindsTheSeparator) {
  struct Case {
    const char* format;
    const char16_t* pattern;
    char16_t separator;
  };
  const Case cases[] = {
      {"%-d.%-m.%Y", u"d.M.yyyy", u'.'},  // cs_CZ
      {"%d.%m.%Y", u"dd.MM.yyyy", u'.'},  // de_DE
      {"%m/%d/%Y", u"MM/dd/yyyy", u'/'},  // en_US
      {"%m/%d/%y", u"MM/dd/yy", u'/'},    // C
      {"%F", u"yyyy-MM-dd", u'-'},
      {"%D", u"MM/dd/yy", u'/'},
      {"%e.%m.%Y", u"d.MM.yyyy", u'.'},
      {"%Y. %m. %d.", u"yyyy. MM. dd.", u'.'},                                       // hu_HU
      {"%Y\xEB\x85\x84 %m\xEC\x9B\x94 %d\xEC\x9D\xBC", u"yyyy년 MM월 dd일", u'년'},  // ko_KR
      {"%d %m %Y", u"dd MM yyyy", u' '},
      {"%d%m%Y", u"ddMMyyyy", u' '},
      {"%Ey/%Om/%Od", u"yy/MM/dd", u'/'},
      {"%d.%m.%Y%%", u"dd.MM.yyyy%", u'.'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    // ASSERT leaves the test on a refused format, because the two checks below dereference the
    // optional.
    const std::optional<platform::DateFormat> format = platform::DateFormatFromStrftime(c.format);
    ASSERT_TRUE(format.has_value());
    EXPECT_EQ(format->shortDatePattern, c.pattern);
    EXPECT_EQ(format->dateSeparator, c.separator);
  }
}

TEST(DateFormatFromStrftime, RefusesWhatAShortDatePatternCannotSay) {
  // Each format lacks something a short date pattern must hold, or holds something it cannot: no
  // field at all, a month name, a missing year or day, time or weekday fields, literal words, a
  // trailing lone %, a repeated or second year field, a bare %-, or a century field.
  for (const char* format : {"", "%b %d %Y", "%d.%m.", "%m/%Y", "%d.%m.%Y %H:%M", "%A %d.%m.%Y", "day %d.%m.%Y",
                             "%d.%m.%Y y", "%d.%m.%Y%", "%d.%d.%m.%Y", "%d.%m.%y %Y", "%-", "%C%y.%m.%d"}) {
    SCOPED_TRACE(format);
    EXPECT_FALSE(platform::DateFormatFromStrftime(format).has_value());
  }
  // CzechDateFormat gives the same pattern and separator as the "%-d.%-m.%Y" case above.
  EXPECT_EQ(platform::CzechDateFormat().shortDatePattern, u"d.M.yyyy");
  EXPECT_EQ(platform::CzechDateFormat().dateSeparator, u'.');
}

// Writes 5 March 2024 by a pattern: dd -> 05, d -> 5, MM -> 03, M -> 3, yyyy -> 2024, yy -> 24.
std::u16string WriteDate(const std::u16string& pattern) {
  std::u16string text;
  for (std::size_t i = 0; i < pattern.size();) {
    // run counts how often the character at i repeats, so each field is written once for its whole
    // run; for "dd.MM.yyyy" the runs are dd, ., MM, . and yyyy, giving "05.03.2024".
    std::size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == pattern[i]) ++run;
    switch (pattern[i]) {
      case u'd':
        text += run >= 2 ? u"05" : u"5";
        break;
      case u'M':
        text += run >= 2 ? u"03" : u"3";
        break;
      case u'y':
        // Three or more y give the four-digit year, while "yy" and a single "y" give 24.
        text += run >= 3 ? u"2024" : u"24";
        break;
      default:
        // Any other character, a separator or a space, is copied as often as it repeats.
        text.append(run, pattern[i]);
        break;
    }
    i += run;
  }
  return text;
}

// Reads the machine's real user settings, so the pattern differs from one machine to another. The
// test checks that all three field letters and a separator are present, then writes 5 March 2024
// in that pattern and reads it back.
TEST(UserLocale, TheSystemsSettingsAreSaneAndReadADate) {
  const platform::DateFormat format = platform::Locale::Default().UserDateFormat();
  const std::u16string& pattern = format.shortDatePattern;
  SCOPED_TRACE(ToUtf8(u"pattern \"" + pattern + u"\", separator \"" + std::u16string(1, format.dateSeparator) + u"\""));
  ASSERT_FALSE(pattern.empty());
  EXPECT_NE(pattern.find(u'd'), std::u16string::npos);
  EXPECT_NE(pattern.find(u'M'), std::u16string::npos);
  EXPECT_NE(pattern.find(u'y'), std::u16string::npos);
  EXPECT_NE(format.dateSeparator, u'\0');

  // A date written the user's way reads back by the locale's own pattern, without a second chance.
  if (pattern.find_first_of(u"'\"g") != std::u16string::npos) {
    GTEST_SKIP() << "the locale's pattern carries literal text or an era, which WriteDate cannot write";
  }
  std::u16string separators;
  // Spaces are left out, because reading drops the spaces from a pattern. A pattern such as "d. M.
  // yyyy" therefore yields only "." here.
  for (char16_t c : pattern) {
    if (c != u'd' && c != u'M' && c != u'y' && c != u' ' && separators.find(c) == std::u16string::npos) separators += c;
  }
  if (separators.size() > 1) {
    GTEST_SKIP() << "the locale's pattern parts its fields with different characters; dates are read with one";
  }
  const std::u16string text = WriteDate(pattern);
  // The empty pattern makes FormatStrToDateDef read by the locale's pattern alone, so a failure
  // shows as the -1.0 default.
  EXPECT_EQ(FmtDateStr::FormatStrToDateDef(text, -1.0, u""), EncodeDate(2024, 3, 5)) << ToUtf8(text);
}

TEST(DateUnits, StartAfterGlobDefsWithTheirOwnRoutines) {
  const TPackageInfoTable* table = GetPackageInfoTable();
  ASSERT_NE(table, nullptr);
  // -1 marks a unit not found. Only GlobDefs is asserted, and a missing later unit still fails:
  // its -1 cannot be greater than an index of 0 or more.
  int globDefs = -1, dateTimeDefs = -1, fmtDateStr = -1;
  for (int i = 0; i < table->UnitCount; ++i) {
    const std::u16string name = table->Units[i].Name;
    if (name == u"GlobDefs") globDefs = i;
    if (name == u"DateTimeDefs") {
      dateTimeDefs = i;
      EXPECT_EQ(table->Units[i].Init, &DateTimeDefs::initialization);
      EXPECT_EQ(table->Units[i].FInit, &DateTimeDefs::Finalization);
    }
    if (name == u"FmtDateStr") {
      fmtDateStr = i;
      EXPECT_EQ(table->Units[i].Init, &FmtDateStr::initialization);
      EXPECT_EQ(table->Units[i].FInit, &FmtDateStr::Finalization);
    }
  }
  ASSERT_GE(globDefs, 0);
  EXPECT_GT(dateTimeDefs, globDefs);
  EXPECT_GT(fmtDateStr, dateTimeDefs);
  // The test entry started the package once.
  EXPECT_EQ(DateTimeDefs::Lifetime().StartBodiesRun(), 1);
  EXPECT_EQ(FmtDateStr::Lifetime().StartBodiesRun(), 1);
}

}  // namespace
}  // namespace vorta
