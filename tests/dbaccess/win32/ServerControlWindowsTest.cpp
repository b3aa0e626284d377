// SpecDBFunc's control of the local InterBase server with real windows, a real service named
// "InterBaseServer" and the real registry under Wine. The server and guardian are the window program;
// the service is the test service program.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/ScriptedUserInterface.h"
#include "support/StepClock.h"
#include "support/TempDir.h"
#include "support/win32/ServerFixtures.h"
#include "vorta/Exceptions.h"
#include "vorta/SpecDBFunc.h"
#include "vorta/Text.h"

namespace vorta {
namespace {

using namespace SpecDBFunc;
using test::ScriptedUserInterface;
using test::TestService;
using test::WindowProgram;

// The two texts StartIBServer shows when it cannot find the server and when it cannot start it;
// the tests compare Messages against them in call order.
constexpr char16_t kNotInstalled[] = u"Databázový server InterBase není nainstalován na tomto počítači.";
constexpr char16_t kCannotStart[] = u"Server nelze nastartovat.";

class ServerControlWindows : public ::testing::Test {
 protected:
  void TearDown() override {
    // Every program still showing one of these window classes is ended, so a test that stops early
    // cannot leave a window that the next test's find routines would match.
    for (const char16_t* windowClass : {u"IB_Server", u"IB_Guard", u"FB_Server", u"FB_Guard", u"Inter"}) {
      test::EndProgramsWithWindowOf(windowClass);
    }
  }
  // Keeps only the texts of Message calls, in call order; message boxes and cursor changes are
  // left out.
  std::vector<std::u16string> Messages() const {
    std::vector<std::u16string> texts;
    for (const auto& call : ui_.Calls(ScriptedUserInterface::Operation::Message)) texts.push_back(call.text);
    return texts;
  }

  test::ScriptedUserInterface ui_;
  // Declared after ui_, so it is constructed after it and destroyed before it; while it lives the
  // platform's user interface calls go to ui_.
  platform::ScopedOverride<platform::UserInterface> useUi_{ui_};
};

// Each routine finds the window whose class and title both match, and no other.
TEST_F(ServerControlWindows, TheWindowIsFoundOnlyWhenClassAndTitleBothMatch) {
  // Each case pairs a window class and title with the routine that must find exactly that window.
  struct Case {
    const char16_t* windowClass;
    const char16_t* title;
    WinUtils::HWND (*find)();
  };
  const Case cases[] = {{u"IB_Server", u"InterBase Server", &GetIBServerHandle},
                        {u"IB_Guard", u"InterBase Guardian", &GetIBGuardianHandle},
                        {u"FB_Server", u"FireBird Server", &GetFBServerHandle},
                        {u"FB_Guard", u"FireBird Guardian", &GetFBGuardianHandle}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.windowClass));
    // With no program started the routine answers 0.
    EXPECT_EQ(c.find(), 0u);
    {
      // The inner scope ends these two programs before the matching one starts, so the final check
      // sees only the window with both class and title right.
      WindowProgram otherTitle(c.windowClass, u"Jiný titulek");
      WindowProgram otherClass(u"Vorta_Jina_Trida", c.title);
      ASSERT_TRUE(otherTitle.Started() && otherClass.Started());
      EXPECT_EQ(c.find(), 0u);
    }
    WindowProgram both(c.windowClass, c.title);
    ASSERT_TRUE(both.Started());
    // The found handle must be that program's own window, converted to WinUtils::HWND so it
    // compares with the routine's answer.
    EXPECT_EQ(c.find(), reinterpret_cast<WinUtils::HWND>(both.Window()));
  }
}

TEST_F(ServerControlWindows, TheServerRunsWithItsWindowOrItsServiceInAnyStateButStopped) {
  EXPECT_FALSE(IsIBServerRunning());
  EXPECT_FALSE(IsIBGuardianRunning());
  {
    WindowProgram window(u"IB_Server", u"InterBase Server");
    EXPECT_TRUE(IsIBServerRunning());
    EXPECT_FALSE(IsIBGuardianRunning());
  }
  {
    // A guardian window does not count as a running server.
    WindowProgram guardian(u"IB_Guard", u"InterBase Guardian");
    EXPECT_TRUE(IsIBGuardianRunning());
    EXPECT_FALSE(IsIBServerRunning());
  }
  // The start delay keeps the service in SERVICE_START_PENDING long enough to be checked while it
  // is still starting.
  TestService service(TestService::Options().ExactName(u"InterBaseServer").Arguments(u"--start-delay 60000"));
  ASSERT_TRUE(service.Installed());
  EXPECT_FALSE(IsIBServerRunning());  // installed, stopped
  ::SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
  ::SC_HANDLE handle = ::OpenServiceW(manager, L"InterBaseServer", SERVICE_START);
  // The service is started straight through the service control manager, so only the detection in
  // IsIBServerRunning is under test.
  ASSERT_TRUE(::StartServiceW(handle, 0, nullptr));
  ::CloseServiceHandle(handle);
  ::CloseServiceHandle(manager);
  ASSERT_TRUE(service.WaitForState(SERVICE_START_PENDING));
  EXPECT_TRUE(IsIBServerRunning());  // still starting counts as running
}

