// DBServices against the real service control manager (Wine's under test): a service of the test
// service program is installed under a name of the test's own, started, stopped, queried and changed,
// and removed afterwards. The clock is replaced only where a wait must run out.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "platform/Services.h"
#include "platform/win32/ServiceEnumeration.h"
#include "support/ScriptedUserInterface.h"
#include "support/StepClock.h"
#include "support/win32/ServerFixtures.h"
#include "vorta/DBServices.h"
#include "vorta/Text.h"

namespace vorta {
namespace {

using namespace DBServices;
using platform::ScreenCursor;
using test::TestService;

class DBServicesWindows : public ::testing::Test {
 protected:
  void SetUp() override { ui_.applicationTitle = u"Test služeb"; }
  test::ScriptedUserInterface ui_;
  platform::ScopedOverride<platform::UserInterface> useUi_{ui_};
};

const std::vector<ScreenCursor> kHourglassThenDefault = {ScreenCursor::Hourglass, ScreenCursor::Default};

TEST_F(DBServicesWindows, StartsAndStopsTheServiceAndLeavesAServiceInItsStateAlone) {
  TestService service{TestService::Options()};
  ASSERT_TRUE(service.Installed());
  EXPECT_EQ(GetServiceStatus(service.Name()), ssStopped);

  // Stopping a stopped service answers at once, without the hourglass.
  EXPECT_EQ(DoStopService(service.Name()), ssStopped);
  EXPECT_TRUE(ui_.Cursors().empty());

  EXPECT_EQ(DoStartService(service.Name()), ssRunning);
  EXPECT_EQ(service.State(), static_cast<DWORD>(SERVICE_RUNNING));
  EXPECT_EQ(ui_.Cursors(), kHourglassThenDefault);
  EXPECT_EQ(GetServiceStatus(service.Name()), ssRunning);

  // Starting a running service answers at once, without touching the cursor.
  EXPECT_EQ(DoStartService(service.Name()), ssRunning);
  EXPECT_EQ(ui_.Cursors(), kHourglassThenDefault);

  EXPECT_EQ(DoStopService(service.Name()), ssStopped);
  EXPECT_EQ(service.State(), static_cast<DWORD>(SERVICE_STOPPED));
  EXPECT_EQ(ui_.Cursors().size(), 4u);
}

// A service that stays pending past the ten polls answers the pending state; the clock here takes no
// time, so the test does not wait the ten seconds.
TEST_F(DBServicesWindows, AServiceStillPendingAfterTenPollsAnswersThePendingState) {
  {
    TestService slowStart(TestService::Options().Suffix(u"_start").Arguments(u"--start-delay 60000"));
    ASSERT_TRUE(slowStart.Installed());
    test::StepClock clock;
    platform::ScopedOverride<platform::Clock> useClock(clock);
    EXPECT_EQ(DoStartService(slowStart.Name()), ssStartPending);
    EXPECT_EQ(clock.sleeps, std::vector<std::uint32_t>(10, 1000));
    EXPECT_EQ(ui_.Cursors(), kHourglassThenDefault);
  }
  {
    TestService slowStop(TestService::Options().Suffix(u"_stop").Arguments(u"--stop-delay 60000"));
    ASSERT_TRUE(slowStop.StartAndWait());
    test::StepClock clock;
    platform::ScopedOverride<platform::Clock> useClock(clock);
    EXPECT_EQ(DoStopService(slowStop.Name()), ssStopPending);
    EXPECT_EQ(clock.sleeps, std::vector<std::uint32_t>(10, 1000));
  }
}

TEST_F(DBServicesWindows, ARefusedRequestAnswersError) {
  {
    // The manager refuses to start a disabled service.
    TestService disabled(TestService::Options().Suffix(u"_disabled").StartType(SERVICE_DISABLED));
    ASSERT_EQ(GetServiceStatus(disabled.Name()), ssStopped);
    test::StepClock clock;
    platform::ScopedOverride<platform::Clock> useClock(clock);
    EXPECT_EQ(DoStartService(disabled.Name()), ssError);
    EXPECT_TRUE(clock.sleeps.empty());  // nothing to wait for
    EXPECT_EQ(disabled.State(), static_cast<DWORD>(SERVICE_STOPPED));
  }
  {
    // A running service that accepts no stop control.
    TestService unstoppable(TestService::Options().Suffix(u"_nostop").Arguments(u"--no-stop"));
    ASSERT_TRUE(unstoppable.StartAndWait());
    test::StepClock clock;
    platform::ScopedOverride<platform::Clock> useClock(clock);
    EXPECT_EQ(DoStopService(unstoppable.Name()), ssError);
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(unstoppable.State(), static_cast<DWORD>(SERVICE_RUNNING));
  }
}

TEST_F(DBServicesWindows, ABlankNameCannotBeStarted) {
  for (const std::u16string name : {u"", u" ", u"   ", u"\t \t"}) {
    SCOPED_TRACE(ToUtf8(name));
    try {
      DoStartService(name);
      ADD_FAILURE() << "no exception";
    } catch (const EServiceNotFound& e) {
      EXPECT_EQ(e.Message(), u"Nelze spustit neindetifikovatelnou službu.");
    }
  }
  EXPECT_TRUE(ui_.Cursors().empty());
}

// Names no service has (unknown, too long for the manager, with Czech letters, with characters a
// service name cannot hold): the state cannot be read, nothing is started or stopped, nothing is found.
TEST_F(DBServicesWindows, NamesOfNoServiceAnswerUnknownAndFindNothing) {
  test::StepClock clock;
  platform::ScopedOverride<platform::Clock> useClock(clock);
  const std::u16string names[] = {u"VortaTest_NoSuchService", std::u16string(300, u'V'),
                                  u"VortaTest_Žluťoučký kůň úpěl", u"VortaTest\\lomítko/a", u" VortaTest_mezera "};
  for (const std::u16string& name : names) {
    SCOPED_TRACE(ToUtf8(name));
    EXPECT_EQ(GetServiceStatus(name), ssUnknown);
    EXPECT_EQ(DoStartService(name), ssUnknown);
    EXPECT_EQ(DoStopService(name), ssUnknown);
    std::u16string display = u"zbytek";
    bool enabled = true, autoStart = true;
    EXPECT_FALSE(DoQueryServiceConfig(name, display, enabled, autoStart));
    EXPECT_EQ(display, u"");
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(autoStart);
    EXPECT_FALSE(DoChangeServiceConfig(name, true, true));
    EXPECT_EQ(FindService(u"", SvcTypeWin32, SvcStateAll, name), u"");
  }
  EXPECT_TRUE(clock.sleeps.empty());
  for (const ScreenCursor cursor : ui_.Cursors()) EXPECT_EQ(cursor, ScreenCursor::Default);  // no hourglass left
}

TEST_F(DBServicesWindows, ReadsAndChangesTheStartType) {
  const std::u16string display = u"Vorta test – služba Žluťoučký kůň";
  TestService service(TestService::Options().DisplayName(display));
  ASSERT_TRUE(service.Installed());
  std::u16string shown;
  bool enabled = false, autoStart = true;
  EXPECT_TRUE(DoQueryServiceConfig(service.Name(), shown, enabled, autoStart));
  EXPECT_EQ(shown, display);
  EXPECT_TRUE(enabled);
  EXPECT_FALSE(autoStart);

  struct Case {
    bool enabled, autoStart;
    DWORD startType;
  };
  // Enabled false disables the service whatever AutoStart says.
  const Case cases[] = {{true, true, SERVICE_AUTO_START},
                        {true, false, SERVICE_DEMAND_START},
                        {false, true, SERVICE_DISABLED},
                        {true, true, SERVICE_AUTO_START},
                        {false, false, SERVICE_DISABLED}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.enabled << c.autoStart);
    ASSERT_TRUE(DoChangeServiceConfig(service.Name(), c.enabled, c.autoStart));
    std::u16string written;
    const QUERY_SERVICE_CONFIGW config = service.Config(written);
    EXPECT_EQ(config.dwStartType, c.startType);
    EXPECT_EQ(config.dwServiceType, static_cast<DWORD>(SERVICE_WIN32_OWN_PROCESS));
    EXPECT_EQ(config.dwErrorControl, static_cast<DWORD>(SERVICE_ERROR_NORMAL));
    EXPECT_EQ(written, display);
    EXPECT_TRUE(DoQueryServiceConfig(service.Name(), shown, enabled, autoStart));
    EXPECT_EQ(enabled, c.startType != SERVICE_DISABLED);
    EXPECT_EQ(autoStart, c.startType == SERVICE_AUTO_START);
    EXPECT_EQ(shown, display);
  }
  EXPECT_EQ(ui_.Cursors().back(), ScreenCursor::Default);
}

// The services as one call with a buffer large enough lists them.
std::vector<std::u16string> AllServiceNames(DWORD stateMask) {
  std::vector<std::u16string> names;
  SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ENUMERATE_SERVICE);
  std::vector<std::uintptr_t> buffer(1 << 18);
  DWORD needed = 0, returned = 0, resume = 0;
  if (::EnumServicesStatusW(manager, SERVICE_WIN32, stateMask, reinterpret_cast<ENUM_SERVICE_STATUSW*>(buffer.data()),
                            static_cast<DWORD>(buffer.size() * sizeof(std::uintptr_t)), &needed, &returned, &resume)) {
    const auto* entries = reinterpret_cast<const ENUM_SERVICE_STATUSW*>(buffer.data());
    for (DWORD i = 0; i < returned; ++i) names.push_back(reinterpret_cast<const char16_t*>(entries[i].lpServiceName));
  }
  ::CloseServiceHandle(manager);
  return names;
}

