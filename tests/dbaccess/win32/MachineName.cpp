// The computer's DNS host name as the system reports it (Wine: the Linux host's name).
#include "dbaccess/MachineName.h"

#include <windows.h>

namespace vorta::test {

std::u16string MachineHostName() {
  wchar_t buffer[256] = {};
  DWORD size = 256;
  if (!GetComputerNameExW(ComputerNameDnsHostname, buffer, &size)) return u"";
  return std::u16string(reinterpret_cast<const char16_t*>(buffer), size);
}

}  // namespace vorta::test