TEST_F(ServerControlWindows, ShutDownWithoutARunningServerAsksNothing) {
  test::StepClock clock;
  platform::ScopedOverride<platform::Clock> useClock(clock);
  // With no server running, the shut-down answers true without asking the question, even though
  // asking was requested with owner 0x4321.
  EXPECT_TRUE(ShutDownServer(true, 0x4321));
  EXPECT_TRUE(ui_.Calls().empty()) << ui_.Transcript();
  // Without the question: no service to stop (1060), no window to end.
  EXPECT_TRUE(ShutDownServer(false, 0));
  EXPECT_TRUE(ShutDownGuardian());
  EXPECT_TRUE(ui_.Calls().empty()) << ui_.Transcript();
  // No sleeps were recorded: nothing was waited for.
  EXPECT_TRUE(clock.sleeps.empty());
}

TEST_F(ServerControlWindows, TheQuitMessageEndsTheServerWindowWhenNoServiceIsInstalled) {
  WindowProgram server(u"IB_Server", u"InterBase Server");
  ASSERT_TRUE(server.Started());
  // With no service installed the shut-down falls back to the window, and WaitForExit shows its
  // program really ended.
  EXPECT_TRUE(ShutDownServer(false, 0));
  EXPECT_TRUE(server.WaitForExit());
  EXPECT_EQ(GetIBServerHandle(), 0u);
}

TEST_F(ServerControlWindows, TheQuestionDecides) {
  WindowProgram server(u"IB_Server", u"InterBase Server");
  ASSERT_TRUE(server.Started());
  // Answers are taken in order: the first box gets No, the second Yes.
  ui_.AnswerMessageBox(platform::mb::IdNo).AnswerMessageBox(platform::mb::IdYes);
  EXPECT_FALSE(ShutDownServer(true, 0x4321));  // declined: the server still runs
  EXPECT_NE(GetIBServerHandle(), 0u);
  EXPECT_TRUE(ShutDownServer(true, 0x4321));
  EXPECT_TRUE(server.WaitForExit());
  const auto boxes = ui_.Calls(ScriptedUserInterface::Operation::MessageBox);
  ASSERT_EQ(boxes.size(), 2u);
  for (const auto& box : boxes) {
    // Both boxes must be owned by the handle passed in and show the same caption, text and Yes/No
    // question flags.
    EXPECT_EQ(box.owner, 0x4321u);
    EXPECT_EQ(box.caption, u"Otázka");
    EXPECT_EQ(box.text, u"Může se ukončit server InterBase ?");
    EXPECT_EQ(box.flags, platform::mb::YesNo | platform::mb::IconQuestion);
  }
  // Fails if any scripted answer was left unused.
  ui_.VerifyScriptUsed();
}

// A server that does not end within the 15 polls of 100 ms (its program hangs: here it is suspended, and
// the clock takes no time): the shut-down answers false; the quit message waits for the program.
TEST_F(ServerControlWindows, ShutDownGivesUpAfterFifteenPolls) {
  WindowProgram server(u"IB_Server", u"InterBase Server");
  ASSERT_TRUE(server.Started());
  DWORD processId = 0;
  // The window's thread is suspended, so the program cannot handle the quit message; the StepClock
  // records each 100 ms sleep without taking any real time.
  const DWORD threadId = ::GetWindowThreadProcessId(server.Window(), &processId);
  HANDLE thread = ::OpenThread(THREAD_SUSPEND_RESUME, FALSE, threadId);
  ASSERT_NE(thread, nullptr);
  ::SuspendThread(thread);
  {
    test::StepClock clock;
    platform::ScopedOverride<platform::Clock> useClock(clock);
    EXPECT_FALSE(ShutDownServer(false, 0));
    // Exactly 15 polls of 100 ms before giving up.
    EXPECT_EQ(clock.sleeps, std::vector<std::uint32_t>(15, 100));
  }
  ::ResumeThread(thread);
  ::CloseHandle(thread);
  // Once resumed, the thread handles the quit message that was already posted, and the program
  // ends.
  EXPECT_TRUE(server.WaitForExit());  // the quit message was waiting for it
}

