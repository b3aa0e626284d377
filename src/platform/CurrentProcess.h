// The running process as the library sees it: which executable it was started from. The application
// folder of the family's programs is the folder of that executable.
#pragma once

#include <string>

#include "platform/Facility.h"

namespace vorta::platform {

class CurrentProcess {
 public:
  virtual ~CurrentProcess() = default;
  // The full path of the executable that started the process (the host program, not this library);
  // empty when the system cannot tell.
  virtual std::u16string ExecutablePath() = 0;
  static CurrentProcess& Default();
};

}  // namespace vorta::platform
