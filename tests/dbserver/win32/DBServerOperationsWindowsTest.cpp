// DBServerOperations with real windows, services and registry under Wine: a fake Firebird installation
// (the window program copied under the server's names into a "bin" folder of a folder with blanks and
// Czech letters, its root written where the server's installer writes it), real services whose names
// hold the server's service names, and server windows of the window program.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/System.h"
#include "support/ScriptedUserInterface.h"
#include "support/StepClock.h"
#include "support/TempDir.h"
#include "support/win32/ServerFixtures.h"
#include "vorta/DBServerOperations.h"
#include "vorta/DBServices.h"
#include "vorta/FB_Consts.h"
#include "vorta/Text.h"

namespace vorta {
namespace {

using namespace DBServerOperations;
using test::TestService;
using test::WindowProgram;

constexpr char16_t kServerClass[] = u"FB_Server";
constexpr char16_t kGuardClass[] = u"FB_Guard";

// The names of the services that run now.
std::set<std::u16string> RunningServices() {
  std::set<std::u16string> names;
  SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ENUMERATE_SERVICE);
  std::vector<std::uintptr_t> buffer(1 << 18);
  DWORD needed = 0, returned = 0, resume = 0;
  if (::EnumServicesStatusW(manager, SERVICE_WIN32, SERVICE_ACTIVE, reinterpret_cast<ENUM_SERVICE_STATUSW*>(buffer.data()),
                            static_cast<DWORD>(buffer.size() * sizeof(std::uintptr_t)), &needed, &returned, &resume)) {
    const auto* entries = reinterpret_cast<const ENUM_SERVICE_STATUSW*>(buffer.data());
    for (DWORD i = 0; i < returned; ++i) names.insert(reinterpret_cast<const char16_t*>(entries[i].lpServiceName));
  }
  ::CloseServiceHandle(manager);
  return names;
}

class ServerOperationsWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ui_.applicationTitle = u"Kalos – test";
    ui_.mainWindow = 0;
    FB_Consts::SetServerType(FB_Consts::stFirebird20);
    root_ = dir_.Path() / u"Firebird 2 ěščř";
    bin_ = root_ / u"bin";
    std::filesystem::create_directories(bin_);
  }
  void TearDown() override {
    FB_Consts::SetServerType(FB_Consts::stNone);
    test::EndProgramsWithWindowOf(kServerClass);
    test::EndProgramsWithWindowOf(kGuardClass);
  }

  // The server's executable (and the guardian's) in "bin", and the root in the registry.
  void CopyPrograms(bool guardian) {
    std::filesystem::copy_file(std::filesystem::path(test::WindowProgramPath()), bin_ / u"fbserver.exe");
    if (guardian) std::filesystem::copy_file(std::filesystem::path(test::WindowProgramPath()), bin_ / u"fbguard.exe");
  }
  void Install(bool guardian) {
    CopyPrograms(guardian);
    rootValue_.SetString(root_.u16string());
  }

  // How the program of the name was launched: its "args=" and "cwd=" lines; empty when it never ran.
  std::string Log(const std::u16string& program) const {
    std::ifstream in(bin_ / (program + u".log"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string LaunchedWithA() const { return "args=-a\ncwd=" + ToUtf8(bin_.u16string()) + "\n"; }

  test::TempDir dir_;
  std::filesystem::path root_, bin_;
  test::MachineRegistryValue rootValue_{u"SOFTWARE\\Firebird Project\\Firebird Server\\Instances", u"DefaultInstance"};
  test::ScriptedUserInterface ui_;
  platform::ScopedOverride<platform::UserInterface> useUi_{ui_};
};

TEST_F(ServerOperationsWindows, TheRootFolderComesFromTheRegistryAsText) {
  rootValue_.SetString(u"C:\\Program Files\\Firebird ěšč");
  EXPECT_EQ(GetServerRootDir(), u"C:\\Program Files\\Firebird ěšč");
  FB_Consts::SetServerType(FB_Consts::stNone);  // no kind, no key to read
  EXPECT_EQ(GetServerRootDir(), u"");
  FB_Consts::SetServerType(FB_Consts::stInterbase);  // another kind, another key
  EXPECT_EQ(GetServerRootDir(), u"");
  FB_Consts::SetServerType(FB_Consts::stFirebird30);
  EXPECT_EQ(GetServerRootDir(), u"C:\\Program Files\\Firebird ěšč");

  rootValue_.SetNumber(7);
  EXPECT_EQ(GetServerRootDir(), u"");
  rootValue_.RemoveValue();
  EXPECT_EQ(GetServerRootDir(), u"");
  if (!rootValue_.RemoveKey()) GTEST_SKIP() << "this machine has Firebird installed";
  EXPECT_EQ(GetServerRootDir(), u"");
}

// Started as a program: the guardian's executable when it is installed and wanted, else the server's,
// from "bin" with "-a" and "bin" as the working folder. The clock takes no time here: a guardian alone
// shows no server window, so the wait for one runs out (10 s in steps of 100 ms).
TEST_F(ServerOperationsWindows, AsAProgramLaunchesTheGuardianOrTheServerFromBinWithA) {
  struct Case {
    const char* name;
    bool guardianInstalled, withGuardian, asService;
    const char16_t* launched;
    const char16_t* windowClass;
  };
  const Case cases[] = {
      {"guardian wanted and installed", true, true, false, u"fbguard.exe", kGuardClass},
      {"guardian wanted, not installed", false, true, false, u"fbserver.exe", kServerClass},
      {"guardian installed, not wanted", true, false, false, u"fbserver.exe", kServerClass},
      {"as a service, but no service installed", true, true, true, u"fbguard.exe", kGuardClass},
      {"as a service without the guardian, no service", true, false, true, u"fbserver.exe", kServerClass},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(bin_);
    std::filesystem::create_directories(bin_);
    Install(c.guardianInstalled);
    test::StepClock clock;
    platform::ScopedOverride<platform::Clock> useClock(clock);
    StartDBServer(c.asService, c.withGuardian);
    ASSERT_TRUE(test::WaitForWindow(c.windowClass));
    EXPECT_EQ(Log(c.launched), LaunchedWithA());
    const std::u16string other = std::u16string(c.launched) == u"fbguard.exe" ? u"fbserver.exe" : u"fbguard.exe";
    EXPECT_EQ(Log(other), "");
    EXPECT_TRUE(ui_.Calls().empty()) << ui_.Transcript();
    for (const std::uint32_t step : clock.sleeps) EXPECT_EQ(step, 100u);
    EXPECT_LE(clock.Slept(), 10000u);
    if (std::u16string(c.windowClass) == kGuardClass) {
      EXPECT_EQ(clock.Slept(), 10000u);  // no server window came
    }
    test::EndProgramsWithWindowOf(kServerClass);
    test::EndProgramsWithWindowOf(kGuardClass);
  }
}

// With the real clock the start returns as soon as the server's window is there.
TEST_F(ServerOperationsWindows, TheStartWaitsForTheServerWindow) {
  Install(false);
  StartDBServer(false, false);
  EXPECT_NE(test::FindTopWindow(kServerClass), nullptr);
  EXPECT_TRUE(IsServerRunningExt());
  EXPECT_FALSE(IsGuardRunningExt());
}

TEST_F(ServerOperationsWindows, NoInstallationStartsNothing) {
  test::StepClock clock;
  platform::ScopedOverride<platform::Clock> useClock(clock);
  // The root recorded, but no executable in "bin".
  rootValue_.SetString(root_.u16string());
  StartDBServer(false, true);
  // No root recorded at all, though the programs are there.
  if (!rootValue_.RemoveKey()) GTEST_SKIP() << "this machine has Firebird installed";
  CopyPrograms(true);
  StartDBServer(false, true);
  StartDBServer(true, false);
  EXPECT_EQ(Log(u"fbserver.exe"), "");
  EXPECT_EQ(Log(u"fbguard.exe"), "");
  EXPECT_TRUE(clock.sleeps.empty());
  EXPECT_TRUE(ui_.Calls().empty()) << ui_.Transcript();
}

// A file the shell cannot run: a message box with the system's text, owned by the host's window, with
// the host's title as caption and the error icon; then the routine returns normally.
TEST_F(ServerOperationsWindows, ALaunchTheShellRefusesShowsTheSystemsText) {
  std::ofstream(bin_ / u"fbserver.exe", std::ios::binary) << "toto není program";
  rootValue_.SetString(root_.u16string());
  ui_.mainWindow = 0x1234;
  test::StepClock clock;
  platform::ScopedOverride<platform::Clock> useClock(clock);
  StartDBServer(false, false);
  const auto boxes = ui_.Calls(test::ScriptedUserInterface::Operation::MessageBox);
  ASSERT_EQ(boxes.size(), 1u) << ui_.Transcript();
  EXPECT_EQ(boxes[0].caption, u"Kalos – test");
  EXPECT_EQ(boxes[0].flags, 0x10u);
  EXPECT_EQ(boxes[0].owner, 0x1234u);
  EXPECT_FALSE(boxes[0].text.empty());
  EXPECT_TRUE(clock.sleeps.empty());
}

TEST_F(ServerOperationsWindows, AsServicesTheGuardiansServiceIsStartedWhenItsProgramIsInstalled) {
  TestService guardian(TestService::Options().Suffix(u"_FirebirdGuardianDefaultInstance"));
  TestService server(TestService::Options().Suffix(u"_FirebirdServerDefaultInstance"));
  ASSERT_TRUE(guardian.Installed() && server.Installed());
  Install(true);

  StartDBServer(true, true);
  EXPECT_EQ(guardian.State(), static_cast<DWORD>(SERVICE_RUNNING));
  EXPECT_EQ(server.State(), static_cast<DWORD>(SERVICE_STOPPED));
  EXPECT_TRUE(IsGuardRunningExt());
  EXPECT_FALSE(IsServerRunningExt());

  StartDBServer(true, false);  // the server's own service, although the guardian is installed
  EXPECT_EQ(server.State(), static_cast<DWORD>(SERVICE_RUNNING));
  EXPECT_TRUE(IsServerRunningExt());
  EXPECT_EQ(Log(u"fbserver.exe"), "");  // no program was launched
  EXPECT_EQ(Log(u"fbguard.exe"), "");

  // Stopped: first the guardian, then the server, each through its service.
  StopDBServer();
  EXPECT_EQ(guardian.State(), static_cast<DWORD>(SERVICE_STOPPED));
  EXPECT_EQ(server.State(), static_cast<DWORD>(SERVICE_STOPPED));
  EXPECT_FALSE(IsGuardRunningExt());
  EXPECT_FALSE(IsServerRunningExt());
}

TEST_F(ServerOperationsWindows, WithoutTheGuardiansProgramTheServersServiceIsStarted) {
  TestService guardian(TestService::Options().Suffix(u"_FirebirdGuardianDefaultInstance"));
  TestService server(TestService::Options().Suffix(u"_FirebirdServerDefaultInstance"));
  Install(false);
  StartDBServer(true, true);
  EXPECT_EQ(server.State(), static_cast<DWORD>(SERVICE_RUNNING));
  EXPECT_EQ(guardian.State(), static_cast<DWORD>(SERVICE_STOPPED));
}

TEST_F(ServerOperationsWindows, RunningMeansAWindowOfTheClassOrARunningService) {
  EXPECT_FALSE(IsServerRunningExt());
  EXPECT_FALSE(IsGuardRunningExt());
  {
    WindowProgram window(kServerClass, u"jakýkoli titulek");
    ASSERT_TRUE(window.Started());
    EXPECT_TRUE(IsServerRunningExt());
    EXPECT_FALSE(IsGuardRunningExt());
  }
  {
    WindowProgram window(kGuardClass, u"");
    EXPECT_TRUE(IsGuardRunningExt());
  }
  TestService server(TestService::Options().Suffix(u"_FirebirdServerDefaultInstance"));
  EXPECT_FALSE(IsServerRunningExt());  // installed, stopped
  ASSERT_TRUE(server.StartAndWait());
  EXPECT_TRUE(IsServerRunningExt());
  EXPECT_FALSE(IsGuardRunningExt());
}

TEST_F(ServerOperationsWindows, StopClosesTheWindowsAndWaitsUntilTheyAreGone) {
  {
    WindowProgram server(kServerClass, u"FireBird Server");
    ASSERT_TRUE(server.Started());
    StopDBServer();
    EXPECT_EQ(test::FindTopWindow(kServerClass), nullptr);  // gone when the stop returns
    EXPECT_TRUE(server.WaitForExit());
  }
  {
    WindowProgram server(kServerClass, u"FireBird Server");
    WindowProgram guardian(kGuardClass, u"FireBird Guardian");
    ASSERT_TRUE(server.Started() && guardian.Started());
    StopDBServer();
    EXPECT_EQ(test::FindTopWindow(kServerClass), nullptr);
    EXPECT_EQ(test::FindTopWindow(kGuardClass), nullptr);
    EXPECT_TRUE(server.WaitForExit());
    EXPECT_TRUE(guardian.WaitForExit());
  }
}

// A server window that stays: the stop gives up after 10 s (the clock takes no time here).
TEST_F(ServerOperationsWindows, AWindowThatStaysIsGivenTenSeconds) {
  WindowProgram server(kServerClass, u"FireBird Server", u"--ignore-close");
  ASSERT_TRUE(server.Started());
  test::StepClock clock(0xFFFFF000u);  // across the wrap of the tick counter
  platform::ScopedOverride<platform::Clock> useClock(clock);
  StopDBServer();
  EXPECT_EQ(clock.Slept(), 10000u);
  EXPECT_EQ(clock.sleeps, std::vector<std::uint32_t>(100, 100));
  EXPECT_NE(test::FindTopWindow(kServerClass), nullptr);
  EXPECT_TRUE(IsServerRunningExt());
}

// The Windows 9x family (which cannot be had here: its version is told by a fake) has no services: the
// server is started as a program even when a service is asked for, and a running service is not seen.
class Windows98 final : public platform::VersionQuery {
 public:
  bool Query(platform::OsVersion& version) override {
    version = {platform::PlatformWin9x, 4, 10, 2222, u" A "};
    return true;
  }
};

TEST_F(ServerOperationsWindows, OnTheWindows9xFamilyTheServerIsAlwaysAProgram) {
  TestService service(TestService::Options().Suffix(u"_FirebirdServerDefaultInstance"));
  ASSERT_TRUE(service.StartAndWait());
  Install(false);
  Windows98 windows98;
  platform::ScopedOverride<platform::VersionQuery> useVersion(windows98);
  EXPECT_FALSE(IsServerRunningExt());
  StartDBServer(true, false);
  EXPECT_NE(test::FindTopWindow(kServerClass), nullptr);
  EXPECT_EQ(Log(u"fbserver.exe"), LaunchedWithA());
  StopDBServer();  // closes the window; the service is none of its business
  EXPECT_EQ(test::FindTopWindow(kServerClass), nullptr);
  EXPECT_EQ(service.State(), static_cast<DWORD>(SERVICE_RUNNING));
}

// Without a kind every name is empty: no service is looked for (an empty part would name whatever
// service the manager lists first), no window, no installation.
TEST_F(ServerOperationsWindows, WithoutAKindNothingIsStartedOrStopped) {
  TestService other(TestService::Options().Suffix(u"_FirebirdServerDefaultInstance"));
  ASSERT_TRUE(other.StartAndWait());
  WindowProgram server(kServerClass, u"FireBird Server");
  Install(true);
  FB_Consts::SetServerType(FB_Consts::stNone);
  const std::set<std::u16string> before = RunningServices();
  test::StepClock clock;
  platform::ScopedOverride<platform::Clock> useClock(clock);
  EXPECT_FALSE(IsServerRunningExt());
  EXPECT_FALSE(IsGuardRunningExt());
  StartDBServer(true, true);
  StartDBServer(false, true);
  StopDBServer();
  EXPECT_EQ(RunningServices(), before);
  EXPECT_NE(test::FindTopWindow(kServerClass), nullptr);
  EXPECT_EQ(Log(u"fbguard.exe"), "");
  EXPECT_TRUE(clock.sleeps.empty());
}

}  // namespace
}  // namespace vorta
