// The exception classes shared by every unit. Messages are UTF-16 (Message()); what() gives UTF-8.
// Units add their own classes derived from Exception (EServiceNotFound, EFRCopyFileException, ...).
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "vorta/Export.h"

namespace vorta {

// The runtime's general exception: one message text.
class VORTA_API Exception : public std::exception {
 public:
  explicit Exception(std::u16string message);
  const std::u16string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  std::u16string message_;
  std::string utf8_;
};

// A failed operating-system call: the OS error code (Win32 error or errno) and the system's text for it.
class VORTA_API EOSError : public Exception {
 public:
  explicit EOSError(std::uint32_t errorCode);
  EOSError(std::uint32_t errorCode, std::u16string message);
  std::uint32_t ErrorCode() const noexcept { return errorCode_; }

 private:
  std::uint32_t errorCode_;
};

// Raises EOSError for the calling thread's last OS error.
[[noreturn]] VORTA_API void RaiseLastOSError();

// A text or value that cannot be converted (dates, numbers).
class VORTA_API EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// An internal check that failed.
class VORTA_API EAssertionFailed : public Exception {
 public:
  using Exception::Exception;
};

// File streams: the file could not be opened or created. Both name the file and keep the OS error.
class VORTA_API EFileStreamError : public Exception {
 public:
  EFileStreamError(std::u16string message, std::u16string fileName, std::uint32_t osError);
  const std::u16string& FileName() const noexcept { return fileName_; }
  std::uint32_t OSErrorCode() const noexcept { return osError_; }

 private:
  std::u16string fileName_;
  std::uint32_t osError_;
};

class VORTA_API EFOpenError : public EFileStreamError {
 public:
  EFOpenError(const std::u16string& fileName, std::uint32_t osError);
};

class VORTA_API EFCreateError : public EFileStreamError {
 public:
  EFCreateError(const std::u16string& fileName, std::uint32_t osError);
};

// Writing to a file failed or wrote fewer bytes than asked (a full disk).
class VORTA_API EFileWriteError : public EFileStreamError {
 public:
  EFileWriteError(const std::u16string& fileName, std::uint32_t osError);
};

// The registry layer: a value that is not of the type asked for, that cannot be read, or that the
// system refused to write. The message names the value; the OS error is 0 for a wrong type.
class VORTA_API ERegistryException : public Exception {
 public:
  enum class Reason : std::uint8_t { InvalidType, GetDataFailed, SetDataFailed };
  ERegistryException(Reason reason, const std::u16string& valueName, std::uint32_t osError = 0);
  Reason GetReason() const noexcept { return reason_; }
  const std::u16string& ValueName() const noexcept { return valueName_; }
  std::uint32_t OSErrorCode() const noexcept { return osError_; }

 private:
  Reason reason_;
  std::u16string valueName_;
  std::uint32_t osError_;
};

}  // namespace vorta
