// Off Windows there is no service control manager: every connect answers no manager (ENOSYS), and the
// operations on an open service, which cannot be reached, answer false the same way.
#include "platform/Services.h"

#include <cerrno>

namespace vorta::platform {
namespace {

class NoServiceControl final : public ServiceControl {
 public:
  ServiceHandle OpenManager(const std::u16string&, std::uint32_t) override { return Refused<ServiceHandle>(); }
  ServiceHandle OpenByName(ServiceHandle::Handle, const std::u16string&, std::uint32_t) override {
    return Refused<ServiceHandle>();
  }
  bool QueryState(ServiceHandle::Handle, std::uint32_t&) override { return Refused<bool>(); }
  bool Start(ServiceHandle::Handle) override { return Refused<bool>(); }
  bool Control(ServiceHandle::Handle, std::uint32_t) override { return Refused<bool>(); }
  bool QueryConfig(ServiceHandle::Handle, ServiceConfig&) override { return Refused<bool>(); }
  bool ChangeStartType(ServiceHandle::Handle, std::uint32_t, const std::u16string&) override {
    return Refused<bool>();
  }
  bool Enumerate(ServiceHandle::Handle, std::uint32_t, std::uint32_t, std::vector<ServiceEntry>& services) override {
    services.clear();
    return Refused<bool>();
  }

 private:
  template <class T>
  static T Refused() {
    errno = ENOSYS;
    return T{};
  }
};

}  // namespace

void ServiceHandlePolicy::Close(Handle) {}

ServiceControl& ServiceControl::Default() {
  static NoServiceControl control;
  return control;
}

}  // namespace vorta::platform
