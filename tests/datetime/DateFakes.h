// Fakes for the date tests: a clock that stands on one day (the date reader takes the current year
// from it) and regional settings of the test's choosing.
#pragma once

#include <string>
#include <utility>

#include "platform/Locale.h"
#include "platform/System.h"

namespace vorta::testing {

class FixedClock final : public platform::Clock {
 public:
  FixedClock(int year, int month, int day) : now_{year, month, day, 12, 0, 0, 0} {}
  std::uint32_t TickCount() override { return 0; }
  void Sleep(std::uint32_t) override {}
  platform::LocalTime Now() override { return now_; }

 private:
  platform::LocalTime now_;
};

class FixedLocale final : public platform::Locale {
 public:
  FixedLocale(std::u16string pattern, char16_t separator) : format_{std::move(pattern), separator} {}
  platform::DateFormat UserDateFormat() override { return format_; }

 private:
  platform::DateFormat format_;
};

}  // namespace vorta::testing
