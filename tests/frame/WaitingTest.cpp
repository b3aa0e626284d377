// The library's polls: how often they sleep and ask, and that the time limit holds across the wrap of
// the tick counter.
#include "frame/Waiting.h"

#include <gtest/gtest.h>

#include "support/ScriptedUserInterface.h"
#include "support/StepClock.h"
#include "vorta/Exceptions.h"

namespace vorta {
namespace {

TEST(Waiting, PollUntilElapsedSleepsUntilTheLimitAlsoAcrossTheWrap) {
  for (const std::uint32_t start : {0u, 0xFFFFFF00u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(start);
    test::StepClock clock(start);
    platform::ScopedOverride<platform::Clock> use(clock);
    int asked = 0;
    EXPECT_FALSE(frame::PollUntilElapsed(frame::TickCount(), 100, 10000, [&] { return ++asked, false; }));
    EXPECT_EQ(clock.Slept(), 10000u);
    EXPECT_EQ(clock.sleeps, std::vector<std::uint32_t>(100, 100));
    EXPECT_EQ(asked, 101);  // once before the first sleep, once after each
  }
}

TEST(Waiting, PollsStopAtTheFirstYes) {
  test::StepClock clock;
  platform::ScopedOverride<platform::Clock> use(clock);
  int asked = 0;
  EXPECT_TRUE(frame::PollUntilElapsed(0, 100, 10000, [&] { return ++asked == 3; }));
  EXPECT_EQ(clock.Slept(), 200u);

  asked = 0;
  EXPECT_TRUE(frame::PollTimes(10, 1000, [&] { return ++asked == 4; }));
  EXPECT_EQ(clock.Slept(), 200u + 4000u);

  asked = 0;
  EXPECT_FALSE(frame::PollTimes(10, 1000, [&] { return ++asked, false; }));
  EXPECT_EQ(asked, 10);

  const std::uint64_t before = clock.Slept();
  frame::SleepWhile(15, 100, [] { return false; });
  EXPECT_EQ(clock.Slept(), before);  // nothing to wait for: no sleep at all
  asked = 0;
  frame::SleepWhile(15, 100, [&] { return ++asked, true; });
  EXPECT_EQ(clock.Slept(), before + 1500u);
}

TEST(Waiting, TheHourglassHoldsUntilTheGuardGoesAlsoOnAnException) {
  test::ScriptedUserInterface ui;
  platform::ScopedOverride<platform::UserInterface> use(ui);
  try {
    const frame::HourglassCursor hourglass;
    EXPECT_EQ(ui.Cursors(), std::vector<platform::ScreenCursor>{platform::ScreenCursor::Hourglass});
    throw Exception(u"chyba");
  } catch (const Exception&) {
  }
  EXPECT_EQ(ui.Cursors(),
            (std::vector<platform::ScreenCursor>{platform::ScreenCursor::Hourglass, platform::ScreenCursor::Default}));
}

}  // namespace
}  // namespace vorta