TEST_F(DBServicesWindows, FindServiceMatchesAnyPartInAnyLetterCase) {
  TestService service(TestService::Options().Suffix(u"_FirebirdGuardianDefaultInstance_Žluťoučký"));
  ASSERT_TRUE(service.Installed());
  const std::u16string parts[] = {u"firebirdguardian", u"FIREBIRDGUARDIANDEFAULTINSTANCE", u"guardiandefault",
                                  u"žluťoučký", u"ŽLUŤOUČKÝ", LowerCase(service.Name())};
  for (const std::u16string& part : parts) {
    SCOPED_TRACE(ToUtf8(part));
    EXPECT_EQ(FindService(u"", SvcTypeWin32, SvcStateAll, part), service.Name());
    // Only services in the states of the mask: a stopped service is not active.
    EXPECT_EQ(FindService(u"", SvcTypeWin32, SvcStateActive, part), u"");
  }
  ASSERT_TRUE(service.StartAndWait());
  EXPECT_EQ(FindService(u"", SvcTypeWin32, SvcStateActive, u"firebirdguardian"), service.Name());
  EXPECT_EQ(FindService(u"", SvcTypeWin32, SvcStateAll, u"žluťoučký kůň"), u"");
}

TEST_F(DBServicesWindows, FindServiceAnswersTheFirstMatchInTheManagersOrder) {
  TestService first(TestService::Options().Suffix(u"_A_společná"));
  TestService second(TestService::Options().Suffix(u"_B_společná"));
  ASSERT_TRUE(first.Installed() && second.Installed());
  const std::vector<std::u16string> all = AllServiceNames(SERVICE_STATE_ALL);
  std::u16string expected;
  for (const std::u16string& name : all) {
    if (name == first.Name() || name == second.Name()) {
      expected = name;
      break;
    }
  }
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(FindService(u"", SvcTypeWin32, SvcStateAll, u"SPOLEČNÁ"), expected);
}

