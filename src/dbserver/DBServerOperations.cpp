// DBServerOperations: the server of the selected kind started and stopped as services or as programs.
// Every fact (a window present, a service running, the installation folder, the guardian installed) is
// asked afresh each time it is needed, because the server changes under us while we wait.
#include "vorta/DBServerOperations.h"

#include "dbserver/Units.h"
#include "files/Paths.h"
#include "frame/Waiting.h"
#include "platform/Files.h"
#include "platform/Programs.h"
#include "platform/Registry.h"
#include "platform/Windowing.h"
#include "vorta/DBServices.h"
#include "vorta/Exceptions.h"
#include "vorta/FB_Consts.h"
#include "vorta/FileRoutines.h"
#include "vorta/FileSearch.h"

namespace vorta::DBServerOperations {
namespace {

using FB_Consts::GetName;

constexpr std::uint32_t kPollStep = 100;
constexpr std::uint32_t kStartLimit = 10000;
constexpr std::uint32_t kGuardianCloseLimit = 1000;
constexpr std::uint32_t kStopLimit = 10000;
constexpr std::uintptr_t kShellStarted = 32;  // the shell's results above this mean the program started

bool NtFamily() { return FileRoutines::FRSystemNT(); }

platform::WindowHandle WindowOfClass(const std::u16string& className) {
  if (className.empty()) return 0;  // no kind selected: FindWindow would take any class
  return platform::Use<platform::Windowing>().FindTopLevel(className, nullptr);
}

bool ServerWindowPresent() { return WindowOfClass(GetName(FB_Consts::ServerClass)) != 0; }
bool GuardianWindowPresent() { return WindowOfClass(GetName(FB_Consts::GuardClass)) != 0; }

// The service of the name part in the states of the mask; empty for an empty part, which would name
// whatever service the manager lists first.
std::u16string ServiceOf(const std::u16string& namePart, std::uint32_t stateMask) {
  if (namePart.empty()) return {};
  return DBServices::FindService(u"", DBServices::SvcTypeWin32, stateMask, namePart);
}

bool ServiceRunning(const std::u16string& namePart) {
  if (!NtFamily()) return false;
  const std::u16string service = ServiceOf(namePart, DBServices::SvcStateActive);
  return !service.empty() && DBServices::GetServiceStatus(service) == DBServices::ssRunning;
}

bool ServerServiceRunning() { return ServiceRunning(GetName(FB_Consts::ServerName)); }
bool GuardianServiceRunning() { return ServiceRunning(GetName(FB_Consts::GuardianName)); }

bool IsFile(const std::u16string& path) {
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  return platform::Use<platform::FileSystem>().GetAttributesAndSize(path, attributes, size) &&
         (attributes & faDirectory) == 0;
}

// The installation's "bin" folder; empty when no installation is recorded.
std::u16string BinFolder() {
  const std::u16string root = GetServerRootDir();
  return root.empty() ? std::u16string() : files::IncludeTrailingDelimiter(root) + u"bin";
}

std::u16string InFolder(const std::u16string& folder, const std::u16string& name) {
  return folder + platform::Use<platform::FileSystem>().PathDelimiter() + name;
}

bool GuardianInstalled(const std::u16string& bin) {
  return !bin.empty() && IsFile(InFolder(bin, GetName(FB_Consts::GuardExe)));
}

void StartAsApplication(bool withGuardian) {
  const std::u16string bin = BinFolder();
  if (bin.empty()) return;
  const std::u16string program =
      InFolder(bin, GetName(withGuardian && GuardianInstalled(bin) ? FB_Consts::GuardExe : FB_Consts::ServerExe));
  if (!IsFile(program)) return;
  const std::uint32_t start = frame::TickCount();
  const std::uintptr_t result = platform::Use<platform::Programs>().ShellOpen(program, u"-a", bin);
  if (result > kShellStarted) {
    frame::PollUntilElapsed(start, kPollStep, kStartLimit, ServerWindowPresent);
    return;
  }
  const std::uint32_t error = platform::Use<platform::SystemErrors>().LastError();
  platform::UserInterface& ui = platform::Use<platform::UserInterface>();
  ui.ShowMessageBox(ui.MainWindow(), platform::Use<platform::SystemErrors>().Text(error), ui.ApplicationTitle(),
                    platform::mb::Ok | platform::mb::IconError);
}

void StartAsService(bool withGuardian) {
  const bool guardian = withGuardian && GuardianInstalled(BinFolder());
  const std::u16string service =
      ServiceOf(GetName(guardian ? FB_Consts::GuardianName : FB_Consts::ServerName), DBServices::SvcStateAll);
  try {
    DBServices::DoStartService(service);
  } catch (const DBServices::EServiceNotFound&) {
    StartAsApplication(withGuardian);
  }
}

// Posts the close message to the window of the class and waits until no window of it is left.
void CloseWindowOf(FB_Consts::TServerName windowClass, std::uint32_t limit) {
  const platform::WindowHandle window = WindowOfClass(GetName(windowClass));
  if (!window) return;
  const std::uint32_t start = frame::TickCount();
  platform::Use<platform::Windowing>().Post(window, platform::wm::Close);
  frame::PollUntilElapsed(start, kPollStep, limit, [&] { return WindowOfClass(GetName(windowClass)) == 0; });
}

void CloseWindows() {
  CloseWindowOf(FB_Consts::GuardClass, kGuardianCloseLimit);
  CloseWindowOf(FB_Consts::ServerClass, kStopLimit);
}

}  // namespace

std::u16string GetServerRootDir() {
  const std::u16string keyName = GetName(FB_Consts::PathRegKey);
  if (keyName.empty()) return {};  // an empty path would open HKEY_LOCAL_MACHINE itself
  platform::Registry& registry = platform::Use<platform::Registry>();
  platform::RegistryKey key;
  if (registry.OpenKey(platform::regroot::LocalMachine, keyName, platform::regaccess::Read, key) != 0) return {};
  const std::u16string valueName = GetName(FB_Consts::PathRegItem);
  if (!registry.ValueExists(key.get(), valueName)) return {};
  try {
    return registry.ReadString(key.get(), valueName);
  } catch (const ERegistryException&) {
    return {};  // a value that is not text records no folder
  }
}

bool IsServerRunningExt() { return ServerWindowPresent() || ServerServiceRunning(); }

bool IsGuardRunningExt() { return GuardianWindowPresent() || GuardianServiceRunning(); }

void StartDBServer(bool AsService, bool WithGuardian) {
  if (AsService && NtFamily()) {
    StartAsService(WithGuardian);
  } else {
    StartAsApplication(WithGuardian);
  }
}

void StopDBServer() {
  if (!NtFamily()) {
    CloseWindows();
    return;
  }
  if (IsGuardRunningExt()) {
    const std::uint32_t start = frame::TickCount();
    if (GuardianServiceRunning()) {
      DBServices::DoStopService(ServiceOf(GetName(FB_Consts::GuardianName), DBServices::SvcStateActive));
    } else {
      CloseWindows();
    }
    frame::PollUntilElapsed(start, kPollStep, kStopLimit, [] { return !GuardianWindowPresent(); });
  }
  if (IsServerRunningExt()) {
    if (ServerServiceRunning()) {
      DBServices::DoStopService(ServiceOf(GetName(FB_Consts::ServerName), DBServices::SvcStateActive));
    } else {
      CloseWindows();
    }
  }
}

frame::UnitLifetime& Lifetime() {
  static frame::UnitLifetime lifetime(nullptr, nullptr);
  return lifetime;
}

void initialization() { Lifetime().Start(); }
void Finalization() { Lifetime().Stop(); }

}  // namespace vorta::DBServerOperations
