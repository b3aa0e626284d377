// Building the access list that AddAccessRights writes: the account's explicit entries replaced by
// one access-allowed entry, after the other explicit entries and before the inherited ones. Works on
// the list's bytes as the system lays them out (an 8-byte header, then the entries, each starting
// with a TAceHeader), so the rules can be checked without the system.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/AccessControl.h"

namespace vorta::SitSdileni {

inline constexpr std::uint8_t kInheritedAce = 0x10;        // INHERITED_ACE
inline constexpr std::uint8_t kNewAceFlags = 0x03;         // OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE
inline constexpr std::uint16_t kDaclAutoInheritReq = 0x0100;
inline constexpr std::uint16_t kDaclAutoInherited = 0x0400;
inline constexpr std::uint16_t kDaclProtected = 0x1000;

struct GrantedDacl {
  std::vector<std::uint8_t> acl;
  std::uint16_t controlOfInterest = 0;  // the control bits to set on the new descriptor
  std::uint16_t controlToSet = 0;
};

// False when the old list cannot be read (an entry that runs past it) or the new one cannot be built
// (larger than an access list can be).
bool BuildGrantedDacl(const platform::ObjectDacl& old, const std::vector<std::uint8_t>& sid,
                      std::uint32_t accessMask, GrantedDacl& granted);

}  // namespace vorta::SitSdileni
