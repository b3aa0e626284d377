// The file-system facility: what the portable code needs of files, in the library's own words.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Facility.h"

namespace vorta::platform {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // The whole content of a file opened for reading while others may read it too (deny write).
  // Failure raises EFOpenError naming the file, with the OS error.
  virtual std::string ReadWholeFile(const std::u16string& fileName) = 0;
  // Creates or truncates the file and writes the bytes. A file that cannot be created raises
  // EFCreateError, a failed or short write EFileWriteError; both name the file.
  virtual void WriteWholeFile(const std::u16string& fileName, const std::string& bytes) = 0;
  // Opens the file for reading and closes it again: 0 when that works, otherwise the OS error
  // (on Windows 32 or 33 when another process holds the file without sharing it).
  virtual std::uint32_t ProbeOpenForReading(const std::u16string& fileName) = 0;
  static FileSystem& Default();
};

}  // namespace vorta::platform
