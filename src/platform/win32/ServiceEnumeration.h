// Listing the services of a manager in buffers of a given size: Windows hands the list out in parts and
// says where to go on (the resume handle); Wine (8.0) ignores the resume handle and always answers from
// the first service, so there a part that does not hold the whole list is dropped and asked for again in
// a buffer of the size the system needs. Exposed for the tests, which list in small buffers.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Services.h"

namespace vorta::platform {

// The buffer size of one call when the caller names none (what the family's programs always used).
inline constexpr std::size_t ServiceEnumerationBuffer = 147492;

bool EnumerateServicesInParts(SC_HANDLE manager, std::uint32_t typeMask, std::uint32_t stateMask,
                              std::size_t bufferBytes, std::vector<ServiceEntry>& services);

}  // namespace vorta::platform
