/// \file
/// SecurityInfoUnit: whether the current user, or the owner of an access token, belongs to the local
/// computer's built-in Administrators group (S-1-5-32-544); and the security records and entry-point
/// types of the platform, as the library's routines use them.
///
/// Off Windows there are no access tokens: IsAdmin is true for the root user (effective user id 0)
/// only, and ISHandleAdministrator answers for this process's user given the current-process token's
/// pseudo handle (-4, as GetCurrentProcessToken gives it on Windows), false for any other value.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vorta/Export.h"
#include "vorta/WinApi.h"

/// The administrator check, and the platform's security records and entry points.
namespace vorta::SecurityInfoUnit {

// ---- Administrator check ----

/// The platform's identifier authority of a security identifier (SID_IDENTIFIER_AUTHORITY): six bytes,
/// the most significant first.
struct TSIDIdentifierAuthority {
  std::uint8_t Value[6];  ///< the authority's six bytes
};
static_assert(sizeof(TSIDIdentifierAuthority) == 6);

/// The NT authority, S-1-5. The platform's headers define a macro of this name (an initializer list);
/// a host that includes them first names this constant after #undef SECURITY_NT_AUTHORITY.
#pragma push_macro("SECURITY_NT_AUTHORITY")
#undef SECURITY_NT_AUTHORITY
inline constexpr TSIDIdentifierAuthority SECURITY_NT_AUTHORITY = {{0, 0, 0, 0, 0, 5}};
#pragma pop_macro("SECURITY_NT_AUTHORITY")

/// True when the calling thread's access token (when it impersonates), else the process's token, lists
/// the Administrators group among its groups, whatever the group's attributes: a membership that is
/// disabled or for deny only (an administrator without elevation) counts. The thread's token is opened
/// with the process's own rights. Any failure (a thread token that cannot be opened for another reason
/// than that there is none, groups that cannot be read, no memory) gives false; nothing is raised.
VORTA_API bool IsAdmin();

/// The same question for a token the caller opened with query access (TOKEN_QUERY); the handle is
/// pointer-sized, as the platform's HANDLE, and stays open. False when its groups cannot be read.
VORTA_API bool ISHandleAdministrator(std::uintptr_t aTokenHandle);

/// Unit start and stop (the unit keeps no state: both bodies are empty).
///@{
VORTA_API void initialization();
VORTA_API void Finalization();
///@}

/// \defgroup SecurityInfoUnitAccessControl SecurityInfoUnit: Access-control records and run-time entry points
/// Used by SitSdileni's AddAccessRights. Laid out as the platform lays them out (little-endian,
/// natural alignment); the Windows builds check them against the system's own declarations.
///@{

/// The header every access-control entry starts with.
struct TAceHeader {
  std::uint8_t AceType;   ///< the kind of entry (ACCESS_ALLOWED_ACE_TYPE, ...)
  std::uint8_t AceFlags;  ///< the entry's flags (inheritance, auditing)
  std::uint16_t AceSize;  ///< of the whole entry, in bytes
};
/// A pointer to an entry's header.
using PACEHeader = TAceHeader*;

/// An access-allowed entry: the account's security identifier starts at SidStart and runs past the
/// record, AceSize covering all of it.
struct TAccessAllowedAce {
  TAceHeader Header;       ///< the entry's header
  std::uint32_t Mask;      ///< the rights granted
  std::uint32_t SidStart;  ///< the first four bytes of the security identifier
};

/// An access list's size (ACL_SIZE_INFORMATION).
struct TACLSizeInformation {
  std::uint32_t AceCount;       ///< the number of entries
  std::uint32_t AclBytesInUse;  ///< the bytes the entries use
  std::uint32_t AclBytesFree;   ///< the bytes left free
};
/// A pointer to an access list's size.
using PACLSizeInformation = TACLSizeInformation*;

static_assert(sizeof(TAceHeader) == 4 && alignof(TAceHeader) == 2);
static_assert(offsetof(TAceHeader, AceFlags) == 1 && offsetof(TAceHeader, AceSize) == 2);
static_assert(sizeof(TAccessAllowedAce) == 12);
static_assert(offsetof(TAccessAllowedAce, Mask) == 4 && offsetof(TAccessAllowedAce, SidStart) == 8);
static_assert(sizeof(TACLSizeInformation) == 12);

/// The platform's kinds of securable object; the library uses SE_FILE_OBJECT and SE_LMSHARE.
enum SE_OBJECT_TYPE : std::int32_t {
  SE_UNKNOWN_OBJECT_TYPE = 0,  ///< not known
  SE_FILE_OBJECT,              ///< a file or folder
  SE_SERVICE,                  ///< a Windows service
  SE_PRINTER,                  ///< a printer
  SE_REGISTRY_KEY,             ///< a registry key
  SE_LMSHARE,                  ///< a network share
  SE_KERNEL_OBJECT,            ///< a kernel object (a process, an event, ...)
  SE_WINDOW_OBJECT,            ///< a window station or desktop
  SE_DS_OBJECT,                ///< a directory service object
  SE_DS_OBJECT_ALL,            ///< a directory service object with all its properties
  SE_PROVIDER_DEFINED_OBJECT,  ///< an object of a provider's own
  SE_WMIGUID_OBJECT,           ///< a WMI object
};
static_assert(SE_LMSHARE == 5);

/// Entry points of the security library (advapi32.dll) looked up at run time; the platform's standard
/// calling convention, a 32-bit status or Boolean result. Object names are UTF-16 (the "W" entries):
/// a name that the ANSI code page cannot hold is still found. Security descriptors, SIDs and access
/// lists are opaque pointers here.
///@{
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
///@}

// ---- end of the access-control records ----
///@}

}  // namespace vorta::SecurityInfoUnit
