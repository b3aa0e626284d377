// Win32: the short date pattern and date separator of the user default locale, as the system
// reports them (GetLocaleInfoW). The pattern is passed on in the system's own letters; a call
// that answers nothing gives the Czech stand-in.
#include "platform/Locale.h"

#include <string>

#include "platform/win32/Wide.h"

namespace vorta::platform {
namespace {

std::u16string UserLocaleText(LCTYPE item) {
  const int length = ::GetLocaleInfoW(LOCALE_USER_DEFAULT, item, nullptr, 0);
  if (length <= 0) return {};
  std::wstring buffer(static_cast<std::size_t>(length), L'\0');
  if (::GetLocaleInfoW(LOCALE_USER_DEFAULT, item, buffer.data(), length) <= 0) return {};
  return U(buffer.c_str());
}

class Win32Locale final : public Locale {
 public:
  DateFormat UserDateFormat() override {
    DateFormat format{UserLocaleText(LOCALE_SSHORTDATE), u'.'};
    if (format.shortDatePattern.empty()) return CzechDateFormat();
    const std::u16string separator = UserLocaleText(LOCALE_SDATE);
    if (!separator.empty()) format.dateSeparator = separator[0];
    return format;
  }
};

}  // namespace

Locale& Locale::Default() {
  static Win32Locale locale;
  return locale;
}

}  // namespace vorta::platform
