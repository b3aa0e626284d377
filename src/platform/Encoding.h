// The ANSI code page and locale-aware case mapping: the system's on Windows; off Windows
// Windows-1250 and case tables for Latin-1 Supplement and Latin Extended-A.
#pragma once

#include <string>
#include <string_view>

#include "platform/Facility.h"

namespace vorta::platform {

class TextCodec {
 public:
  virtual ~TextCodec() = default;
  virtual unsigned AnsiCodePage() = 0;
  virtual std::u16string AnsiToUnicode(std::string_view bytes) = 0;
  // Characters the code page cannot hold become '?'.
  virtual std::string UnicodeToAnsi(std::u16string_view text) = 0;
  virtual std::u16string Upper(std::u16string_view text) = 0;
  virtual std::u16string Lower(std::u16string_view text) = 0;
  static TextCodec& Default();
};

}  // namespace vorta::platform
