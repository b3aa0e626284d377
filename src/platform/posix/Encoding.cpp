// Off Windows the ANSI code page is Windows-1250 (Central European), by table, and case mapping
// covers ASCII, Latin-1 Supplement and Latin Extended-A, by rule.
#include "platform/Encoding.h"

#include "core/Windows1250.h"

namespace vorta::platform {
namespace {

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

  std::u16string AnsiToUnicode(std::string_view bytes) override { return cp1250::Decode(bytes); }

  std::string UnicodeToAnsi(std::u16string_view text) override { return cp1250::Encode(text); }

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
