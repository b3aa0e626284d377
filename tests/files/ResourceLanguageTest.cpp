// The resource loader's order of languages and the languages of POSIX locale names, as tables. The
// expected identifiers are the ones Wine 8 gives the same names as its user and system locales.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/ResourceLanguage.h"

namespace vorta::platform {
namespace {

using Ids = std::vector<std::uint16_t>;
// Stands for a language that is not set.
constexpr std::optional<std::uint16_t> kNone = std::nullopt;

// The order is the neutral 0x0000, then the user's identifier and its language without a country,
// then the same for the system, then 0x0409. Each identifier is kept only at its first place:
// Czech for both gives one pair, and an American user gives 0x0000, 0x0409, 0x0009 with no second
// 0x0409.
TEST(ResourceLanguage, SearchOrder) {
  struct Case {
    const char* name;
    LanguagePreference preference;
    Ids order;
  };
  const Case cases[] = {
      {"Czech user and system", {0x0405, 0x0405}, {0x0000, 0x0405, 0x0005, 0x0409}},
      {"Polish user, Slovak system", {0x0415, 0x041B}, {0x0000, 0x0415, 0x0015, 0x041B, 0x001B, 0x0409}},
      {"British user: English without a country before the American", {0x0809, 0x0809},
       {0x0000, 0x0809, 0x0009, 0x0409}},
      {"American user: each identifier once", {0x0409, 0x0409}, {0x0000, 0x0409, 0x0009}},
      {"no user language", {kNone, 0x0407}, {0x0000, 0x0407, 0x0007, 0x0409}},
      {"no system language", {0x0C07, kNone}, {0x0000, 0x0C07, 0x0007, 0x0409}},
      {"no language at all", {kNone, kNone}, {0x0000, 0x0409}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LanguageSearchOrder(c.preference), c.order);
  }
}

// ChooseLanguage returns the index of the entry met first in that order, else index 0, and no
// index only for an empty list.
TEST(ResourceLanguage, ChoosingAnEntry) {
  struct Case {
    const char* name;
    std::vector<std::uint32_t> entries;
    LanguagePreference preference;
    std::optional<std::size_t> chosen;
  };
  const LanguagePreference czech{0x0405, 0x0405};
  // A named entry, with its top bit set, never matches a language yet can still be the first-entry
  // fallback. A numbered entry is compared by its low 16 bits only, so 0x00010405 matches Czech.
  // 0x0009 wins nothing for Czech, whose order holds 0x0409 but not 0x0009.
  const Case cases[] = {
      {"the user's language", {0x0007, 0x0405, 0x0409}, czech, 1},
      {"the neutral language before the user's", {0x0000, 0x0405}, czech, 0},
      {"the neutral sublanguage", {0x0005, 0x0409}, czech, 0},
      {"the user's language before its neutral sublanguage", {0x0005, 0x0405}, czech, 1},
      {"English (United States) when nothing else", {0x0007, 0x0409, 0x041B}, czech, 1},
      {"no other country of the same language", {0x0407, 0x0409}, {0x0C07, 0x0C07}, 1},
      {"the system's language after the user's", {0x0407, 0x0409, 0x041B}, {0x0415, 0x041B}, 2},
      {"the user's neutral sublanguage before the system's language", {0x0005, 0x041B}, {0x0405, 0x041B}, 0},
      {"English without a country only by the user's or the system's language", {0x0005, 0x0009}, czech, 0},
      {"else the first entry", {0x0407, 0x041B}, czech, 0},
      {"the first entry also when named", {0x80000010, 0x0407}, czech, 0},
      {"a named entry never matches by its low word", {0x80000405, 0x0405}, czech, 1},
      {"only the low word of an identifier counts", {0x0007, 0x00010405}, czech, 1},
      {"no entries", {}, czech, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChooseLanguage(c.entries, c.preference), c.chosen);
  }
}

TEST(ResourceLanguage, LanguagesOfLocaleNames) {
  struct Case {
    const char* name;
    std::optional<std::uint16_t> language;
  };
  // For listed names, letter case, the encoding after the dot and an @euro modifier make no
  // difference, and a bare language takes one country, as cs gives 0x0405 and en gives 0x0409. C,
  // POSIX and the empty name give 0x0409; unlisted names give no language.
  const Case cases[] = {
      {"cs_CZ.UTF-8", 0x0405}, {"cs_CZ", 0x0405}, {"cs", 0x0405}, {"CS_cz", 0x0405},
      {"cs_CZ.ISO-8859-2", 0x0405}, {"cs_CZ.UTF-8@euro", 0x0405},
      {"sk_SK.UTF-8", 0x041B}, {"sk", 0x041B},
      {"en_US.UTF-8", 0x0409}, {"en_GB.UTF-8", 0x0809}, {"en_IE", 0x1809}, {"en", 0x0409},
      {"de_DE.UTF-8", 0x0407}, {"de_AT.UTF-8", 0x0C07}, {"de_CH", 0x0807}, {"de_DE@euro", 0x0407},
      {"pl_PL.UTF-8", 0x0415}, {"hu_HU", 0x040E}, {"fr_BE", 0x080C}, {"es_ES", 0x0C0A}, {"pt", 0x0416},
      {"pt_PT", 0x0816}, {"sv_FI", 0x081D}, {"nn_NO", 0x0814}, {"zh_TW", 0x0404}, {"zh", 0x0804},
      // No language: English (United States), as Wine takes them.
      {"C", 0x0409}, {"POSIX", 0x0409}, {"C.UTF-8", 0x0409}, {"", 0x0409},
      // Names outside the table: their step is left out.
      {"cs_SK", kNone}, {"en_DK.UTF-8", kNone}, {"xx_YY", kNone}, {"sr_RS@latin", kNone}, {"csb_PL", kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LanguageOfLocale(c.name), c.language);
  }
}

TEST(ResourceLanguage, UserAndSystemFromTheLocaleVariables) {
  struct Case {
    const char* name;
    LocaleVariables variables;  // LC_ALL, LC_MESSAGES, LC_CTYPE, LANG
    std::optional<std::uint16_t> user, system;
  };
  // The user's language comes from LC_ALL, else LC_MESSAGES, else LANG; the system's comes from
  // LC_ALL, else LC_CTYPE, else LANG. Empty strings are skipped as unset, nothing set gives 0x0409
  // for both, and in the last case the three unnamed variables default to null.
  const Case cases[] = {
      {"LANG alone", {nullptr, nullptr, nullptr, "cs_CZ.UTF-8"}, 0x0405, 0x0405},
      {"LC_MESSAGES for the user", {nullptr, "sk_SK.UTF-8", nullptr, "de_DE.UTF-8"}, 0x041B, 0x0407},
      {"LC_CTYPE for the system", {nullptr, nullptr, "sk_SK.UTF-8", "de_DE.UTF-8"}, 0x0407, 0x041B},
      {"LC_ALL before all", {"pl_PL.UTF-8", "sk_SK.UTF-8", "sk_SK.UTF-8", "de_DE.UTF-8"}, 0x0415, 0x0415},
      {"empty values count as not set", {"", "", "sk_SK.UTF-8", "de_DE.UTF-8"}, 0x0407, 0x041B},
      {"nothing set", {}, 0x0409, 0x0409},
      {"a language outside the table", {"xx_YY.UTF-8"}, kNone, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LanguagePreference preference = PreferenceOfLocales(c.variables);
    EXPECT_EQ(preference.user, c.user);
    EXPECT_EQ(preference.system, c.system);
  }
}

}  // namespace
}  // namespace vorta::platform
