// The kernel's node name (uname), which gethostname reports as well.
#include "dbaccess/MachineName.h"

#include <sys/utsname.h>

#include "vorta/Text.h"

namespace vorta::test {

std::u16string MachineHostName() {
  utsname name{};
  if (uname(&name) != 0) return u"";
  return FromUtf8(name.nodename);
}

}  // namespace vorta::test
