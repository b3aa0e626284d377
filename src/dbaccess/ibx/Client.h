// The loaded client library: its entry points, the status check every call goes through, and the
// conversion of texts to and from the client.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "platform/FbApi.h"

namespace vorta::IBX::client {

namespace fb = platform::fb;

// The entry points, loaded on first use; a missing library or entry point raises EIBClientError
// naming it (and is tried again on the next use).
const fb::Api& Api();

// Raises EIBInterBaseError for a status vector that reports an error.
void Check(const fb::ISC_STATUS* status);
// The same error, made but not raised (null for a status without an error): for a call made on another
// thread, whose texts must be copied before that thread goes on.
std::exception_ptr ErrorOf(const fb::ISC_STATUS* status);
// Whether a status reports that the connection to the server is lost (so that nothing can be closed
// on the server's side either).
bool ConnectionLost(const fb::ISC_STATUS* status);

// The server's numeric code for a status vector, after the mapping documented in vorta/IBX.h.
std::int32_t ErrorCode(const fb::ISC_STATUS* status);

// Texts go to the client as UTF-8 (the parameter blocks say so); what comes back is UTF-8 when it is
// valid UTF-8 and the ANSI code page otherwise (older servers' messages).
std::string ToClient(const std::u16string& text);
std::u16string FromClient(std::string_view bytes);

// The character sets a connection's statements and results are converted in (lc_ctype).
enum class Charset : std::uint8_t { None, Utf8, Win1250 };
// The character set an lc_ctype names (any case, blanks around ignored); empty when unknown.
std::optional<Charset> CharsetNamed(const std::u16string& name);
std::string Encode(Charset charset, const std::u16string& text);
std::u16string Decode(Charset charset, std::string_view bytes);

}  // namespace vorta::IBX::client
