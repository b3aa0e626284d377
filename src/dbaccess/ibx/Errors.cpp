// The database access layer's error classes.
#include "vorta/IBX.h"

namespace vorta::IBX {

EIBError::EIBError(std::u16string message, std::int32_t ibErrorCode, std::vector<std::intptr_t> statusVector)
    : Exception(std::move(message)), ibErrorCode_(ibErrorCode), statusVector_(std::move(statusVector)) {}

}  // namespace vorta::IBX
