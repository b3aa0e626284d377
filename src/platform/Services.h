// The service control manager facility: connect to a manager, open a service, read its state and its
// configuration, start it, send it a control, change its start type, and list the installed services.
// Calls that can fail answer an empty handle or false and leave the reason as the last error (the
// Win32 code), so that each routine can report it the way it promises.
// Off Windows there is no service control manager: every connect answers an empty handle with ENOSYS,
// so the operations on an open service are never reached.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Facility.h"
#include "platform/UniqueHandle.h"

namespace vorta::platform {

// An SC_HANDLE of a manager or a service; 0 is none. Closing is CloseServiceHandle (defined per OS).
struct ServiceHandlePolicy {
  using Handle = std::uintptr_t;
  static constexpr Handle Invalid() { return 0; }
  static void Close(Handle handle);
};
using ServiceHandle = UniqueHandle<ServiceHandlePolicy>;

// Access rights, by value.
namespace scaccess {
inline constexpr std::uint32_t ManagerConnect = 0x0001;          // SC_MANAGER_CONNECT
inline constexpr std::uint32_t ManagerEnumerate = 0x0004;        // SC_MANAGER_ENUMERATE_SERVICE
inline constexpr std::uint32_t ManagerAllAccess = 0xF003F;       // SC_MANAGER_ALL_ACCESS
inline constexpr std::uint32_t QueryConfig = 0x0001;             // SERVICE_QUERY_CONFIG
inline constexpr std::uint32_t ChangeConfig = 0x0002;            // SERVICE_CHANGE_CONFIG
inline constexpr std::uint32_t QueryStatus = 0x0004;             // SERVICE_QUERY_STATUS
inline constexpr std::uint32_t Start = 0x0010;                   // SERVICE_START
inline constexpr std::uint32_t Stop = 0x0020;                    // SERVICE_STOP
inline constexpr std::uint32_t GenericExecute = 0x20000000;      // GENERIC_EXECUTE
inline constexpr std::uint32_t GenericRead = 0x80000000;         // GENERIC_READ
}  // namespace scaccess

// Service states (SERVICE_STOPPED ... SERVICE_PAUSED), start types and the stop control, by value.
namespace svcstate {
inline constexpr std::uint32_t Stopped = 1;
inline constexpr std::uint32_t StartPending = 2;
inline constexpr std::uint32_t StopPending = 3;
inline constexpr std::uint32_t Running = 4;
inline constexpr std::uint32_t Paused = 7;
}  // namespace svcstate
namespace svcstart {
inline constexpr std::uint32_t Boot = 0;
inline constexpr std::uint32_t System = 1;
inline constexpr std::uint32_t Automatic = 2;
inline constexpr std::uint32_t OnDemand = 3;
inline constexpr std::uint32_t Disabled = 4;
}  // namespace svcstart
inline constexpr std::uint32_t ServiceControlStop = 1;  // SERVICE_CONTROL_STOP

// Win32 error codes the service routines act on.
namespace svcerror {
inline constexpr std::uint32_t AlreadyRunning = 1056;   // ERROR_SERVICE_ALREADY_RUNNING
inline constexpr std::uint32_t DoesNotExist = 1060;     // ERROR_SERVICE_DOES_NOT_EXIST
inline constexpr std::uint32_t NotActive = 1062;        // ERROR_SERVICE_NOT_ACTIVE
}  // namespace svcerror

// What QueryServiceConfigW tells of a service (the fields the library reads).
struct ServiceConfig {
  std::uint32_t serviceType = 0;
  std::uint32_t startType = 0;
  std::uint32_t errorControl = 0;
  std::u16string displayName;
};

// One service as the manager lists it.
struct ServiceEntry {
  std::u16string name;
  std::u16string displayName;
  std::uint32_t state = 0;
};

class ServiceControl {
 public:
  virtual ~ServiceControl() = default;
  // The manager of the machine (empty: this computer), opened with the rights.
  virtual ServiceHandle OpenManager(const std::u16string& machine, std::uint32_t access) = 0;
  virtual ServiceHandle OpenByName(ServiceHandle::Handle manager, const std::u16string& name,
                                    std::uint32_t access) = 0;
  // The service's current state (svcstate).
  virtual bool QueryState(ServiceHandle::Handle service, std::uint32_t& state) = 0;
  // StartServiceW without arguments.
  virtual bool Start(ServiceHandle::Handle service) = 0;
  virtual bool Control(ServiceHandle::Handle service, std::uint32_t control) = 0;
  // The configuration as QueryServiceConfigW gives it, asked once for its size and once for the data.
  virtual bool QueryConfig(ServiceHandle::Handle service, ServiceConfig& config) = 0;
  // Sets the start type and writes the display name; the service type, error control and everything
  // else stay as they are.
  virtual bool ChangeStartType(ServiceHandle::Handle service, std::uint32_t startType,
                               const std::u16string& displayName) = 0;
  // Every service of the type and state masks, in the manager's order; false (with what was listed so
  // far) when the manager refuses.
  virtual bool Enumerate(ServiceHandle::Handle manager, std::uint32_t typeMask, std::uint32_t stateMask,
                         std::vector<ServiceEntry>& services) = 0;
  static ServiceControl& Default();
};

}  // namespace vorta::platform
