// The client's handles kept in the components' pointer-sized fields.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/FbApi.h"

namespace vorta::IBX::client {

// Turns the pointer-sized integer kept in a component into the client's handle type:
// reinterpret_cast for a pointer handle, static_cast for an integer one.
template <class H = platform::fb::Handle>
H ToHandle(std::uintptr_t value) {
  if constexpr (std::is_pointer_v<H>) {
    return reinterpret_cast<H>(value);
  } else {
    return static_cast<H>(value);
  }
}

// The reverse of ToHandle, choosing the cast the same way.
template <class H>
std::uintptr_t FromHandle(H handle) {
  if constexpr (std::is_pointer_v<H>) {
    return reinterpret_cast<std::uintptr_t>(handle);
  } else {
    return static_cast<std::uintptr_t>(handle);
  }
}

}  // namespace vorta::IBX::client
