// The database access layer's parameter blocks and the reader of the server's info answers. The first
// byte chooses what the rest is (then the second byte: how often the lines repeat, or how many bytes
// of a line a previous answer left precede the answer):
// - the name=value parameter lines of a database or a service-manager connection (repeated a chosen
//   number of times, so that the block limit is reached): the attach block, read back item by item,
//   holds the version, the lines in order under the tags their names map to with their UTF-8 values,
//   and the UTF-8 mark, and nothing more; an unknown name, a value over 255 bytes or a block over
//   32767 bytes raises the documented error of the first such line instead;
// - a sequence of builder calls (one-byte and two-byte length texts, numbers, bytes): the block reads
//   back to what was put in; a text over its length limit raises and leaves the block as it was;
// - an answer buffer as the client hands it over (item, two-byte little-endian length, data, ...,
//   isc_info_end, or cut anywhere), in a buffer of exactly its size so that a read past it is caught:
//   the line reader and the running-state reader answer what an independent walk of the items says,
//   a cut item raises "incomplete answer" and an unknown item "unexpected answer".
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "dbaccess/ibx/Client.h"
#include "dbaccess/ibx/ParamBlock.h"
#include "vorta/IBX.h"
#include "vorta/StringList.h"
#include "vorta/Text.h"

namespace {

using vorta::IBX::EIBClientError;
using vorta::IBX::ParamBlock;

using vorta::fuzz::Check;

constexpr char16_t kTooLongShort[] = u"Parametr připojení je delší než 255 bajtů.";
constexpr char16_t kTooLongLong[] = u"Parametr služby je delší než 65535 bajtů.";
constexpr char16_t kIncomplete[] = u"Neúplná odpověď správce služeb databázového serveru.";
constexpr char16_t kUnexpected[] = u"Neočekávaná odpověď správce služeb databázového serveru.";

struct Item {
  std::uint8_t tag;
  std::string value;
};

// Reads an attach block back: one-byte tags, one-byte lengths. False when a length passes the end.
bool ReadShortItems(std::string_view block, std::vector<Item>& items) {
  std::size_t pos = 0;
  while (pos < block.size()) {
    if (block.size() - pos < 2) return false;
    const auto tag = static_cast<std::uint8_t>(block[pos]);
    const auto length = static_cast<std::uint8_t>(block[pos + 1]);
    pos += 2;
    if (block.size() - pos < length) return false;
    items.push_back({tag, std::string(block.substr(pos, length))});
    pos += length;
  }
  return true;
}

// ---- Attach blocks from parameter lines ------------------------------------------------------------

void AttachBlock(std::uint8_t control, std::string_view text, bool database) {
  // From 0xC0 on the lines repeat until their text passes the block limit, give or take a little.
  const int repeats = control < 0xC0 ? 1 : std::min<int>(300, 32767 / static_cast<int>(std::max<std::size_t>(text.size(), 1)) + (control & 3));
  vorta::TStringList once;
  once.LoadFromBytes(text);
  vorta::TStringList params;
  for (int r = 0; r < repeats; ++r) {
    for (int i = 0; i < once.Count(); ++i) params.Add(once[i]);
  }

  // What the block must hold, or the error the first bad line raises.
  std::vector<Item> expected;
  std::optional<std::u16string> error;
  std::size_t size = database ? 3 : 4;  // version (two bytes for a service) and the UTF-8 mark
  for (int i = 0; i < params.Count() && !error; ++i) {
    if (params[i].find(u'=') == std::u16string::npos) continue;
    const std::u16string name = vorta::Trim(params.Names(i));
    const std::u16string lower = vorta::LowerCase(name);
    std::uint8_t tag = 0;
    if (lower == u"user_name") tag = 28;
    else if (lower == u"password") tag = 29;
    else if (lower == u"role_name" || lower == u"sql_role_name") tag = 60;
    else if (database && lower == u"lc_ctype") tag = 48;
    if (tag == 0) {
      error = (database ? u"Neznámý parametr připojení k databázi: " : u"Neznámý parametr připojení ke správci služeb: ") +
              name;
      break;
    }
    std::string value = vorta::IBX::client::ToClient(params.ValueFromIndex(i));
    if (value.size() > 255) {
      error = kTooLongShort;
      break;
    }
    size += 2 + value.size();
    expected.push_back({tag, std::move(value)});
  }
  if (!error && size > 32767) {
    error = database ? u"Parametry připojení k databázi jsou delší než 32767 bajtů."
                     : u"Parametry připojení ke správci služeb jsou delší než 32767 bajtů.";
  }

  try {
    const ParamBlock block = database ? vorta::IBX::DatabaseParams(params) : vorta::IBX::ServiceAttachParams(params);
    Check(!error);
    const std::string& bytes = block.Bytes();
    Check(bytes.size() == size && bytes.size() <= 32767);
    std::vector<Item> items;
    if (database) {
      Check(bytes[0] == 1);  // isc_dpb_version1
      Check(ReadShortItems(std::string_view(bytes).substr(1), items));
      Check(!items.empty() && items.front().tag == 77 && items.front().value.empty());  // isc_dpb_utf8_filename
      items.erase(items.begin());
    } else {
      Check(bytes[0] == 2 && bytes[1] == 2);  // isc_spb_version, isc_spb_current_version
      Check(ReadShortItems(std::string_view(bytes).substr(2), items));
      Check(!items.empty() && items.back().tag == 118 && items.back().value.empty());  // isc_spb_utf8_filename
      items.pop_back();
    }
    Check(items.size() == expected.size());
    for (std::size_t k = 0; k < items.size(); ++k) {
      Check(items[k].tag == expected[k].tag && items[k].value == expected[k].value);
    }
  } catch (const EIBClientError& e) {
    Check(error && e.Message() == *error);
  }
}

// ---- The builder's calls ------------------------------------------------------------------------------

void BuilderCalls(FuzzedDataProvider& input) {
  ParamBlock block;
  std::string expected;  // the block as an independent encoder writes it
  struct Put {
    int kind;  // 0 byte, 1 short text, 2 long text, 3 number
    std::uint8_t tag;
    std::string text;
    std::uint32_t number;
  };
  std::vector<Put> puts;
  int longTexts = 0;
  while (input.remaining_bytes() > 0) {
    const int kind = input.ConsumeIntegralInRange<int>(0, 3);
    const auto tag = input.ConsumeIntegral<std::uint8_t>();
    Put put{kind, tag, {}, 0};
    const std::size_t sizeBefore = block.Bytes().size();
    switch (kind) {
      case 0:
        block.Byte(tag);
        expected += static_cast<char>(tag);
        break;
      case 1:
      case 2: {
        // A text given in the input, or a long run of one character to reach the limits.
        if (longTexts == 2 || input.ConsumeBool()) {
          put.text = input.ConsumeRandomLengthString(300);
        } else {
          ++longTexts;  // two per input: the block stays small enough to be quick
          const std::size_t limit = kind == 1 ? 255 : 65535;
          const std::size_t length = limit - 2 + input.ConsumeIntegralInRange<std::size_t>(0, 4);
          put.text.assign(length, static_cast<char>(input.ConsumeIntegral<std::uint8_t>()));
        }
        const std::size_t limit = kind == 1 ? 255 : 65535;
        try {
          if (kind == 1) block.ShortString(tag, put.text);
          else block.String(tag, put.text);
          Check(put.text.size() <= limit);
          expected += static_cast<char>(tag);
          expected += static_cast<char>(put.text.size() & 0xFF);
          if (kind == 2) expected += static_cast<char>(put.text.size() >> 8);
          expected += put.text;
        } catch (const EIBClientError& e) {
          Check(put.text.size() > limit);
          Check(e.Message() == (kind == 1 ? kTooLongShort : kTooLongLong));
          Check(block.Bytes().size() == sizeBefore);  // nothing of it written
          continue;
        }
        break;
      }
      default:
        put.number = input.ConsumeIntegral<std::uint32_t>();
        block.Int32(tag, put.number);
        expected += static_cast<char>(tag);
        for (int shift = 0; shift < 32; shift += 8) expected += static_cast<char>((put.number >> shift) & 0xFF);
        break;
    }
    puts.push_back(std::move(put));
  }
  Check(block.Bytes() == expected);

  // Read back item by item as the client reads it: each item lies within the block.
  std::string_view bytes = block.Bytes();
  std::size_t pos = 0;
  for (const Put& put : puts) {
    Check(pos < bytes.size() && static_cast<std::uint8_t>(bytes[pos]) == put.tag);
    ++pos;
    if (put.kind == 1 || put.kind == 2) {
      const std::size_t lengthBytes = put.kind == 1 ? 1 : 2;
      Check(bytes.size() - pos >= lengthBytes);
      std::size_t length = static_cast<std::uint8_t>(bytes[pos]);
      if (put.kind == 2) length |= static_cast<std::size_t>(static_cast<std::uint8_t>(bytes[pos + 1])) << 8;
      pos += lengthBytes;
      Check(bytes.size() - pos >= length && bytes.substr(pos, length) == put.text);
      pos += length;
    } else if (put.kind == 3) {
      Check(bytes.size() - pos >= 4);
      vorta::IBX::InfoReader reader(bytes.substr(pos, 4));
      Check(reader.Int32() == put.number && reader.AtEnd());
      pos += 4;
    }
  }
  Check(pos == bytes.size());
}

// ---- Info answers ---------------------------------------------------------------------------------------

enum class Outcome { Line, End, NotYet, Incomplete, Unexpected };

// An independent walk of an isc_info_svc_line answer.
Outcome WalkLineAnswer(std::string_view a, std::string& text) {
  std::size_t pos = 0;
  bool notYet = false, sawLine = false;
  while (pos < a.size()) {
    const auto tag = static_cast<std::uint8_t>(a[pos++]);
    if (tag == 62) {  // isc_info_svc_line
      if (a.size() - pos < 2) return Outcome::Incomplete;
      const std::size_t length = static_cast<std::uint8_t>(a[pos]) | (static_cast<std::uint8_t>(a[pos + 1]) << 8);
      pos += 2;
      if (a.size() - pos < length) return Outcome::Incomplete;
      text.append(a.substr(pos, length));
      pos += length;
      sawLine = true;
    } else if (tag == 64 || tag == 4) {  // isc_info_svc_timeout, isc_info_data_not_ready
      notYet = true;
    } else if (tag == 1) {  // isc_info_end
      break;
    } else {
      return Outcome::Unexpected;
    }
  }
  if (notYet) return Outcome::NotYet;
  if (!sawLine) return Outcome::Unexpected;
  return text.empty() ? Outcome::End : Outcome::Line;
}

void InfoAnswer(std::uint8_t control, std::string_view rest) {
  // Part of a line a previous answer left, then the answer itself.
  const std::size_t beforeSize = std::min<std::size_t>(control % 8, rest.size());
  const std::string before(rest.substr(0, beforeSize));
  const std::string bytes(rest.substr(beforeSize));
  const std::unique_ptr<char[]> buffer(new char[bytes.size()]);  // exactly the answer: no slack to read
  if (!bytes.empty()) std::copy(bytes.begin(), bytes.end(), buffer.get());
  const std::string_view answer(buffer.get(), bytes.size());

  std::string expectedText = before;
  const Outcome expected = WalkLineAnswer(answer, expectedText);
  std::string text = before;
  try {
    const vorta::IBX::LineAnswer got = vorta::IBX::ReadLineAnswer(answer, text);
    Check((got == vorta::IBX::LineAnswer::Line && expected == Outcome::Line) ||
          (got == vorta::IBX::LineAnswer::End && expected == Outcome::End) ||
          (got == vorta::IBX::LineAnswer::NotYet && expected == Outcome::NotYet));
    Check(text == expectedText);
  } catch (const EIBClientError& e) {
    Check(e.Message() == (expected == Outcome::Incomplete ? kIncomplete : expected == Outcome::Unexpected ? kUnexpected : u""));
  }

  // The running state: isc_info_svc_running with a four-byte number.
  std::optional<bool> running;
  if (!answer.empty() && static_cast<std::uint8_t>(answer[0]) != 67) running = false;
  if (answer.size() >= 5 && static_cast<std::uint8_t>(answer[0]) == 67) {
    running = answer[1] != 0 || answer[2] != 0 || answer[3] != 0 || answer[4] != 0;
  }
  try {
    const bool got = vorta::IBX::ReadRunningAnswer(answer);
    Check(running && got == *running);
  } catch (const EIBClientError& e) {
    Check(!running && e.Message() == kIncomplete);
  }

  // Any item's text found by the reader lies within the answer.
  vorta::IBX::InfoReader reader(answer);
  try {
    while (!reader.AtEnd()) {
      const std::uint8_t tag = reader.Tag();
      if (tag == 62 || tag == 63) {
        const std::string_view value = reader.String();
        Check(value.empty() || (value.data() >= answer.data() && value.data() + value.size() <= answer.data() + answer.size()));
      } else if (tag == 67) {
        reader.Int32();
      } else if (tag == 1) {
        break;
      }
    }
  } catch (const EIBClientError& e) {
    Check(e.Message() == kIncomplete);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  switch (data[0] % 4) {
    case 0:
      AttachBlock(data[1], rest, true);
      break;
    case 1:
      AttachBlock(data[1], rest, false);
      break;
    case 2: {
      FuzzedDataProvider input(data + 1, size - 1);
      BuilderCalls(input);
      break;
    }
    default:
      InfoAnswer(data[1], rest);
      break;
  }
  return 0;
}
