// The start parameters of a restore (TIBRestoreService::SetServiceStartOptions) with every input
// fuzzed: the options, verbose, the page size and buffers, the character set of the FSS repair (a
// run of it repeated, to pass the length limit), and the backup and database file lists (entries may
// be path=length). The input is "control bytes, character set NUL backup files NUL database files".
// Properties: the service start block reads back, item by item with the client's layout, to exactly
// the parameters put in, in the documented order; a length that is no integer raises EConvertError
// and a text over 65535 bytes EIBClientError, and the block then holds exactly the parameters before
// the one that raised.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "dbaccess/ibx/Client.h"
#include "vorta/Exceptions.h"
#include "vorta/IBX.h"
#include "vorta/SpecDBFunc/BackupRestore.h"
#include "vorta/StringList.h"
#include "vorta/Text.h"

namespace {

using vorta::fuzz::Check;
using vorta::fuzz::NextPart;

enum class Kind { Bare, Number, Text };

struct Param {
  std::uint8_t tag;
  Kind kind;
  std::uint32_t number = 0;
  std::string text;
  friend bool operator==(const Param&, const Param&) = default;
};

// The kind of each tag a restore sends.
std::optional<Kind> KindOf(std::uint8_t tag, bool first) {
  if (first) return tag == 2 ? std::optional<Kind>(Kind::Bare) : std::nullopt;  // isc_action_svc_restore
  switch (tag) {
    case 107:  // isc_spb_verbose
      return Kind::Bare;
    case 108:  // isc_spb_options
    case 10:   // isc_spb_res_page_size
    case 9:    // isc_spb_res_buffers
    case 7:    // isc_spb_bkp_length
    case 11:   // isc_spb_res_length
      return Kind::Number;
    case 13:   // isc_spb_res_fix_fss_data
    case 14:   // isc_spb_res_fix_fss_metadata
    case 5:    // isc_spb_bkp_file
    case 106:  // isc_spb_dbname
      return Kind::Text;
    default:
      return std::nullopt;
  }
}

// Reads a service start block back as the service manager does; false when it does not parse.
bool ReadBlock(std::string_view block, std::vector<Param>& params) {
  std::size_t pos = 0;
  const auto byte = [&](std::size_t at) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(block[at])); };
  while (pos < block.size()) {
    const auto tag = static_cast<std::uint8_t>(block[pos++]);
    const std::optional<Kind> kind = KindOf(tag, params.empty());
    if (!kind) return false;
    Param p{tag, *kind, 0, {}};
    if (*kind == Kind::Number) {
      if (block.size() - pos < 4) return false;
      p.number = byte(pos) | byte(pos + 1) << 8 | byte(pos + 2) << 16 | byte(pos + 3) << 24;
      pos += 4;
    } else if (*kind == Kind::Text) {
      if (block.size() - pos < 2) return false;
      const std::size_t length = byte(pos) | byte(pos + 1) << 8;
      pos += 2;
      if (block.size() - pos < length) return false;
      p.text = std::string(block.substr(pos, length));
      pos += length;
    }
    params.push_back(std::move(p));
  }
  return true;
}

