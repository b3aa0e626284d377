// Off Windows there is no service control manager, no window and no registry: the service routines
// answer ssUnknown, false and empty texts, the server is never found installed or running, and nothing
// is started, stopped or waited for, whatever kind is selected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Programs.h"
#include "support/ScriptedUserInterface.h"
#include "support/StepClock.h"
#include "vorta/DBServerOperations.h"
#include "vorta/DBServices.h"
#include "vorta/FB_Consts.h"
#include "vorta/SpecDBFunc.h"

namespace vorta {
namespace {

// Records every program start; answers as the system here does (nothing can be started).
class RecordingPrograms final : public platform::Programs {
 public:
  // Records the file and returns 0, the answer here for a start that failed.
  std::uintptr_t ShellOpen(const std::u16string& file, const std::u16string&, const std::u16string&) override {
    started.push_back(file);
    return 0;
  }
  bool StartProcess(const std::u16string& commandLine, std::uint32_t) override {
    started.push_back(commandLine);
    return false;
  }
  std::vector<std::u16string> started;
};

class OffWindows : public ::testing::Test {
 protected:
  // Puts the selection back to stNone, the kind the unit's start selects.
  void TearDown() override { FB_Consts::SetServerType(FB_Consts::stNone); }
  test::ScriptedUserInterface ui_;
  // Each override is declared right after the object it points to, so it is destroyed before that
  // object.
  platform::ScopedOverride<platform::UserInterface> useUi_{ui_};
  test::StepClock clock_;
  platform::ScopedOverride<platform::Clock> useClock_{clock_};
  RecordingPrograms programs_;
  platform::ScopedOverride<platform::Programs> usePrograms_{programs_};
};

TEST_F(OffWindows, TheServiceRoutinesAnswerUnknownFalseAndEmpty) {
  using namespace DBServices;
  // A name with non-ASCII letters is tried as well.
  for (const std::u16string name : {u"FirebirdServerDefaultInstance", u"InterBaseServer", u"Žluťoučký"}) {
    EXPECT_EQ(GetServiceStatus(name), ssUnknown);
    EXPECT_EQ(DoStartService(name), ssUnknown);
    EXPECT_EQ(DoStopService(name), ssUnknown);
    // The outputs start non-empty and true, so the test shows the routine clears them.
    std::u16string display = u"x";
    bool enabled = true, autoStart = true;
    EXPECT_FALSE(DoQueryServiceConfig(name, display, enabled, autoStart));
    EXPECT_EQ(display, u"");
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(autoStart);
    EXPECT_FALSE(DoChangeServiceConfig(name, true, true));
    EXPECT_EQ(FindService(u"", SvcTypeWin32, SvcStateAll, name), u"");
  }
  EXPECT_EQ(FindService(u"", SvcTypeWin32, SvcStateAll, u""), u"");
  EXPECT_EQ(GetWinSysDir(), u"");
  // A blank name throws EServiceNotFound instead of answering ssUnknown.
  EXPECT_THROW(DoStartService(u"  "), EServiceNotFound);  // a blank name is refused here as well
  EXPECT_TRUE(clock_.sleeps.empty());
  // Any UI call that happened must leave the default cursor.
  for (const auto& call : ui_.Calls()) EXPECT_EQ(call.cursor, platform::ScreenCursor::Default) << ui_.Transcript();
}

TEST_F(OffWindows, NoKindOfServerIsFoundStartedOrStopped) {
  for (const FB_Consts::TServerType kind :
       {FB_Consts::stNone, FB_Consts::stInterbase, FB_Consts::stFirebird15, FB_Consts::stFirebird20,
        FB_Consts::stFirebird25, FB_Consts::stFirebird30}) {
    SCOPED_TRACE(static_cast<int>(kind));
    FB_Consts::SetServerType(kind);
    EXPECT_EQ(DBServerOperations::GetServerRootDir(), u"");
    EXPECT_FALSE(DBServerOperations::IsServerRunningExt());
    EXPECT_FALSE(DBServerOperations::IsGuardRunningExt());
    for (const bool asService : {false, true}) {
      // All four mix of service and guardian flags are tried for every kind; only the side effects
      // are checked afterwards.
      for (const bool withGuardian : {false, true}) DBServerOperations::StartDBServer(asService, withGuardian);
    }
    DBServerOperations::StopDBServer();
  }
  EXPECT_TRUE(programs_.started.empty());
  EXPECT_TRUE(clock_.sleeps.empty());
  EXPECT_TRUE(ui_.Calls().empty()) << ui_.Transcript();
}

TEST_F(OffWindows, TheInterBaseServerIsNeitherInstalledNorRunning) {
  using namespace SpecDBFunc;
  EXPECT_EQ(GetIBServerHandle(), 0u);
  EXPECT_EQ(GetIBGuardianHandle(), 0u);
  EXPECT_EQ(GetFBServerHandle(), 0u);
  EXPECT_EQ(GetFBGuardianHandle(), 0u);
  EXPECT_FALSE(IsIBServerRunning());
  EXPECT_FALSE(IsIBGuardianRunning());
  EXPECT_FALSE(IsIBInstalled());
  EXPECT_FALSE(IsFBInstalled());
  // With nothing running, each shut-down answers true and asks nothing.
  EXPECT_TRUE(ShutDownServer(true, 0));
  EXPECT_TRUE(ShutDownServer(false, 0));
  EXPECT_TRUE(ShutDownGuardian());
  EXPECT_TRUE(ui_.Calls().empty()) << ui_.Transcript();

  // Not installed: the program start shows both messages and starts nothing.
  for (const bool asService : {false, true}) {
    // Each call shows both messages, so two calls give four messages in total.
    EXPECT_FALSE(StartIBServer(asService));
  }
  std::vector<std::u16string> messages;
  for (const auto& call : ui_.Calls(test::ScriptedUserInterface::Operation::Message)) messages.push_back(call.text);
  const std::u16string notInstalled = u"Databázový server InterBase není nainstalován na tomto počítači.";
  const std::u16string cannotStart = u"Server nelze nastartovat.";
  EXPECT_EQ(messages, (std::vector<std::u16string>{notInstalled, cannotStart, notInstalled, cannotStart}));
  EXPECT_TRUE(programs_.started.empty());
  EXPECT_TRUE(clock_.sleeps.empty());
  // The cursor ends on Default.
  EXPECT_EQ(ui_.Cursors().back(), platform::ScreenCursor::Default);
}

}  // namespace
}  // namespace vorta
