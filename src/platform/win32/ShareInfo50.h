// The 9x share service's level-50 record (share_info_50 of svrapi.h, whose declarations clash with
// netapi32's in lmshare.h, so the record is declared here): packed to single bytes.
#pragma once

#include <cstddef>

namespace vorta::platform {

#pragma pack(push, 1)
struct ShareInfo50 {
  char shi50_netname[13];  // 12 characters and the terminating zero
  unsigned char shi50_type;
  unsigned short shi50_flags;
  char* shi50_remark;
  char* shi50_path;
  char shi50_rw_password[9];
  char shi50_ro_password[9];
};
#pragma pack(pop)

inline constexpr unsigned short kShi50fRdonly = 0x0001;
inline constexpr unsigned short kShi50fFull = 0x0002;
inline constexpr unsigned short kShi50fPersist = 0x0100;

// The record crosses into the system's code as it is: checked for both Windows architectures.
static_assert(sizeof(void*) == 4 || sizeof(void*) == 8);
static_assert(offsetof(ShareInfo50, shi50_type) == 13);
static_assert(offsetof(ShareInfo50, shi50_flags) == 14);
static_assert(offsetof(ShareInfo50, shi50_remark) == 16);
static_assert(offsetof(ShareInfo50, shi50_path) == 16 + sizeof(void*));
static_assert(offsetof(ShareInfo50, shi50_rw_password) == 16 + 2 * sizeof(void*));
static_assert(offsetof(ShareInfo50, shi50_ro_password) == 25 + 2 * sizeof(void*));
static_assert(sizeof(ShareInfo50) == (sizeof(void*) == 8 ? 50 : 42));

}  // namespace vorta::platform