TEST_F(ServerControlWindows, ShutDownStopsTheServiceAndAcceptsOneThatIsNotActive) {
  TestService service(TestService::Options().ExactName(u"InterBaseServer"));
  ASSERT_TRUE(service.Installed());
  EXPECT_TRUE(ShutDownServer(false, 0));  // installed but stopped: 1062 is no error
  ASSERT_TRUE(service.StartAndWait());
  EXPECT_TRUE(IsIBServerRunning());
  // The result is not checked here; only that the service reaches SERVICE_STOPPED and is then no
  // longer seen as running.
  ShutDownServer(false, 0);
  EXPECT_TRUE(service.WaitForState(SERVICE_STOPPED));
  EXPECT_FALSE(IsIBServerRunning());
}

TEST_F(ServerControlWindows, ARefusedStopRaisesTheSystemsError) {
  // With --no-stop the service refuses to stop, so the shut-down must raise the system's error
  // instead of answering false.
  TestService service(TestService::Options().ExactName(u"InterBaseServer").Arguments(u"--no-stop"));
  ASSERT_TRUE(service.StartAndWait());
  try {
    ShutDownServer(false, 0);
    ADD_FAILURE() << "no exception";
  } catch (const EOSError& e) {
    EXPECT_NE(e.ErrorCode(), 0u);
    EXPECT_NE(e.ErrorCode(), 1062u);
    // The message must be the one EOSError builds from that code alone.
    EXPECT_EQ(e.Message(), EOSError(e.ErrorCode()).Message());
  }
  // A refused stop leaves the service running.
  EXPECT_EQ(service.State(), static_cast<DWORD>(SERVICE_RUNNING));
}

TEST_F(ServerControlWindows, ShutDownGuardianEndsItsWindow) {
  WindowProgram guardian(u"IB_Guard", u"InterBase Guardian");
  // Same class, other title: this program must outlive the shut-down, and the 200 ms wait confirms
  // it still runs.
  WindowProgram otherTitle(u"IB_Guard", u"Jiný guardian");
  ASSERT_TRUE(guardian.Started());
  EXPECT_TRUE(ShutDownGuardian());
  EXPECT_TRUE(guardian.WaitForExit());
  EXPECT_FALSE(otherTitle.WaitForExit(200));  // only the window of the guardian's title
}

class StartIBServerWindows : public ServerControlWindows {
 protected:
  // Machine registry value that StartIBServer reads for the server's folder; the tests set, change
  // or remove it.
  test::MachineRegistryValue directory_{u"Software\\Borland\\InterBase\\CurrentVersion", u"ServerDirectory"};
  test::TempDir dir_;
};

TEST_F(StartIBServerWindows, WithoutTheRegistryKeyBothMessagesAndFalse) {
  // When the key cannot be removed the test is skipped instead of running against a real
  // installation.
  if (!directory_.RemoveKey()) GTEST_SKIP() << "this machine has InterBase installed";
  for (const bool asService : {false, true}) {  // as a service: not installed, so the program start
    SCOPED_TRACE(asService);
    // ui_ is reset for each pass, so Messages and Cursors hold only that pass's calls; the
    // override still points at the same object.
    ui_ = test::ScriptedUserInterface();
    EXPECT_FALSE(StartIBServer(asService));
    EXPECT_EQ(Messages(), (std::vector<std::u16string>{kNotInstalled, kCannotStart}));
    // The hourglass is shown for the attempt and the default cursor is put back afterwards.
    EXPECT_EQ(ui_.Cursors(),
              (std::vector<platform::ScreenCursor>{platform::ScreenCursor::Hourglass, platform::ScreenCursor::Default}));
  }
}

TEST_F(StartIBServerWindows, AKeyWithoutAFolderStartsNothing) {
  // A number instead of text, and then no value at all, each give only kCannotStart, not
  // kNotInstalled.
  directory_.SetNumber(1);
  EXPECT_FALSE(StartIBServer(false));
  directory_.RemoveValue();
  EXPECT_FALSE(StartIBServer(false));
  EXPECT_EQ(Messages(), (std::vector<std::u16string>{kCannotStart, kCannotStart}));
}

