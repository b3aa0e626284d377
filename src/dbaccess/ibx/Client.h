// The loaded client library: its entry points, the status check every call goes through, and the
// conversion of texts to and from the client.
#pragma once

#include <string>

#include "platform/FbApi.h"

namespace vorta::IBX::client {

namespace fb = platform::fb;

// The entry points, loaded on first use; a missing library or entry point raises EIBClientError
// naming it (and is tried again on the next use).
const fb::Api& Api();

// Raises EIBInterBaseError for a status vector that reports an error.
void Check(const fb::ISC_STATUS* status);

// The server's numeric code for a status vector, after the mapping documented in vorta/IBX.h.
std::int32_t ErrorCode(const fb::ISC_STATUS* status);

// Texts go to the client as UTF-8 (the parameter blocks say so); what comes back is UTF-8 when it is
// valid UTF-8 and the ANSI code page otherwise (older servers' messages).
std::string ToClient(const std::u16string& text);
std::u16string FromClient(std::string_view bytes);

}  // namespace vorta::IBX::client
