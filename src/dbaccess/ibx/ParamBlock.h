// Parameter blocks of the client (database attach, service attach, service start) and the reader of
// service info answers. Numbers are little-endian, as the client expects them on every platform.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vorta/StringList.h"

namespace vorta::IBX {

class ParamBlock {
 public:
  void Byte(std::uint8_t value) { bytes_ += static_cast<char>(value); }
  // A text with a one-byte length (database and service attach blocks); longer texts raise.
  void ShortString(std::uint8_t tag, std::string_view value);
  // A text with a two-byte length (service start blocks); longer texts raise.
  void String(std::uint8_t tag, std::string_view value);
  // Each name=value line of a parameter list (lines without "=" are skipped) as a text with a one-byte
  // length under the tag its trimmed name maps to; tagOf raises for a name it does not know.
  void AttachLines(const TStringList& params, std::uint8_t (*tagOf)(const std::u16string& name));
  // A 32-bit number (service start blocks).
  void Int32(std::uint8_t tag, std::uint32_t value);
  const std::string& Bytes() const { return bytes_; }
  void Clear() { bytes_.clear(); }

 private:
  std::string bytes_;
};

// Walks a service-query answer: each item a tag, then (for the items read here) its data. The reader
// only looks at the answer: keep the answer alive while reading.
class InfoReader {
 public:
  explicit InfoReader(std::string_view answer) : answer_(answer) {}
  bool AtEnd() const { return pos_ >= answer_.size(); }
  std::uint8_t Tag();                     // the next item's tag
  std::string_view String();              // two-byte length, then the bytes
  std::uint32_t Int32();                  // four bytes
  std::uint16_t Int16();

 private:
  void Need(std::size_t count) const;
  std::string_view answer_;
  std::size_t pos_ = 0;
};

// What an answer to isc_info_svc_line says: a line (its text), the end of the output (an empty line),
// or no line yet (the query's time-out passed while the task wrote nothing: the line item comes empty,
// or with part of a line, and isc_info_svc_timeout or isc_info_data_not_ready follows). Part of a line
// is appended to text, so that the next answer completes it.
enum class LineAnswer { Line, End, NotYet };
LineAnswer ReadLineAnswer(std::string_view answer, std::string& text);

// Whether an answer to isc_info_svc_running says that the service's task still runs (an answer that
// begins with another item says it does not; a cut one raises).
bool ReadRunningAnswer(std::string_view answer);

// The attach blocks made of a connection's name=value parameter lines (Database.cpp, Services.cpp):
// the block's version, the lines under the tags their names map to, and the mark that every text is
// UTF-8. An unknown name, a value longer than 255 bytes or a block longer than the client takes raise
// EIBClientError.
ParamBlock DatabaseParams(const TStringList& params);
ParamBlock ServiceAttachParams(const TStringList& params);

}  // namespace vorta::IBX
