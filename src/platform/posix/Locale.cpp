// POSIX: the date format (D_FMT) of the locale that the environment names for dates (LC_ALL, then
// LC_TIME, then LANG), opened with newlocale so that the process locale stays as it is. The C and
// POSIX locales are no one's regional settings: like a locale that is not installed, they give
// the Czech stand-in.
#include "platform/Locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string>

namespace vorta::platform {
namespace {

std::string LocaleNameForDates() {
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return {};
}

bool IsPortableLocale(const std::string& name) {
  return name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

class PosixLocale final : public Locale {
 public:
  DateFormat UserDateFormat() override {
    const std::string name = LocaleNameForDates();
    if (IsPortableLocale(name)) return CzechDateFormat();
    locale_t locale = ::newlocale(LC_TIME_MASK, name.c_str(), static_cast<locale_t>(nullptr));
    if (!locale) return CzechDateFormat();
    // The text belongs to the locale object: translate it before the object is freed.
    const char* format = ::nl_langinfo_l(D_FMT, locale);
    std::optional<DateFormat> result = format ? DateFormatFromStrftime(format) : std::nullopt;
    ::freelocale(locale);
    return result ? *result : CzechDateFormat();
  }
};

}  // namespace

Locale& Locale::Default() {
  static PosixLocale locale;
  return locale;
}

}  // namespace vorta::platform
