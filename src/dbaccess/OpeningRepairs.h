// The login repair of TryConnectDB as a seam: the default adds the user to the server; a test may put
// one in place that records each call (and goes on to the real one, or not).
#pragma once

#include <string>

#include "platform/Facility.h"
#include "vorta/Protocol.h"

namespace vorta::SpecDBFunc::detail {

class LoginRepair {
 public:
  virtual ~LoginRepair() = default;
  // AddServerUser with the same arguments.
  virtual void AddUser(TProtocol protocol, const std::u16string& serverName, const std::u16string& userName,
                       const std::u16string& password, const std::u16string& firstName,
                       const std::u16string& middleName, const std::u16string& lastName);
  static LoginRepair& Default();
};

}  // namespace vorta::SpecDBFunc::detail
