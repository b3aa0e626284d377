/// \file
/// The registry's predefined root keys, with their Win32 values: a pointer-sized HKEY, the 32-bit
/// constant widened with its sign (HKEY_CURRENT_USER is 0xFFFFFFFF80000001 in a 64-bit process and
/// 0x80000001 in a 32-bit one). 0 is no key.
#pragma once

#include <cstdint>

#include "vorta/Export.h"  // stops a host older than C++20 with a clear message

namespace vorta {

/// A registry key: the platform's HKEY, pointer-sized; 0 is no key.
using TRootKey = std::uintptr_t;

/// The predefined root keys.
namespace RootKeys {
/// The key of a predefined 32-bit value, widened with its sign.
constexpr TRootKey Predefined(std::uint32_t value) {
  return static_cast<TRootKey>(static_cast<std::intptr_t>(static_cast<std::int32_t>(value)));
}
inline constexpr TRootKey ClassesRoot = Predefined(0x80000000u);      ///< HKEY_CLASSES_ROOT
inline constexpr TRootKey CurrentUser = Predefined(0x80000001u);      ///< HKEY_CURRENT_USER
inline constexpr TRootKey LocalMachine = Predefined(0x80000002u);     ///< HKEY_LOCAL_MACHINE
inline constexpr TRootKey Users = Predefined(0x80000003u);            ///< HKEY_USERS
inline constexpr TRootKey PerformanceData = Predefined(0x80000004u);  ///< HKEY_PERFORMANCE_DATA
inline constexpr TRootKey CurrentConfig = Predefined(0x80000005u);    ///< HKEY_CURRENT_CONFIG
inline constexpr TRootKey DynData = Predefined(0x80000006u);          ///< HKEY_DYN_DATA
}  // namespace RootKeys

}  // namespace vorta
