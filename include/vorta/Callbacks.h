/// \file
/// Callback types through which long operations report progress and ask about failures.
/// Each may be empty: then nothing is reported and nothing can be stopped.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "vorta/Export.h"  // stops a host older than C++20 with a clear message

namespace vorta {

/// A progress report: aProc is a percentage, or a negative code on message lines (each caller says which).
using TShowProgress = std::function<void(std::int32_t aProc, const std::u16string& aText)>;

/// The same report answering true to go on, false to cancel.
using TShowProgressFunc = std::function<bool(std::int32_t aProc, const std::u16string& aText)>;

/// Asked when one item of a multi-step operation fails: true skips it and goes on, false stops.
using TErrorFunc = std::function<bool(const std::u16string& aText)>;

}  // namespace vorta
