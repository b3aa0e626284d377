// vortactl week: reads a date by a pattern, as FmtDateStr does for the applications, and prints the
// Monday-to-Sunday week that holds it, so the date units can be tried from the shell.
#include "Commands.h"
#include "vorta/DateTime.h"
#include "vorta/DateTimeDefs.h"
#include "vorta/Exceptions.h"
#include "vorta/FmtDateStr.h"
#include "vorta/Text.h"

namespace vortactl {
namespace {

const vorta::DateTimeDefs::TDays kDayNames = {u"pondělí", u"úterý",  u"středa", u"čtvrtek",
                                              u"pátek",   u"sobota", u"neděle"};

std::u16string TwoDigits(int value) { return (value < 10 ? u"0" : u"") + vorta::IntToStr(value); }

std::u16string DateText(vorta::TDateTime value) {
  const vorta::TDateParts date = vorta::DecodeDate(value);
  return TwoDigits(date.Day) + u"." + TwoDigits(date.Month) + u"." + vorta::IntToStr(date.Year);
}

// A pattern names the order of day, month and year by the letters d, m and y: each must be there.
std::u16string CheckPattern(const std::u16string& value) {
  const std::u16string lower = vorta::LowerCase(value);
  for (char16_t letter : {u'd', u'm', u'y'}) {
    if (lower.find(letter) == std::u16string::npos) {
      return u"chybný vzor „" + value + u"“: vzor musí obsahovat písmena d, m a y (např. dd.mm.yyyy)";
    }
  }
  return {};
}

int Week(const std::u16string& text, const std::u16string& pattern) {
  vorta::TDateTime date{};
  try {
    date = vorta::FmtDateStr::FormatStrToDate(text, pattern);
  } catch (const vorta::EConvertError& e) {
    throw UsageError(u"chybné datum „" + text + u"“: " + e.Message());
  }
  const vorta::DateTimeDefs::TWeekDates week = vorta::DateTimeDefs::FindWeekDates(date);
  const std::size_t chosen = vorta::DateTimeDefs::DayInWeek(date);
  for (std::size_t i = 0; i < week.size(); ++i) {
    PrintLine((i == chosen ? u"* " : u"  ") + kDayNames[i] + std::u16string(8 - kDayNames[i].size(), u' ') +
              DateText(week[i]));
  }
  return kDone;
}

Runner DefineWeek(CLI::App& command) {
  const Arg date = AddArgument(command, "datum", "datum, např. 5.3.2024");
  const Arg pattern = AddArgument(command, "vzor", "vzor data, např. dd.mm.yyyy (jinak vzor uživatele)", Optional);
  pattern.Check(&CheckPattern);
  return [=] { return Week(date.Text(), pattern.Given() ? pattern.Text() : std::u16string()); };
}

const CommandRegistrar kWeek({"week", "týden (pondělí až neděle), do něhož datum padne", &DefineWeek});

}  // namespace
}  // namespace vortactl
