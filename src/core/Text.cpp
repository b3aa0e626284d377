// UTF-8 and UTF-16 conversions, trimming and number formatting; the ANSI code page and case
// mapping are the platform's (platform/Encoding.h).
#include "vorta/Text.h"

#include "core/FileNameBytes.h"
#include "platform/Encoding.h"

namespace vorta {
namespace {

// U+FFFD, the Unicode replacement character.
constexpr char16_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The caller must pass a scalar value up to 0x10FFFF. For example, U+20AC takes the 3-byte branch
// and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Values from 0x10000 up are split into a surrogate pair: U+1F600 becomes D83D DE00.
void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

// Every code unit up to U+0020 is blank, control characters included; other Unicode spaces are
// not.
bool IsBlank(char16_t c) { return c <= u' '; }

// A byte that is not part of any UTF-8 sequence, kept in a file name as a lone low surrogate.
constexpr char32_t kEscapedBytes = 0xDC00;
// Only DC80 to DCFF are escapes, because bytes below 0x80 are always valid ASCII and are never
// escaped.
bool IsEscapedByte(char32_t c) { return c >= 0xDC80 && c <= 0xDCFF; }

// Plain text gets one U+FFFD per ill-formed subpart. File names get one escape per byte, so the
// exact bytes can be restored.
void AppendIllFormed(std::u16string& out, std::string_view subpart, bool escapeBytes) {
  if (!escapeBytes) {
    out += kReplacement;
    return;
  }
  for (const char b : subpart) out += static_cast<char16_t>(kEscapedBytes + static_cast<unsigned char>(b));
}

// Unpaired surrogates: U+FFFD, or (for file names) the escaped bytes U+DC80..U+DCFF as those bytes.
std::string EncodeUtf8(std::u16string_view text, bool unescapeBytes) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // The pair test runs first, so the unescape branch is reached only for a unit that does not
    // start a valid pair.
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (unescapeBytes && IsEscapedByte(c)) {
      out += static_cast<char>(c - kEscapedBytes);
      continue;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      // Any surrogate still unpaired at this point is written as U+FFFD.
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

// Decodes with the "maximal subpart" practice of the Unicode standard: each ill-formed subsequence
// (a lead byte with as many valid continuation bytes as follow it) becomes one U+FFFD, or (for file
// names) each of its bytes becomes its escape U+DC80..U+DCFF.
std::u16string DecodeUtf8(std::string_view bytes, bool escapeBytes) {
  std::u16string out;
  out.reserve(bytes.size());
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    unsigned char b = s[i];
    if (b < 0x80) {
      out += static_cast<char16_t>(b);
      ++i;
      continue;
    }
    int length = 0;
    char32_t c = 0;
    // The narrower second-byte bounds reject overlong forms (E0, F0), surrogates (ED) and values
    // above U+10FFFF (F4).
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    // Lead bytes C0, C1 and F5 to FF, and stray continuation bytes 80 to BF, fall to the one-byte
    // ill-formed case below.
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2, c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3, c = b & 0x0F;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4, c = b & 0x07;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      AppendIllFormed(out, bytes.substr(i, 1), escapeBytes);
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool complete = true;
    for (int k = 1; k < length; ++k, ++j) {
      unsigned char lo = (k == 1) ? low : 0x80, hi = (k == 1) ? high : 0xBF;
      // A bad byte ends the subpart without being consumed, so it is read again as the next lead
      // byte. E2 82 41 gives one U+FFFD (or DCE2 DC82) and then 'A'.
      if (j >= n || s[j] < lo || s[j] > hi) {
        complete = false;
        break;
      }
      c = (c << 6) | (s[j] & 0x3F);
    }
    if (complete) {
      AppendUtf16(out, c);
    } else {
      AppendIllFormed(out, bytes.substr(i, j - i), escapeBytes);
    }
    i = j;
  }
  return out;
}

}  // namespace

std::string ToUtf8(std::u16string_view text) { return EncodeUtf8(text, false); }
std::u16string FromUtf8(std::string_view bytes) { return DecodeUtf8(bytes, false); }

std::string FileNameToBytes(std::u16string_view name) { return EncodeUtf8(name, true); }
std::u16string FileNameFromBytes(std::string_view bytes) { return DecodeUtf8(bytes, true); }

std::u16string FromUtf16Bytes(std::string_view bytes, bool bigEndian) {
  std::u16string out;
  out.reserve(bytes.size() / 2 + 1);
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t i = 0;
  // Code units are copied as they are, with no surrogate check. An odd trailing byte becomes one
  // U+FFFD.
  for (; i + 1 < bytes.size(); i += 2) {
    out += bigEndian ? static_cast<char16_t>((s[i] << 8) | s[i + 1])
                     : static_cast<char16_t>((s[i + 1] << 8) | s[i]);
  }
  if (i < bytes.size()) out += kReplacement;
  return out;
}

std::string ToUtf16Bytes(std::u16string_view text, bool bigEndian) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char16_t c : text) {
    // Every code unit becomes exactly two bytes in the requested order, with surrogates written
    // unchanged.
    char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

unsigned AnsiCodePage() { return platform::Use<platform::TextCodec>().AnsiCodePage(); }
std::u16string FromAnsi(std::string_view bytes) {
  return platform::Use<platform::TextCodec>().AnsiToUnicode(bytes);
}
std::string ToAnsi(std::u16string_view text) {
  return platform::Use<platform::TextCodec>().UnicodeToAnsi(text);
}
std::u16string UpperCase(std::u16string_view text) {
  return platform::Use<platform::TextCodec>().Upper(text);
}
std::u16string LowerCase(std::u16string_view text) {
  return platform::Use<platform::TextCodec>().Lower(text);
}

bool SameText(std::u16string_view a, std::u16string_view b) {
  // Lengths are compared first, so texts whose upper-case forms would differ in length never
  // match. Identical texts skip the platform mapping.
  if (a.size() != b.size()) return false;
  if (a == b) return true;
  return UpperCase(a) == UpperCase(b);
}

std::u16string TrimLeft(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return std::u16string(text.substr(i));
}

std::u16string TrimRight(std::u16string_view text) {
  std::size_t n = text.size();
  while (n > 0 && IsBlank(text[n - 1])) --n;
  return std::u16string(text.substr(0, n));
}

// The right end is trimmed first; blank means any unit up to U+0020.
std::u16string Trim(std::u16string_view text) { return TrimLeft(TrimRight(text)); }

// std::to_string gives plain decimal digits with a leading '-' for negatives, widened to UTF-16.
std::u16string IntToStr(std::int64_t value) { return Widen(std::to_string(value)); }

}  // namespace vorta
