// Which language of a resource the Windows resource loader takes when the caller asks for none (as
// GetFileVersionInfoW asks for the version resource), and the user's and the system's languages that
// decide it, taken from POSIX locale names the way Wine takes them, so that the library's own reader on
// Linux and the system under Wine read the same resource of a file in the same locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vorta::platform {

// Windows language identifiers (LANGID): the primary language in the low 10 bits, the sublanguage above.
constexpr std::uint16_t kLanguageNeutral = 0x0000;
constexpr std::uint16_t kEnglishUnitedStates = 0x0409;

// The languages of the user and of the system; nullopt where the locale names no language we know.
struct LanguagePreference {
  std::optional<std::uint16_t> user;
  std::optional<std::uint16_t> system;
};

// The identifiers the loader tries, in its order, each once: neutral; the user's language, then its
// primary language with the neutral sublanguage; the same two for the system's language; English
// (United States). When none of them is there the loader takes the first entry of the directory.
std::vector<std::uint16_t> LanguageSearchOrder(const LanguagePreference& preference);

// The position of the entry the loader takes among a resource's language entries (their name words,
// in the directory's order; an entry named by a string has the high bit set and is taken only as the
// first), or nullopt when there is none.
std::optional<std::size_t> ChooseLanguage(std::span<const std::uint32_t> entries,
                                          const LanguagePreference& preference);

// The language of a locale name ("cs_CZ.UTF-8", "de_AT", "sk", "en_GB.UTF-8@euro"): language and
// territory as Windows identifies them, the code set ignored. C and POSIX, and no name at all, are
// English (United States), as Wine takes them. nullopt for a language or territory the table does not
// hold, and for a modifier other than @euro.
std::optional<std::uint16_t> LanguageOfLocale(std::string_view name);

// The locale variables of an environment; null for one that is not set.
struct LocaleVariables {
  const char* all = nullptr;       // LC_ALL
  const char* messages = nullptr;  // LC_MESSAGES
  const char* ctype = nullptr;     // LC_CTYPE
  const char* lang = nullptr;      // LANG
};

// The user's language from the locale of messages, the system's from the locale of character types,
// each named by LC_ALL, else its own variable, else LANG (an empty value counts as not set): the
// categories from which Wine takes its user and system locales.
LanguagePreference PreferenceOfLocales(const LocaleVariables& variables);

}  // namespace vorta::platform
