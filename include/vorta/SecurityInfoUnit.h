// SecurityInfoUnit: security records and entry-point types of the platform, as the library's
// routines use them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vorta/Export.h"
#include "vorta/WinApi.h"

namespace vorta::SecurityInfoUnit {

// ---- Access-control records and run-time entry points (used by SitSdileni's AddAccessRights) ----
// Laid out as the platform lays them out (little-endian, natural alignment); the Windows builds
// check them against the system's own declarations.

// The header every access-control entry starts with.
struct TAceHeader {
  std::uint8_t AceType;
  std::uint8_t AceFlags;
  std::uint16_t AceSize;  // of the whole entry, in bytes
};
using PACEHeader = TAceHeader*;

// An access-allowed entry: the account's security identifier starts at SidStart and runs past the
// record, AceSize covering all of it.
struct TAccessAllowedAce {
  TAceHeader Header;
  std::uint32_t Mask;
  std::uint32_t SidStart;
};

struct TACLSizeInformation {
  std::uint32_t AceCount;
  std::uint32_t AclBytesInUse;
  std::uint32_t AclBytesFree;
};
using PACLSizeInformation = TACLSizeInformation*;

static_assert(sizeof(TAceHeader) == 4 && alignof(TAceHeader) == 2);
static_assert(offsetof(TAceHeader, AceFlags) == 1 && offsetof(TAceHeader, AceSize) == 2);
static_assert(sizeof(TAccessAllowedAce) == 12);
static_assert(offsetof(TAccessAllowedAce, Mask) == 4 && offsetof(TAccessAllowedAce, SidStart) == 8);
static_assert(sizeof(TACLSizeInformation) == 12);

// The platform's kinds of securable object; the library uses SE_FILE_OBJECT and SE_LMSHARE.
enum SE_OBJECT_TYPE : std::int32_t {
  SE_UNKNOWN_OBJECT_TYPE = 0,
  SE_FILE_OBJECT,
  SE_SERVICE,
  SE_PRINTER,
  SE_REGISTRY_KEY,
  SE_LMSHARE,
  SE_KERNEL_OBJECT,
  SE_WINDOW_OBJECT,
  SE_DS_OBJECT,
  SE_DS_OBJECT_ALL,
  SE_PROVIDER_DEFINED_OBJECT,
  SE_WMIGUID_OBJECT,
};
static_assert(SE_LMSHARE == 5);

// Entry points of the security library (advapi32.dll) looked up at run time; the platform's standard
// calling convention, a 32-bit status or Boolean result. Object names are UTF-16 (the "W" entries):
// a name that the ANSI code page cannot hold is still found. Security descriptors, SIDs and access
// lists are opaque pointers here.
using TGetNamedSecurityInfo = std::uint32_t(VORTA_WINAPI*)(const char16_t* pObjectName, SE_OBJECT_TYPE ObjectType,
                                                           std::uint32_t SecurityInfo, void** ppsidOwner,
                                                           void** ppsidGroup, void** ppDacl, void** ppSacl,
                                                           void** ppSecurityDescriptor);
using TSetNamedSecurityInfo = std::uint32_t(VORTA_WINAPI*)(const char16_t* pObjectName, SE_OBJECT_TYPE ObjectType,
                                                           std::uint32_t SecurityInfo, void* psidOwner,
                                                           void* psidGroup, void* pDacl, void* pSacl);
using TSetSecurityDescriptorControl = std::int32_t(VORTA_WINAPI*)(void* pSecurityDescriptor,
                                                                  std::uint16_t ControlBitsOfInterest,
                                                                  std::uint16_t ControlBitsToSet);
using TSetSecurityDescriptorDacl = std::int32_t(VORTA_WINAPI*)(void* pSecurityDescriptor, std::int32_t bDaclPresent,
                                                               void* pDacl, std::int32_t bDaclDefaulted);

// ---- end of the access-control records ----

}  // namespace vorta::SecurityInfoUnit
