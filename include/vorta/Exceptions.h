/// \file
/// The exception classes shared by every unit. Messages are UTF-16 (Message()); what() gives UTF-8.
/// Units add their own classes derived from Exception (EServiceNotFound, EFRCopyFileException, ...).
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "vorta/Export.h"

namespace vorta {

/// The runtime's general exception: one message text.
class VORTA_API Exception : public std::exception {
 public:
  /// An exception with the message.
  explicit Exception(std::u16string message);
  /// The message.
  const std::u16string& Message() const noexcept { return message_; }
  /// The message as UTF-8.
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  std::u16string message_;
  std::string utf8_;
};

/// A failed operating-system call: the OS error code (Win32 error or errno) and the system's text for it.
class VORTA_API EOSError : public Exception {
 public:
  /// The error with the system's text for it (when the system has none, a Czech text with the number).
  explicit EOSError(std::uint32_t errorCode);
  /// The error with a message of the caller's.
  EOSError(std::uint32_t errorCode, std::u16string message);
  /// The OS error code.
  std::uint32_t ErrorCode() const noexcept { return errorCode_; }

 private:
  std::uint32_t errorCode_;
};

/// Raises EOSError for the calling thread's last OS error.
[[noreturn]] VORTA_API void RaiseLastOSError();

/// A text or value that cannot be converted (dates, numbers).
class VORTA_API EConvertError : public Exception {
 public:
  using Exception::Exception;
};

/// An internal check that failed.
class VORTA_API EAssertionFailed : public Exception {
 public:
  using Exception::Exception;
};

/// File streams: the file could not be opened or created. Both name the file and keep the OS error.
class VORTA_API EFileStreamError : public Exception {
 public:
  /// The error with its message, the file's name and the OS error code.
  EFileStreamError(std::u16string message, std::u16string fileName, std::uint32_t osError);
  /// The file's name.
  const std::u16string& FileName() const noexcept { return fileName_; }
  /// The OS error code.
  std::uint32_t OSErrorCode() const noexcept { return osError_; }

 private:
  std::u16string fileName_;
  std::uint32_t osError_;
};

/// The file could not be opened.
class VORTA_API EFOpenError : public EFileStreamError {
 public:
  /// The error with its Czech message, which names the file and gives the system's text for the OS error.
  EFOpenError(const std::u16string& fileName, std::uint32_t osError);
};

/// The file could not be created.
class VORTA_API EFCreateError : public EFileStreamError {
 public:
  /// The error with its Czech message, which names the file and gives the system's text for the OS error.
  EFCreateError(const std::u16string& fileName, std::uint32_t osError);
};

/// Writing to a file failed or wrote fewer bytes than asked (a full disk).
class VORTA_API EFileWriteError : public EFileStreamError {
 public:
  /// The error with its Czech message, which names the file and gives the system's text for the OS error.
  EFileWriteError(const std::u16string& fileName, std::uint32_t osError);
};

/// The registry layer: a value that is not of the type asked for, that cannot be read, or that the
/// system refused to write. The message names the value; the OS error is 0 for a wrong type.
class VORTA_API ERegistryException : public Exception {
 public:
  /// What went wrong.
  enum class Reason : std::uint8_t {
    InvalidType,    ///< the value is not of the type asked for
    GetDataFailed,  ///< the value cannot be read
    SetDataFailed   ///< the system refused to write the value
  };
  /// The error with its Czech message, which names the value.
  ERegistryException(Reason reason, const std::u16string& valueName, std::uint32_t osError = 0);
  /// What went wrong.
  Reason GetReason() const noexcept { return reason_; }
  /// The value's name.
  const std::u16string& ValueName() const noexcept { return valueName_; }
  /// The OS error code; 0 for a wrong type.
  std::uint32_t OSErrorCode() const noexcept { return osError_; }

 private:
  Reason reason_;
  std::u16string valueName_;
  std::uint32_t osError_;
};

}  // namespace vorta
