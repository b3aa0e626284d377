// This computer's host name as the socket layer tells it. On Windows the socket library is loaded by
// name for each question and released again; the answer says which step failed, so that the portable
// code can report each failure in its own words.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Facility.h"

namespace vorta::platform {

enum class HostNameFailure : std::uint8_t {
  None,
  EntryMissing,    // the socket library, or its start-up or host-name entry, cannot be found
  StartupFailed,   // the socket layer refused to start
  NameFailed,      // the socket layer answered the host-name question with an error
  CleanupMissing,  // the socket layer's clean-up entry cannot be found; it is looked up last, so this
                   // is the answer even when the name question failed before it
};

class HostNameQuery {
 public:
  virtual ~HostNameQuery() = default;
  // Sets name only when the answer is HostNameFailure::None.
  virtual HostNameFailure LocalHostName(std::u16string& name) = 0;
  static HostNameQuery& Default();
};

}  // namespace vorta::platform
