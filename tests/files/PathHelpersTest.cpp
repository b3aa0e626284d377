// Padding, delimiters, taking names apart and numbered extensions, as tables.
#include <gtest/gtest.h>

#include "platform/Files.h"
#include "vorta/Exceptions.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"

namespace vorta::FileRoutines {
namespace {

// A Windows-style path with the platform's delimiter, so the same table holds on every OS.
std::u16string P(std::u16string path) {
  // Each backslash becomes the platform's delimiter, so "C:\a\b.tar.gz" becomes "C:/a/b.tar.gz"
  // where the delimiter is "/".
  const char16_t d = platform::Use<platform::FileSystem>().PathDelimiter();
  for (char16_t& c : path) {
    if (c == u'\\') c = d;
  }
  return path;
}

// Any count of zero or less, down to the smallest int, gives an empty string.
TEST(TextPad, RepeatsOrGivesNothing) {
  EXPECT_EQ(TextPad(3, u'*'), u"***");
  EXPECT_EQ(TextPad(0, u'*'), u"");
  EXPECT_EQ(TextPad(-5, u'*'), u"");
  EXPECT_EQ(TextPad(-2147483647 - 1, u'*'), u"");
}

TEST(IntToStrPad, PadsOnEitherSideAndNeverCuts) {
  struct Case {
    std::int32_t value, width;
    char16_t pad;
    bool left;
    std::u16string expected;
  };
  // The padding goes before the minus sign, as in "0-5", and a longer value is never cut. INT_MIN
  // is 11 characters, so width 12 adds one space.
  const Case cases[] = {
      {7, 3, u'0', true, u"007"},   {7, 3, u'0', false, u"700"},  {-5, 3, u'0', true, u"0-5"},
      {1234, 3, u'0', true, u"1234"}, {0, 0, u' ', true, u"0"},   {12, -4, u' ', true, u"12"},
      {-2147483647 - 1, 12, u' ', true, u" -2147483648"},
      // Any negative width gives the value unpadded: width minus the length must not wrap around.
      {7, -2147483647 - 1, u'0', true, u"7"},   {7, -2147483647 - 1, u'0', false, u"7"},
      {-2147483647 - 1, -2147483647 - 1, u'0', true, u"-2147483648"}, {2147483647, -1, u'0', true, u"2147483647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " width " << c.width);
    EXPECT_EQ(IntToStrPad(c.value, c.width, c.pad, c.left), c.expected);
  }
}

TEST(TrailingDelimiters, BothStylesOneAtATime) {
  struct Case {
    std::u16string path, without, with;
  };
  // Without drops exactly one trailing delimiter of either style. With keeps a path that already
  // ends in one and appends otherwise: "/" after a path starting with "/", "\" after one starting
  // with a letter. An empty path stays empty in both.
  const Case cases[] = {
      {u"/srv/data/", u"/srv/data", u"/srv/data/"},
      {u"C:\\data", u"C:\\data", u"C:\\data\\"},
      {u"data/", u"data", u"data\\"},  // starts with a letter: the slash becomes a backslash
      {u"C:\\data\\\\", u"C:\\data\\", u"C:\\data\\\\"},
      {u"/", u"", u"/"},
      {u"\\", u"", u"\\"},
      {u"", u"", u""},
      {u"a", u"a", u"a\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.path));
    EXPECT_EQ(GetLocalPathWithoutDelimitorExt(c.path), c.without);
    EXPECT_EQ(GetLocalPathWithDelimitorExt(c.path), c.with);
  }
}

TEST(ExtractFileNamePath, DropsTheDrivePart) {
  struct Case {
    std::u16string path, expected;
  };
  // Everything up to the last ':' goes, and the character after it too. "a:b:cd" has its last
  // colon at index 3, so "a:b:" and "c" are dropped, leaving "d". A path without a colon is
  // unchanged.
  const Case cases[] = {
      {u"C:\\dir\\a.txt", u"dir\\a.txt"}, {u"dir\\a.txt", u"dir\\a.txt"}, {u"C:", u""},  {u"C:\\", u""},
      {u"", u""},                         {u"a:b:cd", u"d"},                 {u":", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.path));
    EXPECT_EQ(FRExtractFileNamePath(c.path), c.expected);
  }
}

TEST(ExtractPoorFileName, NoDirectoryNoLastExtension) {
  struct Case {
    std::u16string name, expected;
  };
  // The name after the last delimiter, minus its last extension. A dot in a folder name ("a.b")
  // does not count. ".profile" is all extension, so it gives an empty string.
  const Case cases[] = {
      {P(u"C:\\a\\b.tar.gz"), u"b.tar"}, {u"readme", u"readme"}, {P(u"C:\\a.b\\readme"), u"readme"},
      {u".profile", u""},                {P(u"dir\\"), u""},      {u"", u""},
      {u"x.", u"x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.name));
    EXPECT_EQ(FRExtractPoorFileName(c.name), c.expected);
  }
}

TEST(NextFileExt, ExactlyWidthCharactersEndingInTheNumber) {
  struct Case {
    std::uint16_t number;
    std::u16string stem;
    std::uint16_t width;
    std::u16string expected;
  };
  // Always exactly width characters. The stem is cut to leave room for the digits, and the number
  // is zero-padded to fill what the stem leaves: "BAK" with 12 gives "B12", "~" with 7 gives
  // "~07", and 999 replaces the whole of "ABCD".
  const Case cases[] = {
      {1, u"", 3, u"001"},    {12, u"BAK", 3, u"B12"}, {7, u"~", 3, u"~07"}, {999, u"ABCD", 3, u"999"},
      {5, u"AB", 3, u"AB5"},  {0, u"", 1, u"0"},       {65535, u"", 5, u"65535"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.number << " " << ToUtf8(c.stem) << " " << c.width);
    EXPECT_EQ(FRNextFileExt(c.number, c.stem, c.width), c.expected);
  }
}

TEST(NextFileExt, TooManyDigitsRaise) {
  // Each number has more digits than the width allows: four digits in 3, one digit in 0, five
  // digits in 4.
  for (auto [number, width] : {std::pair<std::uint16_t, std::uint16_t>{1000, 3}, {1, 0}, {65535, 4}}) {
    try {
      FRNextFileExt(number, u"X", width);
      ADD_FAILURE() << number << " in width " << width;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"Chyba při generování jména přípony!");
    }
  }
}

}  // namespace
}  // namespace vorta::FileRoutines
