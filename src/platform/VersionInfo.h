// The version-information facility: a file's version resource, the values in it, and language names.
// On Windows the system's functions (GetFileVersionInfoW, VerQueryValueW, VerLanguageNameW); elsewhere
// the reader of PeVersionResource.h and a table of language names.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Facility.h"

namespace vorta::platform {

class VersionInfo {
 public:
  virtual ~VersionInfo() = default;
  // The file's version resource as the system copies it; false, with the reason left as the last error,
  // when the file cannot be read or has none.
  virtual bool Read(const std::u16string& fileName, std::string& block) = 0;
  // A value of the block by its path of keys ("\", "\VarFileInfo\Translation"): its bytes, or its text up
  // to the first zero character; false when the path names nothing. Nothing is read beyond the block.
  virtual bool QueryBytes(const std::string& block, const std::u16string& subBlock, std::string& value) = 0;
  virtual bool QueryText(const std::string& block, const std::u16string& subBlock, std::u16string& text) = 0;
  // The name of a language (its identifier in the low 16 bits); empty when unknown.
  virtual std::u16string LanguageName(std::uint32_t language) = 0;
  static VersionInfo& Default();
};

}  // namespace vorta::platform