// The integer of a file length: blanks around, a sign, decimal digits or "$"/"0x" and hex digits,
// within the signed 32-bit range (hex up to FFFFFFFF, taken as its bits).
std::optional<std::int32_t> Length(const std::u16string& text) {
  const std::u16string t = vorta::Trim(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) negative = t[i++] == u'-';
  unsigned base = 10;
  if (i < t.size() && t[i] == u'$') {
    base = 16;
    ++i;
  } else if (i + 1 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  if (i == t.size()) return std::nullopt;
  std::uint64_t value = 0;
  for (; i < t.size(); ++i) {
    const char16_t c = t[i];
    unsigned d = 0;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else return std::nullopt;
    value = value * base + d;
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  if (negative) {
    if (value > 0x80000000ull) return std::nullopt;
    return static_cast<std::int32_t>(-static_cast<std::int64_t>(value));
  }
  if (base == 10 && value > 0x7FFFFFFFull) return std::nullopt;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

bool Blank(const std::u16string& entry) {
  for (char16_t c : entry) {
    if (c > u' ') return false;
  }
  return true;
}

// What the documented order gives; the error that stops it, if any.
struct Expected {
  std::vector<Param> params;
  enum { None, Conversion, TooLong } error = None;
  std::u16string badLength;
};

bool AddText(Expected& e, std::uint8_t tag, const std::u16string& value) {
  std::string bytes = vorta::IBX::client::ToClient(value);
  if (bytes.size() > 65535) {
    e.error = Expected::TooLong;
    return false;
  }
  e.params.push_back({tag, Kind::Text, 0, std::move(bytes)});
  return true;
}

bool AddFiles(Expected& e, const vorta::TStringList& files, std::uint8_t nameTag, std::uint8_t lengthTag) {
  for (int i = 0; i < files.Count(); ++i) {
    const std::u16string& entry = files[i];
    if (Blank(entry)) continue;
    const std::size_t eq = entry.find(u'=');
    if (eq == std::u16string::npos) {
      if (!AddText(e, nameTag, entry)) return false;
      continue;
    }
    const std::optional<std::int32_t> length = Length(entry.substr(eq + 1));
    if (!length) {
      e.error = Expected::Conversion;
      e.badLength = entry.substr(eq + 1);
      return false;
    }
    if (!AddText(e, nameTag, entry.substr(0, eq))) return false;
    e.params.push_back({lengthTag, Kind::Number, static_cast<std::uint32_t>(*length), {}});
  }
  return true;
}

std::int32_t Int32At(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Control: options, flags (verbose, page size and buffers given or default), page size, buffers,
  // whether the character set repeats to 64 KiB.
  constexpr std::size_t kControl = 12;
  if (size < kControl) return 0;
  const std::uint8_t options = data[0], flags = data[1];
  const std::int32_t pageSize = Int32At(data + 2), buffers = Int32At(data + 6);
  std::string_view rest(reinterpret_cast<const char*>(data) + kControl, size - kControl);
  std::u16string charset;
  const std::u16string charsetOnce = vorta::FromUtf8(NextPart(rest));
  charset = charsetOnce;
  if (data[10] >= 0xFC && !charsetOnce.empty()) {
    // Repeated to 65534..65537 units: at the limit of a text's length (rarely: it is slow).
    const std::size_t length = 65534 + (data[10] - 0xFCu);
    while (charset.size() < length) charset += charsetOnce;
    charset.resize(length);
  }
  vorta::TStringList backupFiles, databaseFiles;
  backupFiles.SetText(vorta::FromUtf8(NextPart(rest)));
  databaseFiles.SetText(vorta::FromUtf8(rest));

  vorta::SpecDBFunc::TIBRestoreService service;
  service.Options = vorta::IBX::TRestoreOptions::FromBits(static_cast<std::uint8_t>(options & 0x7F));
  service.Verbose = (flags & 1) != 0;
  if (flags & 2) service.PageSize = pageSize;
  if (flags & 4) service.PageBuffers = buffers;
  if (!(flags & 8)) service.FixFssCharacterSet = charset;
  service.SetBackupFile(backupFiles);
  service.SetDatabaseName(databaseFiles);

  Expected expected;
  {
    std::uint32_t mask = 0;
    for (unsigned bit = 0; bit < 7; ++bit) {
      if (options & (1u << bit)) mask |= 0x0100u << bit;  // isc_spb_res_deactivate_idx .. use_all_space
    }
    expected.params.push_back({2, Kind::Bare, 0, {}});
    expected.params.push_back({108, Kind::Number, mask, {}});
    if (service.Verbose) expected.params.push_back({107, Kind::Bare, 0, {}});
    if (service.PageSize > 0) expected.params.push_back({10, Kind::Number, static_cast<std::uint32_t>(service.PageSize), {}});
    if (service.PageBuffers > 0) {
      expected.params.push_back({9, Kind::Number, static_cast<std::uint32_t>(service.PageBuffers), {}});
    }
    const bool fss = service.FixFssCharacterSet.empty() ||
                     (AddText(expected, 13, service.FixFssCharacterSet) && AddText(expected, 14, service.FixFssCharacterSet));
    if (fss && AddFiles(expected, backupFiles, 5, 7)) AddFiles(expected, databaseFiles, 106, 11);
  }

  try {
    service.SetServiceStartOptions();
    Check(expected.error == Expected::None);
    Check(service.Action() == 2);
  } catch (const vorta::IBX::EIBClientError& e) {
    Check(expected.error == Expected::TooLong && e.Message() == u"Parametr služby je delší než 65535 bajtů.");
  } catch (const vorta::EConvertError& e) {
    Check(expected.error == Expected::Conversion &&
          e.Message() == u"'" + expected.badLength + u"' is not a valid integer value");
  }
  std::vector<Param> got;
  Check(ReadBlock(service.StartParams(), got));
  Check(got == expected.params);
  return 0;
}
