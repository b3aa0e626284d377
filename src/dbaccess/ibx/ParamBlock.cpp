// Parameter block builder and info answer reader.
#include "dbaccess/ibx/ParamBlock.h"

#include "dbaccess/ibx/Client.h"
#include "vorta/IBX.h"
#include "vorta/Text.h"

namespace vorta::IBX {

// The length takes one byte, so 255 bytes is the most. For example, "abc" under tag t gives t, 3,
// 'a', 'b', 'c'.
void ParamBlock::ShortString(std::uint8_t tag, std::string_view value) {
  if (value.size() > 255) throw EIBClientError(u"Parametr připojení je delší než 255 bajtů.");
  Byte(tag);
  Byte(static_cast<std::uint8_t>(value.size()));
  bytes_.append(value);
}

// The length goes low byte first. For example, 300 bytes (0x12C) give 0x2C, then 0x01.
void ParamBlock::String(std::uint8_t tag, std::string_view value) {
  if (value.size() > 65535) throw EIBClientError(u"Parametr služby je delší než 65535 bajtů.");
  Byte(tag);
  Byte(static_cast<std::uint8_t>(value.size() & 0xFF));
  Byte(static_cast<std::uint8_t>(value.size() >> 8));
  bytes_.append(value);
}

// Names are trimmed before tagOf maps them. Values are sent untrimmed, converted to UTF-8.
void ParamBlock::AttachLines(const TStringList& params, std::uint8_t (*tagOf)(const std::u16string& name)) {
  for (int i = 0; i < params.Count(); ++i) {
    if (params[i].find(u'=') == std::u16string::npos) continue;  // no name=value line: nothing to send
    ShortString(tagOf(Trim(params.Names(i))), client::ToClient(params.ValueFromIndex(i)));
  }
}

// Little-endian: 0x01020304 goes out as 04 03 02 01.
void ParamBlock::Int32(std::uint8_t tag, std::uint32_t value) {
  Byte(tag);
  for (int shift = 0; shift < 32; shift += 8) Byte(static_cast<std::uint8_t>(value >> shift));
}

void InfoReader::Need(std::size_t count) const {
  // Written as remaining bytes against count, so nothing can overflow. Each read checks before it
  // advances, so pos_ never passes the end.
  if (answer_.size() - pos_ < count) throw EIBClientError(u"Neúplná odpověď správce služeb databázového serveru.");
}

std::uint8_t InfoReader::Tag() {
  Need(1);
  return static_cast<std::uint8_t>(answer_[pos_++]);
}

std::uint16_t InfoReader::Int16() {
  Need(2);
  const auto* p = reinterpret_cast<const unsigned char*>(answer_.data() + pos_);
  pos_ += 2;
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t InfoReader::Int32() {
  Need(4);
  const auto* p = reinterpret_cast<const unsigned char*>(answer_.data() + pos_);
  pos_ += 4;
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::string_view InfoReader::String() {
  // Int16 advances past the length before Need checks the text, so a cut text raises.
  const std::uint16_t length = Int16();
  Need(length);
  const std::string_view value = answer_.substr(pos_, length);
  pos_ += length;
  return value;
}

// Reads every item of the answer. A time-out or not-ready item makes the result NotYet, even if
// part of a line was appended. Text accumulates across calls, so after a line item an empty text
// means the output has ended.
LineAnswer ReadLineAnswer(std::string_view answer, std::string& text) {
  InfoReader reader(answer);
  bool notYet = false, sawLine = false;
  while (!reader.AtEnd()) {
    const std::uint8_t tag = reader.Tag();
    if (tag == platform::fb::isc_info_svc_line) {
      text.append(reader.String());
      sawLine = true;
    } else if (tag == platform::fb::isc_info_svc_timeout || tag == platform::fb::isc_info_data_not_ready) {
      notYet = true;
    } else if (tag == platform::fb::isc_info_end) {
      break;
    } else {
      throw EIBClientError(u"Neočekávaná odpověď správce služeb databázového serveru.");
    }
  }
  if (notYet) return LineAnswer::NotYet;
  if (!sawLine) throw EIBClientError(u"Neočekávaná odpověď správce služeb databázového serveru.");
  return text.empty() ? LineAnswer::End : LineAnswer::Line;
}

bool ReadRunningAnswer(std::string_view answer) {
  InfoReader reader(answer);
  // Tag raises on an empty answer. The && reads the number only when the first item is the running
  // item.
  return reader.Tag() == platform::fb::isc_info_svc_running && reader.Int32() != 0;
}

}  // namespace vorta::IBX
