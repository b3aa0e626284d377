// The access list AddAccessRights writes, built on the list's bytes: the old entries are read as
// GetAce would give them, the new list is filled as AddAce and AddAccessAllowedAce fill one, in a list
// of the old list's used bytes, the SID's length and 13 bytes.
#include "network/AccessList.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "vorta/SecurityInfoUnit.h"

namespace vorta::SitSdileni {

namespace {

using SecurityInfoUnit::TAccessAllowedAce;
using SecurityInfoUnit::TACLSizeInformation;
using SecurityInfoUnit::TAceHeader;

constexpr std::size_t kAclHeaderSize = 8;  // AclRevision, Sbz1, AclSize, AceCount, Sbz2
constexpr std::uint8_t kAclRevision = 2;   // ACL_REVISION
constexpr std::uint8_t kAccessAllowedAceType = 0;
constexpr std::size_t kMaxAclSize = 0xFFFF;

std::uint16_t Read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
void Write16(std::uint8_t* p, std::uint16_t value) {
  p[0] = static_cast<std::uint8_t>(value);
  p[1] = static_cast<std::uint8_t>(value >> 8);
}

TAceHeader HeaderAt(const std::uint8_t* entry) {
  TAceHeader header;
  std::memcpy(&header, entry, sizeof header);
  return header;
}

// The entries of a list the system gave, each where it starts; false for a list whose header or
// entries run past its size.
bool ReadEntries(const std::vector<std::uint8_t>& acl, std::vector<const std::uint8_t*>& entries,
                 TACLSizeInformation& info) {
  if (acl.size() < kAclHeaderSize) return false;
  const std::size_t size = std::min<std::size_t>(Read16(&acl[2]), acl.size());
  const std::uint16_t count = Read16(&acl[4]);
  std::size_t offset = kAclHeaderSize;
  entries.clear();
  for (std::uint16_t i = 0; i < count; ++i) {
    if (offset + sizeof(TAceHeader) > size) return false;
    const TAceHeader header = HeaderAt(&acl[offset]);
    if (header.AceSize < sizeof(TAceHeader) || offset + header.AceSize > size) return false;
    entries.push_back(&acl[offset]);
    offset += header.AceSize;
  }
  info.AceCount = count;
  info.AclBytesInUse = static_cast<std::uint32_t>(offset);
  info.AclBytesFree = static_cast<std::uint32_t>(size - offset);
  return true;
}

// The entry's SID is the account's (EqualSid on the SID at SidStart): the entry holds as many bytes
// there as the account's SID has, and they are the same.
bool IsAccountEntry(const std::uint8_t* entry, const std::vector<std::uint8_t>& sid) {
  const std::size_t sidStart = offsetof(TAccessAllowedAce, SidStart);
  return HeaderAt(entry).AceSize >= sidStart + sid.size() &&
         std::memcmp(entry + sidStart, sid.data(), sid.size()) == 0;
}

// A new list of a fixed size, filled entry by entry.
class NewList {
 public:
  explicit NewList(std::size_t size) : bytes_(size, 0) {
    bytes_[0] = kAclRevision;
    Write16(&bytes_[2], static_cast<std::uint16_t>(size));
  }

  // Appends the entry unchanged; false when it does not fit (the system's error 122).
  bool Append(const std::uint8_t* entry) {
    const std::uint16_t size = HeaderAt(entry).AceSize;
    if (used_ + size > bytes_.size()) return false;
    std::memcpy(&bytes_[used_], entry, size);
    Added(size);
    return true;
  }

  bool AppendAllowed(std::uint32_t mask, std::uint8_t flags, const std::vector<std::uint8_t>& sid) {
    const std::size_t size = offsetof(TAccessAllowedAce, SidStart) + sid.size();
    if (used_ + size > bytes_.size()) return false;
    TAccessAllowedAce entry{};
    entry.Header = {kAccessAllowedAceType, flags, static_cast<std::uint16_t>(size)};
    entry.Mask = mask;
    std::memcpy(&bytes_[used_], &entry, offsetof(TAccessAllowedAce, SidStart));
    std::memcpy(&bytes_[used_ + offsetof(TAccessAllowedAce, SidStart)], sid.data(), sid.size());
    Added(size);
    return true;
  }

  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  void Added(std::size_t size) {
    used_ += size;
    Write16(&bytes_[4], static_cast<std::uint16_t>(Read16(&bytes_[4]) + 1));
  }

  std::vector<std::uint8_t> bytes_;
  std::size_t used_ = kAclHeaderSize;
};

}  // namespace

bool BuildGrantedDacl(const platform::ObjectDacl& old, const std::vector<std::uint8_t>& sid,
                      std::uint32_t accessMask, GrantedDacl& granted) {
  // No list: an empty one, so the new list holds the new entry alone.
  TACLSizeInformation info{0, kAclHeaderSize, 0};
  std::vector<const std::uint8_t*> entries;
  if (old.present && !ReadEntries(old.acl, entries, info)) return false;

  // The system keeps list sizes in whole 32-bit words.
  const std::size_t size = (info.AclBytesInUse + sid.size() + 13 + 3) & ~std::size_t{3};
  if (size > kMaxAclSize) return false;
  NewList list(size);

  // Explicit entries first, the account's own (allowing or denying) left out; the first inherited
  // entry ends them, for the system keeps explicit entries before inherited ones.
  std::size_t i = 0;
  for (; i < entries.size(); ++i) {
    if (HeaderAt(entries[i]).AceFlags & kInheritedAce) break;
    if (IsAccountEntry(entries[i], sid)) continue;
    list.Append(entries[i]);  // an entry that does not fit is passed over
  }
  if (!list.AppendAllowed(accessMask, kNewAceFlags, sid)) return false;
  // The inherited entries after the new one, the account's among them too.
  for (; i < entries.size(); ++i) {
    if (!list.Append(entries[i])) return false;
  }

  granted.acl = list.Take();
  // An auto-inherited list stays so, and a protected one stays protected (both bits are kept when
  // both are set).
  granted.controlOfInterest = 0;
  if (old.control & kDaclAutoInherited) granted.controlOfInterest |= kDaclAutoInheritReq | kDaclAutoInherited;
  if (old.control & kDaclProtected) granted.controlOfInterest |= kDaclProtected;
  granted.controlToSet = granted.controlOfInterest;
  return true;
}

}  // namespace vorta::SitSdileni
