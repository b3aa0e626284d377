// The shared exception classes and their messages.
#include "vorta/Exceptions.h"

#include "platform/System.h"
#include "vorta/Text.h"

namespace vorta {
namespace {

// When the platform has no text for the code, the message names the number, so OS error messages
// are never empty.
std::u16string OSErrorText(std::uint32_t code) {
  std::u16string text = platform::Use<platform::SystemErrors>().Text(code);
  if (text.empty()) text = u"Chyba operačního systému číslo " + IntToStr(code);
  return text;
}

// The name is wrapped in double quotes as it is, with no escaping of quotes inside it.
std::u16string Quote(const std::u16string& fileName) { return u"\"" + fileName + u"\""; }

}  // namespace

// utf8_ is built from message_ rather than from the moved-from parameter. This relies on message_
// being declared before utf8_, since members initialise in declaration order.
Exception::Exception(std::u16string message) : message_(std::move(message)), utf8_(ToUtf8(message_)) {}

// This delegates so that the message text comes from the OS description of the code.
EOSError::EOSError(std::uint32_t errorCode) : EOSError(errorCode, OSErrorText(errorCode)) {}

EOSError::EOSError(std::uint32_t errorCode, std::u16string message)
    : Exception(std::move(message)), errorCode_(errorCode) {}

// The error code is read when the throw happens, so call this directly after the failing call,
// before anything else can change the last error.
void RaiseLastOSError() { throw EOSError(platform::Use<platform::SystemErrors>().LastError()); }

EFileStreamError::EFileStreamError(std::u16string message, std::u16string fileName, std::uint32_t osError)
    : Exception(std::move(message)), fileName_(std::move(fileName)), osError_(osError) {}

// The message is the file name in quotes, followed by the OS description of osError; the name and
// code are also kept as fields.
EFOpenError::EFOpenError(const std::u16string& fileName, std::uint32_t osError)
    : EFileStreamError(u"Nelze otevřít soubor " + Quote(fileName) + u". " + OSErrorText(osError), fileName,
                       osError) {}

EFCreateError::EFCreateError(const std::u16string& fileName, std::uint32_t osError)
    : EFileStreamError(u"Nelze vytvořit soubor " + Quote(fileName) + u". " + OSErrorText(osError), fileName,
                       osError) {}

EFileWriteError::EFileWriteError(const std::u16string& fileName, std::uint32_t osError)
    : EFileStreamError(u"Chyba při zápisu do souboru " + Quote(fileName) + u". " + OSErrorText(osError), fileName,
                       osError) {}

namespace {

// SetDataFailed, and any value not listed in the switch, falls through to the write-failure
// message after it.
std::u16string RegistryMessage(ERegistryException::Reason reason, const std::u16string& valueName) {
  const std::u16string quoted = u"'" + valueName + u"'";
  switch (reason) {
    case ERegistryException::Reason::InvalidType:
      return u"Neplatný datový typ hodnoty " + quoted;
    case ERegistryException::Reason::GetDataFailed:
      return u"Nepodařilo se načíst data hodnoty " + quoted;
    case ERegistryException::Reason::SetDataFailed:
      break;
  }
  return u"Nepodařilo se zapsat data hodnoty " + quoted;
}

}  // namespace

ERegistryException::ERegistryException(Reason reason, const std::u16string& valueName, std::uint32_t osError)
    : Exception(RegistryMessage(reason, valueName)), reason_(reason), valueName_(valueName), osError_(osError) {}

}  // namespace vorta
