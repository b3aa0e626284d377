// Off Windows the ANSI code page is Windows-1250 (Central European), by table, and case mapping
// covers ASCII, Latin-1 Supplement and Latin Extended-A, by rule.
#include "platform/Encoding.h"

#include <array>
#include <unordered_map>

namespace vorta::platform {
namespace {

// Bytes 0x80..0xFF of Windows-1250. The five bytes the code page leaves undefined (0xFFFF here) map
// to the C1 control characters of the same value, as Windows maps them, so every byte survives a
// round trip.
constexpr std::array<char16_t, 128> kCp1250High = {
    0x20AC, 0xFFFF, 0x201A, 0xFFFF, 0x201E, 0x2026, 0x2020, 0x2021,
    0xFFFF, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0xFFFF, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFF, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

char16_t HighByteToUnicode(unsigned char b) {
  char16_t c = kCp1250High[b - 0x80];
  return c == 0xFFFF ? static_cast<char16_t>(b) : c;
}

const std::unordered_map<char16_t, char>& UnicodeToHighByte() {
  static const std::unordered_map<char16_t, char> table = [] {
    std::unordered_map<char16_t, char> t;
    for (int b = 0x80; b <= 0xFF; ++b) t.emplace(HighByteToUnicode(static_cast<unsigned char>(b)), static_cast<char>(b));
    return t;
  }();
  return table;
}

// U+0130 (İ) and U+0131 (ı) are no pair of each other; they keep their case here.
bool EvenOddPair(char16_t c) { return (c >= 0x100 && c <= 0x137 && c != 0x130 && c != 0x131) || (c >= 0x14A && c <= 0x177); }
bool OddEvenPair(char16_t c) { return (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E); }

char16_t ToUpper(char16_t c) {
  if (c >= u'a' && c <= u'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // Latin-1 Supplement
  if (c == 0xFF) return 0x178;                                // ÿ -> Ÿ
  // Latin Extended-A: pairs upper/lower, even/odd in 0100..0137 and 014A..0177, odd/even in
  // 0139..0148 and 0179..017E.
  if (EvenOddPair(c)) return (c & 1) ? c - 1 : c;
  if (OddEvenPair(c)) return (c & 1) ? c : c - 1;
  return c;
}

char16_t ToLower(char16_t c) {
  if (c >= u'A' && c <= u'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c == 0x178) return 0xFF;
  if (EvenOddPair(c)) return (c & 1) ? c : c + 1;
  if (OddEvenPair(c)) return (c & 1) ? c + 1 : c;
  return c;
}

class Cp1250Codec final : public TextCodec {
 public:
  unsigned AnsiCodePage() override { return 1250; }

  std::u16string AnsiToUnicode(std::string_view bytes) override {
    std::u16string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
      auto b = static_cast<unsigned char>(ch);
      out += b < 0x80 ? static_cast<char16_t>(b) : HighByteToUnicode(b);
    }
    return out;
  }

  std::string UnicodeToAnsi(std::u16string_view text) override {
    const auto& table = UnicodeToHighByte();
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) {
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else if (auto it = table.find(c); it != table.end()) {
        out += it->second;
      } else {
        out += '?';
      }
    }
    return out;
  }

  std::u16string Upper(std::u16string_view text) override {
    std::u16string out(text);
    for (char16_t& c : out) c = ToUpper(c);
    return out;
  }

  std::u16string Lower(std::u16string_view text) override {
    std::u16string out(text);
    for (char16_t& c : out) c = ToLower(c);
    return out;
  }
};

}  // namespace

TextCodec& TextCodec::Default() {
  static Cp1250Codec codec;
  return codec;
}

}  // namespace vorta::platform
