/// \file
/// Text helpers shared by every unit: the library's texts are UTF-16 (std::u16string).
/// UTF-8, UTF-16 byte order and the ANSI code page are converted here and nowhere else;
/// malformed input never fails: each bad sequence decodes to U+FFFD (see docs/text-and-dates.md).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vorta/Export.h"

namespace vorta {

/// UTF-8. Unpaired surrogates encode as U+FFFD; each maximal ill-formed subpart decodes as one U+FFFD.
///@{
VORTA_API std::string ToUtf8(std::u16string_view text);
VORTA_API std::u16string FromUtf8(std::string_view bytes);
///@}

/// UTF-16 as bytes, little or big endian. An odd trailing byte decodes as U+FFFD.
///@{
VORTA_API std::u16string FromUtf16Bytes(std::string_view bytes, bool bigEndian);
VORTA_API std::string ToUtf16Bytes(std::u16string_view text, bool bigEndian);
///@}

/// The ANSI code page: the system's on Windows, Windows-1250 (Central European) elsewhere.
/// Characters the code page cannot hold become '?'.
///@{
VORTA_API unsigned AnsiCodePage();
VORTA_API std::u16string FromAnsi(std::string_view bytes);
VORTA_API std::string ToAnsi(std::u16string_view text);
///@}

/// Locale-aware case mapping (the system's on Windows; Latin-1 Supplement and Latin Extended-A
/// by table elsewhere) and comparison without regard to case.
///@{
VORTA_API std::u16string UpperCase(std::u16string_view text);
VORTA_API std::u16string LowerCase(std::u16string_view text);
VORTA_API bool SameText(std::u16string_view a, std::u16string_view b);
///@}

/// The text without leading and trailing blanks (Trim), without leading ones (TrimLeft), without
/// trailing ones (TrimRight). Blanks are characters up to and including the space (U+0000..U+0020),
/// as the runtime trims them.
///@{
VORTA_API std::u16string Trim(std::u16string_view text);
VORTA_API std::u16string TrimLeft(std::u16string_view text);
VORTA_API std::u16string TrimRight(std::u16string_view text);
///@}

/// The number in decimal, with a minus sign when negative.
VORTA_API std::u16string IntToStr(std::int64_t value);

/// For ASCII-only literals and diagnostics: widens each byte (no decoding).
inline std::u16string Widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace vorta
