// DBServices: the service control manager in blocking steps. Every handle is closed on every way out,
// and the cursor is the default again whenever an operation that set the hourglass returns.
#include "vorta/DBServices.h"

#include "dbserver/Units.h"
#include "frame/Waiting.h"
#include "platform/Files.h"
#include "platform/Services.h"
#include "vorta/Text.h"

namespace vorta::DBServices {
namespace {

constexpr char16_t kUnidentifiedService[] = u"Nelze spustit neindetifikovatelnou službu.";
// Message of the EServiceNotFound that DoStartService throws for a blank name; StartAsService in
// DBServerOperations catches that exception and starts the server as a program instead.
constexpr std::uint32_t kSystemFolderCapacity = 260;
// The size asked of QuerySystemFolder; GetWinSysDir takes any length above it as a failure.
constexpr int kPolls = 10;
// Together with kPolls, this bounds how long RequestAndWait waits for a service to reach its
// target state.
constexpr std::uint32_t kPollStep = 1000;

platform::ServiceControl& Control() { return platform::Use<platform::ServiceControl>(); }

TSvcStatus FromState(std::uint32_t state) {
  // The cast is made only for a state from ssStopped to ssPaused; any other state maps to
  // ssUnknown.
  return state >= ssStopped && state <= ssPaused ? static_cast<TSvcStatus>(state) : ssUnknown;
}

// The manager of this computer and the service in it; `service` stays empty when either cannot be opened.
struct OpenedService {
  platform::ServiceHandle manager;
  platform::ServiceHandle service;
};

OpenedService Open(const std::u16string& name, std::uint32_t managerAccess, std::uint32_t serviceAccess) {
  // The service is opened only when the manager opened, so a failure of either leaves `service`
  // empty, and each caller tests it before use.
  OpenedService opened;
  opened.manager = Control().OpenManager(u"", managerAccess);
  if (opened.manager) opened.service = Control().OpenByName(opened.manager.get(), name, serviceAccess);
  return opened;
}

// Sends the request and waits for the target state: the shared body of DoStartService and DoStopService.
template <class Request>
TSvcStatus RequestAndWait(const std::u16string& name, TSvcStatus status, TSvcStatus target, std::uint32_t managerAccess,
                          std::uint32_t serviceAccess, Request request) {
  // The hourglass lives until the function returns, on each of its three ways out.
  const frame::HourglassCursor hourglass;
  const OpenedService opened = Open(name, managerAccess, serviceAccess);
  // A service that cannot be opened with this access gives back the status the caller read, not
  // ssError, so the caller sees the service as unchanged.
  if (!opened.service) return status;
  // A refused request is ssError at once, without polling.
  if (!request(opened.service.get())) return ssError;
  // Each poll reads the status afresh through GetServiceStatus, so when the polls run out before
  // the target is reached, the last state read is returned rather than an error.
  frame::PollTimes(kPolls, kPollStep, [&] {
    status = GetServiceStatus(name);
    return status == target;
  });
  return status;
}

}  // namespace

std::u16string GetWinSysDir() {
  std::u16string folder;
  const std::uint32_t length = platform::Use<platform::FileSystem>().QuerySystemFolder(
      platform::SystemFolder::System, kSystemFolderCapacity, folder);
  // Zero means the query failed, and a length above the capacity means the folder did not fit;
  // both give an empty string. Otherwise the folder is cut to the reported length.
  return length != 0 && length <= kSystemFolderCapacity ? folder.substr(0, length) : std::u16string();
}

TSvcStatus GetServiceStatus(const std::u16string& ServiceName) {
  const OpenedService opened = Open(ServiceName, platform::scaccess::ManagerConnect, platform::scaccess::QueryStatus);
  std::uint32_t state = 0;
  // A service that cannot be opened or queried reads as ssUnknown.
  if (!opened.service || !Control().QueryState(opened.service.get(), state)) return ssUnknown;
  return FromState(state);
}

TSvcStatus DoStartService(const std::u16string& ServiceName) {
  // A name of only whitespace counts as blank. Throwing here, instead of returning ssUnknown, is
  // what lets StartAsService fall back to starting the program.
  if (Trim(ServiceName).empty()) throw EServiceNotFound(kUnidentifiedService);
  const TSvcStatus status = GetServiceStatus(ServiceName);
  // Only a stopped service is started; any other status, ssUnknown included, is returned as read.
  if (status != ssStopped) return status;
  return RequestAndWait(ServiceName, status, ssRunning, platform::scaccess::ManagerConnect, platform::scaccess::Start,
                        [](platform::ServiceHandle::Handle service) { return Control().Start(service); });
}

TSvcStatus DoStopService(const std::u16string& ServiceName) {
  // Unlike DoStartService, a blank name is not rejected here; it goes to GetServiceStatus like any
  // other.
  const TSvcStatus status = GetServiceStatus(ServiceName);
  if (status != ssRunning) return status;
  return RequestAndWait(ServiceName, status, ssStopped, platform::scaccess::ManagerAllAccess,
                        platform::scaccess::GenericExecute, [](platform::ServiceHandle::Handle service) {
                          return Control().Control(service, platform::ServiceControlStop);
                        });
}

bool DoQueryServiceConfig(const std::u16string& ServiceName, std::u16string& DisplayName, bool& Enabled,
                          bool& AutoStart) {
  // The outputs are cleared first, so a failed read leaves an empty name and both flags false.
  DisplayName.clear();
  Enabled = false;
  AutoStart = false;
  const OpenedService opened = Open(ServiceName, platform::scaccess::ManagerAllAccess,
                                    platform::scaccess::QueryConfig | platform::scaccess::ChangeConfig);
  platform::ServiceConfig config;
  const bool read = opened.service && Control().QueryConfig(opened.service.get(), config);
  if (read) {
    DisplayName = config.displayName;
    // Automatic and on-demand both count as enabled, and only automatic counts as auto start, so a
    // disabled service reads false and false.
    Enabled = config.startType == platform::svcstart::Automatic || config.startType == platform::svcstart::OnDemand;
    AutoStart = config.startType == platform::svcstart::Automatic;
  }
  platform::Use<platform::UserInterface>().SetCursor(platform::ScreenCursor::Default);
  return read;
}

bool DoChangeServiceConfig(const std::u16string& ServiceName, bool Enabled, bool AutoStart) {
  const OpenedService opened = Open(ServiceName, platform::scaccess::ManagerAllAccess,
                                    platform::scaccess::QueryConfig | platform::scaccess::ChangeConfig);
  bool accepted = false;
  platform::ServiceConfig config;
  // The configuration is read first for its display name, which is passed back unchanged with the
  // new start type.
  if (opened.service && Control().QueryConfig(opened.service.get(), config)) {
    // Enabled decides first: false gives Disabled whatever AutoStart is; true with AutoStart false
    // gives OnDemand.
    const std::uint32_t startType = !Enabled  ? platform::svcstart::Disabled
                                    : AutoStart ? platform::svcstart::Automatic
                                                : platform::svcstart::OnDemand;
    accepted = Control().ChangeStartType(opened.service.get(), startType, config.displayName);
  }
  platform::Use<platform::UserInterface>().SetCursor(platform::ScreenCursor::Default);
  return accepted;
}

std::u16string FindService(const std::u16string& MachineName, std::uint32_t ServiceType, std::uint32_t ServiceState,
                           const std::u16string& NamePart) {
  // Both sides are uppercased, so the part matches regardless of case and anywhere in the name.
  const std::u16string key = UpperCase(NamePart);
  const platform::ServiceHandle manager = Control().OpenManager(MachineName, platform::scaccess::ManagerEnumerate);
  // A manager that cannot be opened gives the same empty result as no match.
  if (!manager) return {};
  // Every service, not only those that fit one buffer: on a machine with many services the server's
  // would otherwise be missed, and the server taken for not installed.
  std::vector<platform::ServiceEntry> services;
  Control().Enumerate(manager.get(), ServiceType, ServiceState, services);
  // The first match in enumeration order wins. An empty NamePart is found in every name, so the
  // first service listed would be returned; ServiceOf in DBServerOperations guards against that.
  for (const platform::ServiceEntry& service : services) {
    try {
      if (UpperCase(service.name).find(key) != std::u16string::npos) return service.name;
    } catch (const std::exception&) {
      // One entry that cannot be compared does not end the search.
    }
  }
  return {};
}

frame::UnitLifetime& Lifetime() {
  static frame::UnitLifetime lifetime(nullptr, nullptr);
  return lifetime;
}

void initialization() { Lifetime().Start(); }
void Finalization() { Lifetime().Stop(); }

}  // namespace vorta::DBServices
