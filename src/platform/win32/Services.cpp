// Win32 services: OpenSCManagerW, OpenServiceW, QueryServiceStatus, StartServiceW, ControlService,
// QueryServiceConfigW, ChangeServiceConfigW and EnumServicesStatusW.
#include "platform/Services.h"

#include <windows.h>

#include "platform/win32/ServiceEnumeration.h"
#include "platform/win32/Wide.h"

namespace vorta::platform {
namespace {

SC_HANDLE H(ServiceHandle::Handle handle) { return reinterpret_cast<SC_HANDLE>(handle); }
ServiceHandle Own(SC_HANDLE handle) { return ServiceHandle(reinterpret_cast<ServiceHandle::Handle>(handle)); }

class Win32ServiceControl final : public ServiceControl {
 public:
  ServiceHandle OpenManager(const std::u16string& machine, std::uint32_t access) override {
    return Own(::OpenSCManagerW(machine.empty() ? nullptr : W(machine), nullptr, access));
  }

  ServiceHandle OpenByName(ServiceHandle::Handle manager, const std::u16string& name, std::uint32_t access) override {
    return Own(::OpenServiceW(H(manager), W(name), access));
  }

  bool QueryState(ServiceHandle::Handle service, std::uint32_t& state) override {
    SERVICE_STATUS status{};
    if (!::QueryServiceStatus(H(service), &status)) return false;
    state = status.dwCurrentState;
    return true;
  }

  bool Start(ServiceHandle::Handle service) override { return ::StartServiceW(H(service), 0, nullptr) != FALSE; }

  bool Control(ServiceHandle::Handle service, std::uint32_t control) override {
    SERVICE_STATUS status{};
    return ::ControlService(H(service), control, &status) != FALSE;
  }

  bool QueryConfig(ServiceHandle::Handle service, ServiceConfig& config) override {
    DWORD needed = 0;
    ::QueryServiceConfigW(H(service), nullptr, 0, &needed);
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) return false;
    // QUERY_SERVICE_CONFIGW holds pointers: the buffer is aligned for them.
    std::vector<std::uintptr_t> buffer((needed + sizeof(std::uintptr_t) - 1) / sizeof(std::uintptr_t));
    auto* data = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
    if (!::QueryServiceConfigW(H(service), data, needed, &needed)) return false;
    config.serviceType = data->dwServiceType;
    config.startType = data->dwStartType;
    config.errorControl = data->dwErrorControl;
    config.displayName = U(data->lpDisplayName);
    return true;
  }

  bool ChangeStartType(ServiceHandle::Handle service, std::uint32_t startType,
                       const std::u16string& displayName) override {
    return ::ChangeServiceConfigW(H(service), SERVICE_NO_CHANGE, startType, SERVICE_NO_CHANGE, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, W(displayName)) != FALSE;
  }

  bool Enumerate(ServiceHandle::Handle manager, std::uint32_t typeMask, std::uint32_t stateMask,
                 std::vector<ServiceEntry>& services) override {
    return EnumerateServicesInParts(H(manager), typeMask, stateMask, ServiceEnumerationBuffer, services);
  }
};

}  // namespace

void ServiceHandlePolicy::Close(Handle handle) { ::CloseServiceHandle(H(handle)); }

bool EnumerateServicesInParts(SC_HANDLE manager, std::uint32_t typeMask, std::uint32_t stateMask,
                              std::size_t bufferBytes, std::vector<ServiceEntry>& services) {
  services.clear();
  // The list may grow between the calls; the system names the size it needs each time, so a few
  // rounds are always enough. The limits only keep a system that answers nonsense from holding us.
  constexpr int kMaxRounds = 32;
  constexpr std::size_t kMaxBuffer = std::size_t{64} << 20;
  std::vector<std::uintptr_t> buffer;
  DWORD resume = 0;
  for (int round = 0; round < kMaxRounds; ++round) {
    buffer.assign((bufferBytes + sizeof(std::uintptr_t) - 1) / sizeof(std::uintptr_t), 0);
    DWORD needed = 0;
    DWORD returned = 0;
    const DWORD resumeBefore = resume;
    const BOOL complete =
        ::EnumServicesStatusW(manager, typeMask, stateMask, reinterpret_cast<ENUM_SERVICE_STATUSW*>(buffer.data()),
                              static_cast<DWORD>(bufferBytes), &needed, &returned, &resume);
    const DWORD error = complete ? ERROR_SUCCESS : ::GetLastError();
    if (!complete && error != ERROR_MORE_DATA) {
      ::SetLastError(error);
      return false;
    }
    if (complete || resume != resumeBefore) {
      const auto* entries = reinterpret_cast<const ENUM_SERVICE_STATUSW*>(buffer.data());
      for (DWORD i = 0; i < returned; ++i) {
        services.push_back({U(entries[i].lpServiceName), U(entries[i].lpDisplayName),
                            entries[i].ServiceStatus.dwCurrentState});
      }
      if (complete) return true;
      continue;  // the system goes on where this part ended
    }
    // No way on from here (nothing fitted, or a system that does not resume): ask again for the rest in
    // a buffer of the size the system needs.
    if (resume == 0) services.clear();
    bufferBytes = needed > bufferBytes ? std::size_t{needed} + 4096 : bufferBytes * 2;
    if (bufferBytes > kMaxBuffer) break;
  }
  ::SetLastError(ERROR_MORE_DATA);
  return false;
}

ServiceControl& ServiceControl::Default() {
  static Win32ServiceControl control;
  return control;
}

}  // namespace vorta::platform
