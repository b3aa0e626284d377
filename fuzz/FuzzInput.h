// What the fuzz targets share: a broken property ends the run (libFuzzer keeps the input as a crash),
// and inputs made of parts separated by NUL.
#pragma once

#include <cstdlib>
#include <string_view>

namespace vorta::fuzz {

inline void Check(bool condition) {
  if (!condition) std::abort();
}

// The text up to the next NUL (all of it when there is none); rest keeps what follows that NUL.
inline std::string_view NextPart(std::string_view& rest) {
  const std::size_t end = rest.find('\0');
  const std::string_view part = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return part;
}

}  // namespace vorta::fuzz
