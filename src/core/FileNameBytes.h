// File names where the system keeps them as bytes (Linux): converted to and from the library's
// UTF-16 text without loss. Valid UTF-8 is decoded as UTF-8; every byte that is not part of a valid
// UTF-8 sequence becomes the lone low surrogate U+DC00 plus the byte (only the bytes 0x80 to 0xFF can
// be invalid, so U+DC80..U+DCFF: byte 0xE8 is U+DCE8), and such a surrogate becomes that byte again on
// the way back. UTF-8 never encodes a surrogate, so two names differ as texts exactly when they differ
// as bytes. Any other unpaired surrogate, which no name read from the disk holds, is written as U+FFFD.
// This applies to file names only; ToUtf8 and FromUtf8 keep their U+FFFD rules for all other text.
#pragma once

#include <string>
#include <string_view>

namespace vorta {

std::string FileNameToBytes(std::u16string_view name);
std::u16string FileNameFromBytes(std::string_view bytes);

}  // namespace vorta
