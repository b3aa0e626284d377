// Which of a file's version resources in several languages FRGetFileVersion reads, by the locale it runs
// in. Under Wine the system chooses, in the locale Wine took from the environment when it started;
// natively the library's own reader chooses, from the environment at each call. Both builds run the same
// rows: natively every row, each with its locale variables set for it; a Windows build the rows of the
// locale its process runs in, and tests/CMakeLists.txt starts it once per row (files.language.<row>,
// with VORTA_TEST_LOCALE_ROW naming the row, which must then be in place).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "files/LocaleForTest.h"
#include "files/VersionFixtures.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"

namespace vorta::FileRoutines {
namespace {

// The fixtures (tests/files/versions): the last part of each resource's file version is its language.
//   verlangs.dll    0x0007 (German, neutral sublanguage), 0x0405, 0x0409, 0x041B
//   verlangsub.dll  0x0005 (Czech, neutral sublanguage), 0x0009 (English, the same), 0x041B
//   verlangneu.dll  0x0000 (neutral), 0x0405
struct Row {
  const char* name;
  platform::LocaleVariables locale;  // LC_ALL, LC_MESSAGES, LC_CTYPE, LANG
  std::uint16_t languages, sublanguages, neutral;
};

const Row kRows[] = {
    // The user's own language, else its primary language with the neutral sublanguage; the neutral
    // language before both.
    {"cs_CZ", {"cs_CZ.UTF-8"}, 0x0405, 0x0005, 0x0000},
    {"sk_SK", {"sk_SK.UTF-8"}, 0x041B, 0x041B, 0x0000},
    // No English (United States) in verlangsub.dll: its first resource.
    {"de_DE", {"de_DE.UTF-8"}, 0x0007, 0x0005, 0x0000},
    // No British English anywhere: English without a country where there is one, else the American.
    {"en_GB", {"en_GB.UTF-8"}, 0x0409, 0x0009, 0x0000},
    // The C locale, and no locale at all, are English (United States) to Wine.
    {"C", {"C"}, 0x0409, 0x0009, 0x0000},
    {"none", {}, 0x0409, 0x0009, 0x0000},
    // The user's language (LC_MESSAGES, here from LANG) is Polish, which no file has; then the
    // system's, from LC_CTYPE.
    {"pl_PL-ctype-sk_SK", {nullptr, nullptr, "sk_SK.UTF-8", "pl_PL.UTF-8"}, 0x041B, 0x041B, 0x0000},
    // LC_MESSAGES before LANG; the user's language with the neutral sublanguage before the system's.
    {"sk_SK-messages-cs_CZ", {nullptr, "cs_CZ.UTF-8", nullptr, "sk_SK.UTF-8"}, 0x0405, 0x0005, 0x0000},
    // LC_ALL before every other variable.
    {"all-de_DE", {"de_DE.UTF-8", "sk_SK.UTF-8", "sk_SK.UTF-8", "sk_SK.UTF-8"}, 0x0007, 0x0005, 0x0000},
};

TEST(VersionLanguages, TheLocaleDecidesWhichResourceIsRead) {
  if (!test::VersionFixturesBuilt()) GTEST_SKIP() << "the build made no version fixtures (mingw-w64 missing)";
  const char* requested = std::getenv("VORTA_TEST_LOCALE_ROW");
  bool requestedSeen = false;
  int checked = 0;
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    const test::LocaleForTest locale(row.locale);
    if (requested && std::string(requested) == row.name) {
      requestedSeen = true;
      EXPECT_TRUE(locale.InPlace()) << "the process was started in another locale than the row's";
    }
    if (!locale.InPlace()) continue;
    ++checked;
    const std::pair<const char16_t*, std::uint16_t> expected[] = {
        {u"verlangs.dll", row.languages}, {u"verlangsub.dll", row.sublanguages}, {u"verlangneu.dll", row.neutral}};
    for (const auto& [file, language] : expected) {
      SCOPED_TRACE(ToUtf8(file));
      const TFileVersionInfo r = FRGetFileVersion(test::VersionFixture(file));
      EXPECT_EQ(r.fviFixedInfo.dwFileVersionMS, 0x00010000u);
      EXPECT_EQ(r.fviFixedInfo.dwFileVersionLS, language);
      EXPECT_EQ(r.fviLang, FRGetLang(language));  // the translation table of the same resource
    }
  }
  if (requested) {
    EXPECT_TRUE(requestedSeen) << "no row is named " << requested;
  }
  if (checked == 0) {
    GTEST_SKIP() << "the process runs in none of the rows' locales (under Wine the ctest entries files.language.<row> "
                    "run each row)";
  }
}

}  // namespace
}  // namespace vorta::FileRoutines
