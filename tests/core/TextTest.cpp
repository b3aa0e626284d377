// Text conversions: UTF-8 and UTF-16 with malformed input, the ANSI code page for every Czech letter,
// case mapping and trimming.
#include <gtest/gtest.h>

#include <string>

#include "vorta/Text.h"

namespace vorta {
namespace {

// One Czech letter in both cases, with the byte each case has in Windows-1250.
struct CzechLetter {
  char16_t lower, upper;
  unsigned char lowerByte, upperByte;  // Windows-1250
};

// Every letter of the Czech alphabet that ASCII lacks, with its Windows-1250 bytes.
constexpr CzechLetter kCzechLetters[] = {
    {u'á', u'Á', 0xE1, 0xC1}, {u'č', u'Č', 0xE8, 0xC8}, {u'ď', u'Ď', 0xEF, 0xCF}, {u'é', u'É', 0xE9, 0xC9},
    {u'ě', u'Ě', 0xEC, 0xCC}, {u'í', u'Í', 0xED, 0xCD}, {u'ň', u'Ň', 0xF2, 0xD2}, {u'ó', u'Ó', 0xF3, 0xD3},
    {u'ř', u'Ř', 0xF8, 0xD8}, {u'š', u'Š', 0x9A, 0x8A}, {u'ť', u'Ť', 0x9D, 0x8D}, {u'ú', u'Ú', 0xFA, 0xDA},
    {u'ů', u'Ů', 0xF9, 0xD9}, {u'ý', u'Ý', 0xFD, 0xDD}, {u'ž', u'Ž', 0x9E, 0x8E},
};

// The ASSERT in SetUp ends each test before its body runs when the code page is not 1250, so the
// byte tables below never run against another code page.
class AnsiCodePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests of the Windows build run with the Czech locale (scripts/test-all.sh); elsewhere the
    // library's code page is always Windows-1250.
    ASSERT_EQ(AnsiCodePage(), 1250u) << "the ANSI code page must be Windows-1250 for these tests";
  }
};

// Each letter pair is checked both ways: both UTF-16 characters become their two Windows-1250
// bytes, and those bytes decode back to the same pair.
TEST_F(AnsiCodePageTest, EveryCzechLetterConvertsBothWays) {
  for (const CzechLetter& l : kCzechLetters) {
    SCOPED_TRACE(ToUtf8(std::u16string{l.lower, u' ', l.upper}));
    const std::string bytes{static_cast<char>(l.lowerByte), static_cast<char>(l.upperByte)};
    EXPECT_EQ(ToAnsi(std::u16string{l.lower, l.upper}), bytes);
    EXPECT_EQ(FromAnsi(bytes), (std::u16string{l.lower, l.upper}));
  }
}

// All 255 non-zero bytes must decode to characters that encode back to the same bytes. So no byte
// of this code page decodes to something ToAnsi would turn into '?'.
TEST_F(AnsiCodePageTest, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(ToAnsi(FromAnsi(all)), all);
}

// € has the byte 0x80 in Windows-1250, so it is kept. Ω has no byte there and becomes '?'.
TEST_F(AnsiCodePageTest, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  EXPECT_EQ(ToAnsi(u"a€b"), "a\x80" "b");
  EXPECT_EQ(ToAnsi(u"Ωx"), "?x");
  EXPECT_EQ(ToAnsi(u""), "");
}

// Case mapping is not limited to Windows-1250: the German, Polish and Hungarian letters on the
// last line map as well.
TEST(CaseMapping, CzechLettersMapBothWays) {
  for (const CzechLetter& l : kCzechLetters) {
    SCOPED_TRACE(ToUtf8(std::u16string{l.lower}));
    EXPECT_EQ(UpperCase(std::u16string{l.lower}), std::u16string{l.upper});
    EXPECT_EQ(LowerCase(std::u16string{l.upper}), std::u16string{l.lower});
  }
  EXPECT_EQ(UpperCase(u"Příliš žluťoučký kůň úpěl ďábelské ódy"), u"PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ ÚPĚL ĎÁBELSKÉ ÓDY");
  EXPECT_EQ(LowerCase(u"ÄÖÜ ŁŚŹ ŐŰ"), u"äöü łśź őű");
}

