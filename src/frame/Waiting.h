// How the library waits for a server or a service: synchronous polls on the caller's thread, every
// sleep and every reading of the tick counter through the platform clock (so a test with a clock of
// its own runs a time-out without waiting), and the hourglass while a long operation runs.
#pragma once

#include <cstdint>

#include "platform/System.h"
#include "platform/UserInterface.h"

namespace vorta::frame {

// The hourglass for the guard's lifetime; the default cursor again on every way out.
class HourglassCursor {
 public:
  HourglassCursor() { platform::Use<platform::UserInterface>().SetCursor(platform::ScreenCursor::Hourglass); }
  ~HourglassCursor() { platform::Use<platform::UserInterface>().SetCursor(platform::ScreenCursor::Default); }
  HourglassCursor(const HourglassCursor&) = delete;
  HourglassCursor& operator=(const HourglassCursor&) = delete;
};

inline std::uint32_t TickCount() { return platform::Use<platform::Clock>().TickCount(); }

// Asks, and sleeps a step while the answer is no, until `limit` milliseconds have passed since `start`
// (a reading of TickCount taken when the request was sent; the counter may wrap). Answers the last answer.
template <class Done>
bool PollUntilElapsed(std::uint32_t start, std::uint32_t step, std::uint32_t limit, Done done) {
  platform::Clock& clock = platform::Use<platform::Clock>();
  for (;;) {
    if (done()) return true;
    if (static_cast<std::uint32_t>(clock.TickCount() - start) >= limit) return false;
    clock.Sleep(step);
  }
}

// Sleeps a step, then asks, at most `count` times; stops early at a yes. Answers the last answer.
template <class Done>
bool PollTimes(int count, std::uint32_t step, Done done) {
  platform::Clock& clock = platform::Use<platform::Clock>();
  for (int i = 0; i < count; ++i) {
    clock.Sleep(step);
    if (done()) return true;
  }
  return false;
}

// While the answer is yes, sleeps a step and asks again, at most `count` sleeps.
template <class Busy>
void SleepWhile(int count, std::uint32_t step, Busy busy) {
  platform::Clock& clock = platform::Use<platform::Clock>();
  for (int i = 0; i < count && busy(); ++i) clock.Sleep(step);
}

}  // namespace vorta::frame