// Listing in parts (the system hands out what fits and, on Windows, says where to go on; Wine starts
// again from the first service every time) gives every service once, in the manager's order, whatever
// the size of the part.
TEST_F(DBServicesWindows, EveryServiceIsListedWhateverFitsOneBuffer) {
  TestService extra(TestService::Options().Suffix(std::u16string(100, u'x')));
  ASSERT_TRUE(extra.Installed());
  const std::vector<std::u16string> expected = AllServiceNames(SERVICE_STATE_ALL);
  ASSERT_GT(expected.size(), 10u);
  SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ENUMERATE_SERVICE);
  ASSERT_NE(manager, nullptr);
  for (const std::size_t bytes : {std::size_t{16}, std::size_t{300}, std::size_t{1000}, std::size_t{4000},
                                  platform::ServiceEnumerationBuffer}) {
    SCOPED_TRACE(bytes);
    std::vector<platform::ServiceEntry> listed;
    EXPECT_TRUE(platform::EnumerateServicesInParts(manager, SERVICE_WIN32, SERVICE_STATE_ALL, bytes, listed));
    std::vector<std::u16string> names;
    for (const platform::ServiceEntry& entry : listed) names.push_back(entry.name);
    EXPECT_EQ(names, expected);
  }
  ::CloseServiceHandle(manager);
  // The service listed last is found as any other.
  EXPECT_EQ(FindService(u"", SvcTypeWin32, SvcStateAll, expected.back()), expected.back());
}

TEST_F(DBServicesWindows, GetWinSysDirIsTheSystemFolder) {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(GetWinSysDir(), std::u16string(reinterpret_cast<const char16_t*>(folder), length));
  EXPECT_NE(GetWinSysDir().back(), u'\\');
}

}  // namespace
}  // namespace vorta
