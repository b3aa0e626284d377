// SitSdileni's AddAccessRights: look the account up, read the object's access list, build the new one
// (network/AccessList.h) and write it back, through the security library loaded for the call. Every
// failure answers false; the system's reason is left as the last error and nothing is shown or logged.
#include <memory>
#include <vector>

#include "network/AccessList.h"
#include "platform/AccessControl.h"
#include "vorta/SitSdileni.h"

namespace vorta::SitSdileni {

bool AddAccessRights(const std::u16string& aObjectName, const std::u16string& aAccount, bool aShare,
                     std::uint32_t aAccessMask) {
  // No account: the system's lookup would make something of "" (Wine: the built-in domain), and the
  // rights would go to whoever that is.
  if (aAccount.empty()) return false;
  const std::unique_ptr<platform::SecurityLibrary> security = platform::Use<platform::AccessControl>().Load();
  if (!security) return false;
  std::vector<std::uint8_t> sid;
  if (!security->LookupAccount(aAccount, sid)) return false;
  const platform::SecuredObject kind =
      aShare ? platform::SecuredObject::Share : platform::SecuredObject::FileOrFolder;
  platform::ObjectDacl old;
  if (!security->ReadDacl(kind, aObjectName, old)) return false;
  GrantedDacl granted;
  if (!BuildGrantedDacl(old, sid, aAccessMask, granted)) return false;
  return security->WriteDacl(kind, aObjectName, granted.acl, granted.controlOfInterest, granted.controlToSet);
}

}  // namespace vorta::SitSdileni
