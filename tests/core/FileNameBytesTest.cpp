// File names as bytes: UTF-8 where they are UTF-8, every other byte as its escape U+DC80..U+DCFF, and
// back to the same bytes; the general UTF-8 conversion keeps its U+FFFD rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/FileNameBytes.h"
#include "vorta/Text.h"

namespace vorta {
namespace {

std::string Hex(const std::string& bytes) {
  std::string out;
  char part[4];
  for (const char c : bytes) {
    std::snprintf(part, sizeof part, "%02X ", static_cast<unsigned char>(c));
    out += part;
  }
  return out;
}

TEST(FileNameBytes, DecodesUtf8AndEscapesEveryOtherByte) {
  struct Case {
    const char* what;
    std::string bytes;
    std::u16string name;
  };
  const Case cases[] = {
      {"ASCII", "soubor.txt", u"soubor.txt"},
      {"Czech letters in UTF-8", "\xC5\x99\xC3\xAD.txt", u"ří.txt"},
      {"a Windows-1250 č", "\xE8.txt", u"\xDCE8.txt"},
      {"a Windows-1250 é", "\xE9.txt", u"\xDCE9.txt"},
      {"a lead byte cut short, each byte alone", "\xE2\x82.", u"\xDCE2\xDC82."},
      {"a continuation byte alone", "a\x80", u"a\xDC80"},
      {"an encoded surrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
      {"an overlong slash", "\xC0\xAF", u"\xDCC0\xDCAF"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
      {"U+FFFD itself stays U+FFFD", "\xEF\xBF\xBD", u"\xFFFD"},
      {"a character beyond the BMP", "\xF0\x9F\x93\x81", u"\U0001F4C1"},
      {"a valid character after a bad byte", "\xFF\xC5\x99", u"\xDCFFř"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FileNameFromBytes(c.bytes), c.name);
    EXPECT_EQ(Hex(FileNameToBytes(c.name)), Hex(c.bytes));
  }
}

// Every name of one and two bytes, and every three-byte name that begins with a lead byte, comes back
// as the same bytes; so no two names meet in one text.
TEST(FileNameBytes, EveryByteSequenceSurvivesARoundTrip) {
  int failures = 0;
  const auto check = [&](const std::string& bytes) {
    if (FileNameToBytes(FileNameFromBytes(bytes)) != bytes && ++failures <= 5) ADD_FAILURE() << Hex(bytes);
  };
  for (int a = 1; a < 256; ++a) {
    check(std::string{static_cast<char>(a)});
    for (int b = 1; b < 256; ++b) {
      check(std::string{static_cast<char>(a), static_cast<char>(b)});
      if (a >= 0xC0) {
        for (const int c : {0x41, 0x80, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF}) {
          check(std::string{static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
        }
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

// Texts that no name on disk decodes to: a lone surrogate other than an escape is written as U+FFFD,
// and a high surrogate followed by an escape is a pair, as everywhere in UTF-16.
TEST(FileNameBytes, OtherLoneSurrogatesAreWrittenAsReplacement) {
  EXPECT_EQ(Hex(FileNameToBytes(u"a\xD800" u"b")), Hex("a\xEF\xBF\xBD" "b"));
  EXPECT_EQ(Hex(FileNameToBytes(u"\xDC7F")), Hex("\xEF\xBF\xBD"));
  EXPECT_EQ(Hex(FileNameToBytes(u"\xDD00")), Hex("\xEF\xBF\xBD"));
  EXPECT_EQ(Hex(FileNameToBytes(u"\xD83D\xDC80")), Hex("\xF0\x9F\x92\x80"));
}

TEST(FileNameBytes, TheGeneralConversionKeepsItsReplacementCharacter) {
  EXPECT_EQ(FromUtf8("\xE8.txt"), u"\xFFFD.txt");
  EXPECT_EQ(FromUtf8("\xE2\x82."), u"\xFFFD.");
  EXPECT_EQ(Hex(ToUtf8(u"\xDCE8.txt")), Hex("\xEF\xBF\xBD.txt"));
}

}  // namespace
}  // namespace vorta
