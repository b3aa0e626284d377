// UTF-16 at the Win32 boundary: wchar_t is 16 bits on Windows, so the texts pass unchanged.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace vorta::platform {

// A path given to the system here holds no U+0000, where the text would end: the facilities' defaults
// refuse one before (platform/PathChecks.h).
inline const wchar_t* W(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }
inline std::u16string U(const wchar_t* text) { return text ? reinterpret_cast<const char16_t*>(text) : u""; }
inline std::u16string U(const wchar_t* text, std::size_t length) {
  return std::u16string(reinterpret_cast<const char16_t*>(text), length);
}

}  // namespace vorta::platform
