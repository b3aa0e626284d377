// The resource loader's choice of language and the languages of POSIX locale names. The order is the
// one Wine's loader follows for a resource asked for in the neutral language (FindResourceW, which
// GetFileVersionInfoW uses); checked under Wine 8 with files holding several version resources in
// several locales. Portable, so that the same tables are tested in every build.
#include "platform/ResourceLanguage.h"

#include <algorithm>
#include <string>

namespace vorta::platform {
namespace {

constexpr std::uint32_t kNamedEntry = 0x80000000u;
constexpr std::uint16_t kPrimaryLanguageMask = 0x03FF;

// Windows' identifiers of the locales the family and its neighbours use, and of the larger languages.
// An empty territory is the language named alone ("cs", "pt"): Windows takes its main locale. Wine knows
// many more; a locale missing here only leaves out its step of the order.
struct KnownLocale {
  std::string_view language;
  std::string_view territory;
  std::uint16_t id;
};
constexpr KnownLocale kLocales[] = {
    {"cs", "", 0x0405}, {"cs", "CZ", 0x0405},
    {"sk", "", 0x041B}, {"sk", "SK", 0x041B},
    {"en", "", 0x0409}, {"en", "US", 0x0409}, {"en", "GB", 0x0809}, {"en", "AU", 0x0C09},
    {"en", "CA", 0x1009}, {"en", "NZ", 0x1409}, {"en", "IE", 0x1809}, {"en", "ZA", 0x1C09},
    {"en", "IN", 0x4009}, {"en", "SG", 0x4809},
    {"de", "", 0x0407}, {"de", "DE", 0x0407}, {"de", "CH", 0x0807}, {"de", "AT", 0x0C07},
    {"de", "LU", 0x1007}, {"de", "LI", 0x1407},
    {"pl", "", 0x0415}, {"pl", "PL", 0x0415},
    {"hu", "", 0x040E}, {"hu", "HU", 0x040E},
    {"fr", "", 0x040C}, {"fr", "FR", 0x040C}, {"fr", "BE", 0x080C}, {"fr", "CA", 0x0C0C},
    {"fr", "CH", 0x100C}, {"fr", "LU", 0x140C},
    {"it", "", 0x0410}, {"it", "IT", 0x0410}, {"it", "CH", 0x0810},
    {"es", "", 0x0C0A}, {"es", "ES", 0x0C0A}, {"es", "MX", 0x080A},
    {"nl", "", 0x0413}, {"nl", "NL", 0x0413}, {"nl", "BE", 0x0813},
    {"pt", "", 0x0416}, {"pt", "BR", 0x0416}, {"pt", "PT", 0x0816},
    {"ru", "", 0x0419}, {"ru", "RU", 0x0419},
    {"uk", "", 0x0422}, {"uk", "UA", 0x0422},
    {"sl", "", 0x0424}, {"sl", "SI", 0x0424},
    {"hr", "", 0x041A}, {"hr", "HR", 0x041A},
    {"ro", "", 0x0418}, {"ro", "RO", 0x0418},
    {"bg", "", 0x0402}, {"bg", "BG", 0x0402},
    {"da", "", 0x0406}, {"da", "DK", 0x0406},
    {"sv", "", 0x041D}, {"sv", "SE", 0x041D}, {"sv", "FI", 0x081D},
    {"fi", "", 0x040B}, {"fi", "FI", 0x040B},
    {"nb", "", 0x0414}, {"nb", "NO", 0x0414},
    {"nn", "", 0x0814}, {"nn", "NO", 0x0814},
    {"el", "", 0x0408}, {"el", "GR", 0x0408},
    {"tr", "", 0x041F}, {"tr", "TR", 0x041F},
    {"lt", "", 0x0427}, {"lt", "LT", 0x0427},
    {"lv", "", 0x0426}, {"lv", "LV", 0x0426},
    {"et", "", 0x0425}, {"et", "EE", 0x0425},
    {"ja", "", 0x0411}, {"ja", "JP", 0x0411},
    {"ko", "", 0x0412}, {"ko", "KR", 0x0412},
    {"zh", "", 0x0804}, {"zh", "CN", 0x0804}, {"zh", "TW", 0x0404}, {"zh", "HK", 0x0C04},
    {"zh", "SG", 0x1004},
};

// Windows compares locale names without regard to case, and so does Wine with the names it builds.
bool SameAscii(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
    return fold(x) == fold(y);
  });
}

// The first of the variables that is set and not empty.
std::string_view FirstSet(std::initializer_list<const char*> values) {
  for (const char* value : values) {
    if (value && *value) return value;
  }
  return {};
}

}  // namespace

std::vector<std::uint16_t> LanguageSearchOrder(const LanguagePreference& preference) {
  std::vector<std::uint16_t> order;
  auto push = [&order](std::uint16_t id) {
    if (std::find(order.begin(), order.end(), id) == order.end()) order.push_back(id);
  };
  push(kLanguageNeutral);
  // Wine's loader tries the thread's locale before the user's; a new thread starts with the user's.
  for (const std::optional<std::uint16_t>& language : {preference.user, preference.system}) {
    if (!language) continue;
    push(*language);
    push(*language & kPrimaryLanguageMask);
  }
  push(kEnglishUnitedStates);
  return order;
}

std::optional<std::size_t> ChooseLanguage(std::span<const std::uint32_t> entries,
                                          const LanguagePreference& preference) {
  for (const std::uint16_t id : LanguageSearchOrder(preference)) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if ((entries[i] & kNamedEntry) == 0 && (entries[i] & 0xFFFF) == id) return i;
    }
  }
  if (entries.empty()) return std::nullopt;
  return 0;
}

std::optional<std::uint16_t> LanguageOfLocale(std::string_view name) {
  // language[_territory][.codeset][@modifier]
  const std::size_t at = name.find('@');
  if (at != std::string_view::npos) {
    if (!SameAscii(name.substr(at + 1), "euro")) return std::nullopt;  // @latin, @cyrillic: another script
    name = name.substr(0, at);
  }
  name = name.substr(0, name.find('.'));
  if (name.empty() || name == "C" || name == "POSIX") return kEnglishUnitedStates;
  const std::size_t underscore = name.find('_');
  const std::string_view language = name.substr(0, underscore);
  const std::string_view territory =
      underscore == std::string_view::npos ? std::string_view() : name.substr(underscore + 1);
  for (const KnownLocale& known : kLocales) {
    if (SameAscii(known.language, language) && SameAscii(known.territory, territory)) return known.id;
  }
  // A territory Windows has no locale for (cs_SK, en_DK): Wine then falls back on English (United
  // States) or on a custom locale that no resource carries. Leaving the step out comes closest to both.
  return std::nullopt;
}

LanguagePreference PreferenceOfLocales(const LocaleVariables& variables) {
  return {LanguageOfLocale(FirstSet({variables.all, variables.messages, variables.lang})),
          LanguageOfLocale(FirstSet({variables.all, variables.ctype, variables.lang}))};
}

}  // namespace vorta::platform
