// SpecDBFunc's direct control of the InterBase server on this computer: its windows, its service
// "InterBaseServer", its program start from the registry, and the installation tests of InterBase and
// Firebird.
#include "vorta/SpecDBFunc/ServerControl.h"

#include <string>

#include "frame/Waiting.h"
#include "platform/Files.h"
#include "platform/Programs.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "platform/Windowing.h"
#include "vorta/Exceptions.h"
#include "vorta/FileRoutines.h"
#include "vorta/FileSearch.h"

namespace vorta::SpecDBFunc {
namespace {

// The service name used for querying, starting and stopping the server on NT-family systems.
constexpr char16_t kServiceName[] = u"InterBaseServer";
constexpr char16_t kInterBaseKey[] = u"Software\\Borland\\InterBase\\CurrentVersion";
// The program start reads ServerDirectory. IsIBInstalled reads RootDirectory of the same key;
// registry key names are not case-sensitive.
constexpr char16_t kServerDirectoryValue[] = u"ServerDirectory";
constexpr char16_t kServerProgram[] = u"ibserver.exe";
constexpr char16_t kNotInstalled[] = u"Databázový server InterBase není nainstalován na tomto počítači.";
constexpr char16_t kCannotStart[] = u"Server nelze nastartovat.";
constexpr char16_t kQuestionCaption[] = u"Otázka";
constexpr char16_t kMayStopServer[] = u"Může se ukončit server InterBase ?";

// 15 polls of 100 ms give the server about 1.5 s to change its state after a start or a stop.
constexpr int kPolls = 15;
constexpr std::uint32_t kPollStep = 100;
constexpr std::uint32_t kIdleWait = 10000;

// Services exist only on NT-family systems. Elsewhere the server is seen only through its windows
// and started only as a program.
bool NtFamily() { return FileRoutines::FRSystemNT(); }

// Yields 0 when no top-level window has that class and title; callers test for != 0.
WinUtils::HWND FindWindowOf(const std::u16string& className, const std::u16string& title) {
  return platform::Use<platform::Windowing>().FindTopLevel(className, &title);
}

platform::ServiceControl& Services() { return platform::Use<platform::ServiceControl>(); }

// True only when the key opens for reading, the value exists and is text and is not empty, and it
// names an existing directory. Any failure along the way gives false rather than an exception.
bool InstalledAt(const std::u16string& keyName, const std::u16string& valueName) {
  platform::Registry& registry = platform::Use<platform::Registry>();
  platform::RegistryKey key;
  if (registry.OpenKey(platform::regroot::LocalMachine, keyName, platform::regaccess::Read, key) != 0) return false;
  if (!registry.ValueExists(key.get(), valueName)) return false;
  std::u16string folder;
  try {
    folder = registry.ReadString(key.get(), valueName);
  } catch (const ERegistryException&) {
    return false;  // not text
  }
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  return !folder.empty() && platform::Use<platform::FileSystem>().GetAttributesAndSize(folder, attributes, size) &&
         (attributes & faDirectory) != 0;
}

// The command line of the program start; empty when there is no installation to start from. The
// program's path is quoted: in a folder with a blank ("C:\Program Files\...") the system would
// otherwise try the first word ("C:\Program.exe") as the program.
std::u16string ServerCommandLine() {
  platform::Registry& registry = platform::Use<platform::Registry>();
  platform::RegistryKey key;
  // Read rights are all a start needs: with write rights a user without administrator rights would be
  // refused, and the server taken for not installed.
  if (registry.OpenKey(platform::regroot::LocalMachine, kInterBaseKey, platform::regaccess::Read, key) != 0) {
    // Only a missing key gets this message. An unreadable or empty folder returns an empty line
    // silently, and StartAsProgram then shows only that the server cannot start.
    platform::Use<platform::UserInterface>().ShowMessage(kNotInstalled);
    return {};
  }
  std::u16string folder;
  try {
    folder = registry.ReadString(key.get(), kServerDirectoryValue);
  } catch (const ERegistryException&) {
  }
  // Without a folder the system would look for "ibserver.exe" along its search path, wherever that leads.
  if (folder.empty()) return {};
  // No separator is inserted. A folder of "C:\IB\bin\" gives "\"C:\IB\bin\ibserver.exe\" -a".
  return u"\"" + folder + kServerProgram + u"\" -a";
}

bool StartAsProgram() {
  // The hourglass stays for the whole start, including StartProcess's wait of kIdleWait ms.
  const frame::HourglassCursor hourglass;
  const std::u16string commandLine = ServerCommandLine();
  // True only when a command line was built and the process started. Otherwise the cannot-start
  // message follows, so a missing key shows two messages.
  if (!commandLine.empty() && platform::Use<platform::Programs>().StartProcess(commandLine, kIdleWait)) return true;
  platform::Use<platform::UserInterface>().ShowMessage(kCannotStart);
  return false;
}

[[noreturn]] void RaiseError(std::uint32_t code) { throw EOSError(code); }

}  // namespace

WinUtils::HWND GetIBServerHandle() { return FindWindowOf(u"IB_Server", u"InterBase Server"); }
WinUtils::HWND GetIBGuardianHandle() { return FindWindowOf(u"IB_Guard", u"InterBase Guardian"); }
WinUtils::HWND GetFBServerHandle() { return FindWindowOf(u"FB_Server", u"FireBird Server"); }
WinUtils::HWND GetFBGuardianHandle() { return FindWindowOf(u"FB_Guard", u"FireBird Guardian"); }

// A server window is enough. On NT the service counts as running in any state but Stopped, pending
// states included. A manager, service or query that cannot be opened or read counts as not
// running.
bool IsIBServerRunning() {
  if (GetIBServerHandle() != 0) return true;
  if (!NtFamily()) return false;
  const platform::ServiceHandle manager = Services().OpenManager(u"", platform::scaccess::ManagerConnect);
  if (!manager) return false;
  const platform::ServiceHandle service =
      Services().OpenByName(manager.get(), kServiceName, platform::scaccess::QueryStatus);
  if (!service) return false;
  std::uint32_t state = platform::svcstate::Stopped;
  if (!Services().QueryState(service.get(), state)) return false;
  return state != platform::svcstate::Stopped;
}

bool IsIBGuardianRunning() { return GetIBGuardianHandle() != 0; }

// The program start is the fallback for a start not as a service, for a non-NT system, for a
// service that cannot be opened, and for a failed start with any error other than already running.
// The inner block ends the handles' lifetime before that fallback.
bool StartIBServer(bool AsService) {
  if (!AsService || !NtFamily()) return StartAsProgram();
  {
    const platform::ServiceHandle manager =
        Services().OpenManager(u"", platform::scaccess::GenericRead | platform::scaccess::GenericExecute);
    const platform::ServiceHandle service =
        manager ? Services().OpenByName(manager.get(), kServiceName, platform::scaccess::Start)
                : platform::ServiceHandle();
    if (service) {
      if (Services().Start(service.get())) {
        // Waits in at most 15 steps of 100 ms for the server to report running, then asks once
        // more for the result.
        frame::PollTimes(kPolls, kPollStep, IsIBServerRunning);
        return IsIBServerRunning();
      }
      if (platform::Use<platform::SystemErrors>().LastError() == platform::svcerror::AlreadyRunning) {
        return IsIBServerRunning();
      }
    }
  }
  return StartAsProgram();
}

// With AskFirst, the question is put only while the server runs. A server already stopped gives
// true, and a No gives false.
bool ShutDownServer(bool AskFirst, WinUtils::HWND Owner) {
  if (AskFirst) {
    const bool proceed =
        IsIBServerRunning() &&
        platform::Use<platform::UserInterface>().ShowMessageBox(
            Owner, kMayStopServer, kQuestionCaption, platform::mb::YesNo | platform::mb::IconQuestion) ==
            platform::mb::IdYes;
    if (!proceed) return !IsIBServerRunning();
  }
  // Stopping a service that does not exist or is not active is not an error. Any other service
  // error raises EOSError before any window is posted.
  if (NtFamily()) {
    platform::SystemErrors& errors = platform::Use<platform::SystemErrors>();
    const platform::ServiceHandle manager =
        Services().OpenManager(u"", platform::scaccess::GenericRead | platform::scaccess::GenericExecute);
    if (!manager) RaiseError(errors.LastError());
    const platform::ServiceHandle service =
        Services().OpenByName(manager.get(), kServiceName, platform::scaccess::Stop);
    if (!service) {
      const std::uint32_t error = errors.LastError();
      if (error != platform::svcerror::DoesNotExist) RaiseError(error);
    } else if (!Services().Control(service.get(), platform::ServiceControlStop)) {
      const std::uint32_t error = errors.LastError();
      if (error != platform::svcerror::NotActive) RaiseError(error);
    }
  }
  // A server started as a program is asked to quit through its window, then waited for up to about
  // 1.5 s.
  if (const WinUtils::HWND window = GetIBServerHandle()) {
    platform::Use<platform::Windowing>().Post(window, platform::wm::Quit);
    frame::SleepWhile(kPolls, kPollStep, IsIBServerRunning);
  }
  return !IsIBServerRunning();
}

// The result is true once no guardian window is found; with none to begin with, it is true at
// once.
bool ShutDownGuardian() {
  if (IsIBGuardianRunning()) {
    if (const WinUtils::HWND window = GetIBGuardianHandle()) {
      platform::Use<platform::Windowing>().Post(window, platform::wm::Quit);
      frame::SleepWhile(kPolls, kPollStep, IsIBGuardianRunning);
    }
  }
  return !IsIBGuardianRunning();
}

bool IsIBInstalled() { return InstalledAt(u"SOFTWARE\\Borland\\Interbase\\CurrentVersion", u"RootDirectory"); }

bool IsFBInstalled() {
  return InstalledAt(u"SOFTWARE\\Firebird Project\\Firebird Server\\Instances", u"DefaultInstance");
}

}  // namespace vorta::SpecDBFunc
