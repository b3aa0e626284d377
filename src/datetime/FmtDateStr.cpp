// Reading dates by a pattern the caller names. The settings are built afresh for every reading;
// FormatStrToDate gives a text that its pattern cannot read a second chance with "dd.mm.yyyy",
// the pattern the applications' users type most.
#include "vorta/FmtDateStr.h"

#include "datetime/PatternSettings.h"
#include "datetime/Units.h"
#include "vorta/Exceptions.h"

namespace vorta::FmtDateStr {

datetime::TFormatSettings SettingsForPattern(std::u16string_view pattern) {
  datetime::TFormatSettings settings = datetime::UserDefaultFormatSettings();
  if (!pattern.empty()) settings.ShortDateFormat = pattern;

  constexpr std::u16string_view kFieldLetters = u"dmy DMY";
  std::u16string kept;
  char16_t separator = 0;
  for (char16_t c : settings.ShortDateFormat) {
    if (c == u' ') continue;
    kept += c;
    if (!separator && kFieldLetters.find(c) == std::u16string_view::npos) separator = c;
  }
  settings.ShortDateFormat = kept;
  settings.DateSeparator = separator ? separator : u' ';
  return settings;
}

TDateTime FormatStrToDate(const std::u16string& text, const std::u16string& pattern) {
  try {
    return datetime::StrToDate(text, SettingsForPattern(pattern));
  } catch (const std::exception&) {
    // Only the second reading's error is the caller's business.
  }
  return datetime::StrToDate(text, SettingsForPattern(u"dd.mm.yyyy"));
}

TDateTime FormatStrToDateDef(const std::u16string& text, TDateTime defaultValue, const std::u16string& pattern) {
  return datetime::StrToDateDef(text, defaultValue, SettingsForPattern(pattern));
}

frame::UnitLifetime& Lifetime() {
  static frame::UnitLifetime lifetime(nullptr, nullptr);
  return lifetime;
}

void initialization() { Lifetime().Start(); }
void Finalization() { Lifetime().Stop(); }

}  // namespace vorta::FmtDateStr