// The server's folder holds a blank; a program named like the folder's first word lies beside it.
// The quoted command line runs the server, not that program.
TEST_F(StartIBServerWindows, StartsTheProgramFromAFolderWithABlank) {
  // The folder has a blank and non-ASCII letters; a copy of the window program named like the
  // folder's first word, Inter.exe, sits beside it, which an unquoted command line would run
  // instead.
  const std::filesystem::path folder = dir_.Path() / u"Inter Base ěšč";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(std::filesystem::path(test::WindowProgramPath()), folder / u"ibserver.exe");
  std::filesystem::copy_file(std::filesystem::path(test::WindowProgramPath()), dir_.Path() / u"Inter.exe");
  // The stored folder ends in a backslash.
  directory_.SetString(folder.u16string() + u"\\");
  EXPECT_TRUE(StartIBServer(false));
  EXPECT_NE(GetIBServerHandle(), 0u);  // idle for input: the window is there
  EXPECT_TRUE(Messages().empty());
  std::ifstream log(folder / u"ibserver.exe.log", std::ios::binary);
  std::string args;
  std::getline(log, args);
  // The window program writes its arguments to <exe>.log; the first line shows the server was
  // started with -a.
  EXPECT_EQ(args, "args=-a");
  // Inter.exe never ran: it wrote no log and shows no window.
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() / u"Inter.exe.log"));
  EXPECT_EQ(test::FindTopWindow(u"Inter"), nullptr);
}

TEST_F(StartIBServerWindows, AsAServiceStartsTheServiceAndLeavesARunningOneAlone) {
  if (!directory_.RemoveKey()) GTEST_SKIP() << "this machine has InterBase installed";
  TestService service(TestService::Options().ExactName(u"InterBaseServer"));
  ASSERT_TRUE(service.Installed());
  // Not installed in the registry, but the service starts, so StartIBServer answers true without
  // any messages.
  EXPECT_TRUE(StartIBServer(true));
  EXPECT_TRUE(service.WaitForState(SERVICE_RUNNING));

  // Already running (1056): no fall-back to the program (which would show the messages), no wait.
  test::StepClock clock;
  platform::ScopedOverride<platform::Clock> useClock(clock);
  // A second start finds the service already running and answers true without waiting and without
  // any UI call.
  EXPECT_TRUE(StartIBServer(true));
  EXPECT_TRUE(clock.sleeps.empty());
  EXPECT_TRUE(ui_.Calls().empty()) << ui_.Transcript();
}

TEST_F(StartIBServerWindows, AServiceTheManagerRefusesFallsBackToTheProgram) {
  if (!directory_.RemoveKey()) GTEST_SKIP() << "this machine has InterBase installed";
  // A disabled service cannot be started, so StartIBServer falls back to the program, which with
  // no registry key shows both messages and answers false.
  TestService service(TestService::Options().ExactName(u"InterBaseServer").StartType(SERVICE_DISABLED));
  EXPECT_FALSE(StartIBServer(true));
  EXPECT_EQ(Messages(), (std::vector<std::u16string>{kNotInstalled, kCannotStart}));
}

TEST_F(ServerControlWindows, InstalledMeansTextNamingAnExistingFolder) {
  struct Kind {
    const char16_t* key;
    const char16_t* value;
    bool (*installed)();
  };
  // Each kind's registry key and value, with the routine that reads them.
  const Kind kinds[] = {
      {u"SOFTWARE\\Borland\\Interbase\\CurrentVersion", u"RootDirectory", &IsIBInstalled},
      {u"SOFTWARE\\Firebird Project\\Firebird Server\\Instances", u"DefaultInstance", &IsFBInstalled},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(ToUtf8(kind.value));
    test::TempDir dir;
    const std::filesystem::path folder = dir.Path() / u"Server ěšč";
    std::filesystem::create_directories(folder);
    const std::u16string file = dir.Write(u"soubor.txt", "x");
    test::MachineRegistryValue value(kind.key, kind.value);
    // Skipped when the key cannot be removed, so a real installation is left alone.
    if (!value.RemoveKey()) GTEST_SKIP() << "this machine has the server installed";
    EXPECT_FALSE(kind.installed());
    // A folder counts as installed with or without a trailing backslash.
    value.SetString(folder.u16string());
    EXPECT_TRUE(kind.installed());
    value.SetString(folder.u16string() + u"\\");
    EXPECT_TRUE(kind.installed());
    // A path to a file, an empty text, a number or a missing value all count as not installed.
    value.SetString(file);
    EXPECT_FALSE(kind.installed());  // a file, not a folder
    value.SetString(u"");
    EXPECT_FALSE(kind.installed());
    value.SetNumber(1);
    EXPECT_FALSE(kind.installed());  // not text
    value.RemoveValue();
    EXPECT_FALSE(kind.installed());
    // The value still names the folder, but the folder has been deleted, so the answer turns
    // false.
    value.SetString(folder.u16string());
    std::filesystem::remove_all(folder);
    EXPECT_FALSE(kind.installed());  // the folder no longer exists
  }
}

}  // namespace
}  // namespace vorta