// SameText ignores only case. Letters with and without diacritics differ, and so do texts of
// different lengths.
TEST(CaseMapping, SameTextIgnoresCaseOnly) {
  EXPECT_TRUE(SameText(u"Žluťoučký", u"ŽLUŤOUČKÝ"));
  EXPECT_TRUE(SameText(u"", u""));
  EXPECT_FALSE(SameText(u"zlutoucky", u"žluťoučký"));
  EXPECT_FALSE(SameText(u"abc", u"abcd"));
}

// The text has characters of each UTF-8 length: 1 byte (A), 2 bytes (á), 3 bytes (€), and 4 bytes
// (U+1F600, a surrogate pair in UTF-16). U+FFFF is encoded as EF BF BF like any other character.
TEST(Utf8, RoundTripsEveryPlane) {
  const std::u16string text = u"Aá€\U0001F600\uFFFF";
  EXPECT_EQ(ToUtf8(text), "A\xC3\xA1\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBF");
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
}

// A lead byte followed by valid continuation bytes, cut short, yields one U+FFFD: "\xE2\x82"
// before "z" is one. A sequence that can never be valid yields one U+FFFD per byte: the overlong
// C0 AF gives two, the encoded surrogate three, the value beyond U+10FFFF four.
TEST(Utf8, MalformedInputDecodesWithReplacementCharacters) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string expected;
  };
  const Case cases[] = {
      {"lone continuation byte", "a\x80z", u"a\uFFFDz"},
      {"truncated two-byte sequence at the end", "a\xC3", u"a\uFFFD"},
      {"truncated three-byte sequence followed by ASCII", "\xE2\x82z", u"\uFFFDz"},
      {"overlong encoding of '/'", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"invalid bytes FE FF", "\xFE\xFF", u"\uFFFD\uFFFD"},
      {"empty", "", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FromUtf8(c.bytes), c.expected);
  }
}

TEST(Utf8, UnpairedSurrogatesEncodeAsReplacementCharacters) {
  EXPECT_EQ(ToUtf8(std::u16string{u'a', char16_t(0xD800), u'b'}), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(ToUtf8(std::u16string{char16_t(0xDC00)}), "\xEF\xBF\xBD");
}

// In the LE bytes, 61 00 is 'a' and 0D 01 is U+010D, 'č'; BE swaps each pair. A third byte with no
// partner decodes to U+FFFD.
TEST(Utf16Bytes, BothByteOrdersAndAnOddTrailingByte) {
  EXPECT_EQ(FromUtf16Bytes(std::string("\x61\x00\x0D\x01", 4), false), u"ač");
  EXPECT_EQ(FromUtf16Bytes(std::string("\x00\x61\x01\x0D", 4), true), u"ač");
  EXPECT_EQ(FromUtf16Bytes(std::string("\x61\x00\x62", 3), false), u"a\uFFFD");
  EXPECT_EQ(ToUtf16Bytes(u"ač", false), std::string("\x61\x00\x0D\x01", 4));
  EXPECT_EQ(ToUtf16Bytes(u"ač", true), std::string("\x00\x61\x01\x0D", 4));
}

// Everything up to U+0020 counts as a blank, including \x01. U+00A0 does not, so it survives Trim.
TEST(Trim, BlanksAreControlCharactersAndSpaces) {
  EXPECT_EQ(Trim(u" \t\r\n x y \x01"), u"x y");
  EXPECT_EQ(TrimLeft(u"  x "), u"x ");
  EXPECT_EQ(TrimRight(u"  x "), u"  x");
  EXPECT_EQ(Trim(u"\u00A0x\u00A0"), u"\u00A0x\u00A0");  // a no-break space is not a blank
  EXPECT_EQ(Trim(u"   "), u"");
}

}  // namespace
}  // namespace vorta
