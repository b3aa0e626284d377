// vortactl week: reads a date by a pattern, as FmtDateStr does for the applications, and prints the
// Monday-to-Sunday week that holds it, so the date units can be tried from the shell.
#include <cstdio>

#include "Commands.h"
#include "vorta/DateTime.h"
#include "vorta/DateTimeDefs.h"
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

int Week(const Args& args) {
  if (args.empty() || args.size() > 2) {
    std::fputs("Použití: vortactl week <datum> [vzor, např. dd.mm.yyyy]\n", stderr);
    return 2;
  }
  const std::u16string pattern = args.size() == 2 ? args[1] : std::u16string();
  const vorta::TDateTime date = vorta::FmtDateStr::FormatStrToDate(args[0], pattern);
  const vorta::DateTimeDefs::TWeekDates week = vorta::DateTimeDefs::FindWeekDates(date);
  const std::size_t chosen = vorta::DateTimeDefs::DayInWeek(date);
  for (std::size_t i = 0; i < week.size(); ++i) {
    PrintLine((i == chosen ? u"* " : u"  ") + kDayNames[i] + std::u16string(8 - kDayNames[i].size(), u' ') +
              DateText(week[i]));
  }
  return 0;
}

const CommandRegistrar kWeek({"week", "<datum> [vzor]: týden (pondělí až neděle), do něhož datum padne", &Week});

}  // namespace
}  // namespace vortactl
