// The text conversions on arbitrary bytes: UTF-8, UTF-16 in both byte orders and the ANSI code page.
// Properties: decoding never fails; well-formed UTF-8 survives UTF-16 and back unchanged; whatever
// UTF-16 decoding gives encodes back to UTF-8 and decodes to the same text when it holds no lone
// surrogate; ANSI bytes decoded and encoded again are the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "vorta/Text.h"

namespace {

// Well-formed UTF-8 by the Unicode standard's table (no surrogates, no overlongs, at most U+10FFFF).
bool WellFormedUtf8(std::string_view s) {
  std::size_t i = 0;
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  while (i < s.size()) {
    const unsigned char b = at(i);
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b < 0x80) n = 0;
    else if (b >= 0xC2 && b <= 0xDF) n = 1;
    else if (b == 0xE0) n = 2, lo = 0xA0;
    else if (b == 0xED) n = 2, hi = 0x9F;
    else if (b >= 0xE1 && b <= 0xEF) n = 2;
    else if (b == 0xF0) n = 3, lo = 0x90;
    else if (b == 0xF4) n = 3, hi = 0x8F;
    else if (b >= 0xF1 && b <= 0xF3) n = 3;
    else return false;
    if (i + n >= s.size()) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const unsigned char c = at(i + k);
      if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) return false;
    }
    i += n + 1;
  }
  return true;
}

bool HasLoneSurrogate(std::u16string_view t) {
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char16_t c = t[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF) {
        ++i;
        continue;
      }
      return true;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) return true;
  }
  return false;
}

using vorta::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::u16string fromUtf8 = vorta::FromUtf8(bytes);
  if (WellFormedUtf8(bytes)) Check(vorta::ToUtf8(fromUtf8) == bytes);
  // Decoding always gives well-formed text: U+FFFD stands for what could not be read.
  Check(!HasLoneSurrogate(fromUtf8));
  Check(vorta::FromUtf8(vorta::ToUtf8(fromUtf8)) == fromUtf8);

  for (const bool bigEndian : {false, true}) {
    const std::u16string fromUtf16 = vorta::FromUtf16Bytes(bytes, bigEndian);
    Check(fromUtf16.size() == (size + 1) / 2);
    if (size % 2 == 0) Check(vorta::ToUtf16Bytes(fromUtf16, bigEndian) == bytes);
    const std::string asUtf8 = vorta::ToUtf8(fromUtf16);
    Check(WellFormedUtf8(asUtf8));
    if (!HasLoneSurrogate(fromUtf16)) Check(vorta::FromUtf8(asUtf8) == fromUtf16);
  }

  // Every byte of the code page survives a round trip (the bytes it leaves undefined map to the C1
  // controls of the same value, as Windows maps them); text it cannot hold becomes '?', one per unit.
  const std::u16string fromAnsi = vorta::FromAnsi(bytes);
  Check(fromAnsi.size() == size);
  Check(vorta::ToAnsi(fromAnsi) == bytes);
  const std::u16string asText = vorta::FromUtf16Bytes(bytes, false);
  const std::string asAnsi = vorta::ToAnsi(asText);
  Check(asAnsi.size() == asText.size());
  const std::u16string again = vorta::FromAnsi(asAnsi);
  for (std::size_t i = 0; i < asText.size(); ++i) Check(asAnsi[i] == '?' || again[i] == asText[i]);
  return 0;
}
