// Platform pieces that are the same on every OS.
#include "platform/HostState.h"
#include "platform/UserInterface.h"

namespace vorta::platform {

RegisteredHost& HostState() {
  static RegisteredHost host;
  return host;
}

int DismissedAnswer(std::uint32_t flags) {
  switch (flags & 0xF) {
    case mb::Ok:
      return mb::IdOk;
    case mb::YesNo:
      return mb::IdNo;
    default:
      return mb::IdCancel;
  }
}

FormControl* FormDescription::Find(const std::u16string& controlName) {
  for (FormControl& c : controls) {
    if (c.name == controlName) return &c;
  }
  return nullptr;
}

}  // namespace vorta::platform
