// A clock whose sleeps take no time: each sleep moves its tick counter on by the time asked for, so a
// wait runs to its time limit at once. Every sleep is recorded. The local time is the system's.
//   vorta::test::StepClock clock;
//   vorta::platform::ScopedOverride<vorta::platform::Clock> use(clock);
#pragma once

#include <cstdint>
#include <numeric>
#include <vector>

#include "platform/System.h"

namespace vorta::test {

class StepClock final : public platform::Clock {
 public:
  explicit StepClock(std::uint32_t start = 0) : ticks_(start) {}
  std::uint32_t TickCount() override { return ticks_; }
  void Sleep(std::uint32_t milliseconds) override {
    sleeps.push_back(milliseconds);
    ticks_ += milliseconds;
  }
  platform::LocalTime Now() override { return platform::Clock::Default().Now(); }

  std::uint64_t Slept() const { return std::accumulate(sleeps.begin(), sleeps.end(), std::uint64_t{0}); }

  std::vector<std::uint32_t> sleeps;

 private:
  std::uint32_t ticks_;
};

}  // namespace vorta::test
