// Platform pieces that are the same on every OS.
#include "platform/CurrentProcess.h"
#include "platform/HostState.h"
#include "platform/UserInterface.h"

namespace vorta::platform {

// One host record for the whole process, built on the first call; every caller shares and changes
// this same instance.
RegisteredHost& HostState() {
  static RegisteredHost host;
  return host;
}

std::u16string ExecutableStem() {
  std::u16string name = Use<CurrentProcess>().ExecutablePath();
  name.erase(0, name.find_last_of(u"\\/") + 1);  // npos + 1 == 0: no folder part
  // dot > 0 keeps a name that only starts with a dot whole, so ".profile" stays ".profile" while
  // "app.exe" becomes "app".
  if (const auto dot = name.find_last_of(u'.'); dot != std::u16string::npos && dot > 0) name.resize(dot);
  return name;
}

// The low four bits pick the button set: Ok answers IdOk, YesNo answers IdNo, and any other set
// answers IdCancel.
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

// Exact, case-sensitive match; with duplicate names the earliest control is answered, and nullptr
// when none matches.
FormControl* FormDescription::Find(const std::u16string& controlName) {
  for (FormControl& c : controls) {
    if (c.name == controlName) return &c;
  }
  return nullptr;
}

}  // namespace vorta::platform
