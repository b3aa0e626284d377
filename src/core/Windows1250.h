// The Windows-1250 (Central European) code page by table: the ANSI code page off Windows, and the
// WIN1250 character set of database connections on every system.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vorta::cp1250 {

// Bytes 0x80..0xFF. The five bytes the code page leaves undefined (0xFFFF here) map to the C1 control
// characters of the same value, as Windows maps them, so every byte survives a round trip.
inline constexpr std::array<char16_t, 128> kHigh = {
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

inline char16_t HighByteToUnicode(unsigned char b) {
  const char16_t c = kHigh[b - 0x80];
  return c == 0xFFFF ? static_cast<char16_t>(b) : c;
}

inline const std::unordered_map<char16_t, char>& UnicodeToHighByte() {
  static const std::unordered_map<char16_t, char> table = [] {
    std::unordered_map<char16_t, char> t;
    for (int b = 0x80; b <= 0xFF; ++b) t.emplace(HighByteToUnicode(static_cast<unsigned char>(b)), static_cast<char>(b));
    return t;
  }();
  return table;
}

inline std::u16string Decode(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    out += b < 0x80 ? static_cast<char16_t>(b) : HighByteToUnicode(b);
  }
  return out;
}

// Characters the code page cannot hold become '?'.
inline std::string Encode(std::u16string_view text) {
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

}  // namespace vorta::cp1250
