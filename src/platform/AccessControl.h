// Access control as AddAccessRights uses it: the security library (advapi32.dll) loaded by name with
// the entries read at run time, an account's security identifier, and an object's discretionary
// access list (DACL) read and written. The list itself is built by the portable code.
// Off Windows the security library never loads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Facility.h"

namespace vorta::platform {

enum class SecuredObject : std::uint8_t { FileOrFolder, Share };

// An object's DACL as read from its security descriptor.
struct ObjectDacl {
  std::uint16_t control = 0;      // the descriptor's control word
  bool present = false;           // a list is there (present with an empty pointer counts as absent)
  std::vector<std::uint8_t> acl;  // the list's bytes (its AclSize); empty when absent
};

// The security library, loaded for one call; destroying it frees the library. Failures answer false
// with the reason left as the last error.
class SecurityLibrary {
 public:
  virtual ~SecurityLibrary() = default;
  // The account's SID (its GetLengthSid bytes) as the system's account lookup finds it.
  virtual bool LookupAccount(const std::u16string& account, std::vector<std::uint8_t>& sid) = 0;
  // A file or folder by its path, a share of this computer by its name.
  virtual bool ReadDacl(SecuredObject kind, const std::u16string& name, ObjectDacl& dacl) = 0;
  // Puts acl into a new absolute security descriptor with the control bits set as given (none when
  // controlOfInterest is 0) and writes the DACL: a file or folder gets the descriptor, a share the
  // list alone. False when the system refuses; then nothing has been written.
  virtual bool WriteDacl(SecuredObject kind, const std::u16string& name, const std::vector<std::uint8_t>& acl,
                         std::uint16_t controlOfInterest, std::uint16_t controlToSet) = 0;
};

class AccessControl {
 public:
  virtual ~AccessControl() = default;
  // nullptr when the library cannot be loaded or lacks one of the entries looked up at run time.
  virtual std::unique_ptr<SecurityLibrary> Load() = 0;
  static AccessControl& Default();
};

}  // namespace vorta::platform
