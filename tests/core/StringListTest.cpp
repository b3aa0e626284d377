// TStringList: entries and object slots, the name=value rules, and loading and saving files in
// every encoding.
#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "vorta/Exceptions.h"
#include "vorta/StringList.h"
#include "vorta/Text.h"

namespace vorta {
namespace {

TStringList ListOf(std::initializer_list<std::u16string> lines) {
  TStringList list;
  for (const auto& line : lines) list.Add(line);
  return list;
}

TEST(StringList, EntriesCarryTheirObjectSlots) {
  TStringList list;
  list.Add(u"b", 2);
  list.Insert(0, u"a", 1);
  list.Add(u"c", 0xFFFFFFFFu);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[0], u"a");
  EXPECT_EQ(list.Objects(0), 1u);
  EXPECT_EQ(list.Objects(2), 0xFFFFFFFFu);
  list.Delete(1);
  EXPECT_EQ(list.Text(), u"a\r\nc\r\n");
  EXPECT_EQ(list.IndexOf(u"C"), 1);
  EXPECT_EQ(list.IndexOf(u"x"), -1);
}

// Valid indexes are 0 to Count()-1 for reading and deleting, on both sides of the range. Insert
// alone also takes Count(), so one list shows both bounds.
TEST(StringList, IndexOutsideTheListRaises) {
  TStringList list = ListOf({u"a"});
  EXPECT_THROW(list.Strings(1), Exception);
  EXPECT_THROW(list.Strings(-1), Exception);
  EXPECT_THROW(list.Delete(1), Exception);
  EXPECT_THROW(list.Insert(2, u"x"), Exception);
  EXPECT_NO_THROW(list.Insert(1, u"x"));  // inserting at the end is appending
}

// Sort compares without case and keeps entries that compare equal in the order they were added, so
// "Alfa" (added second) stays before "alfa" (added third). Each object slot moves with its string:
// "Alfa" keeps 2 and "beta" keeps 1.
TEST(StringList, SortIgnoresCaseAndKeepsObjectsAndEqualOrder) {
  TStringList list;
  list.Add(u"beta", 1);
  list.Add(u"Alfa", 2);
  list.Add(u"alfa", 3);
  list.Sort();
  EXPECT_EQ(list.Text(), u"Alfa\r\nalfa\r\nbeta\r\n");
  EXPECT_EQ(list.Objects(0), 2u);
  EXPECT_EQ(list.Objects(2), 1u);
}

// The name is the text before the first "=". The first line whose name matches without case wins,
// so "prvni:" is returned and the "SERVERNAME" line at index 2 is never reached by Values. Names
// returns the name as written.
TEST(StringListValues, NamesCompareWithoutCaseAndTheFirstMatchWins) {
  const TStringList list = ListOf({u"[Sekce]", u"ServerName=prvni:", u"SERVERNAME=druhy:", u"Alias= C:\\Data = x "});
  EXPECT_EQ(list.Values(u"servername"), u"prvni:");
  EXPECT_EQ(list.IndexOfName(u"SERVERNAME"), 1);
  EXPECT_EQ(list.Values(u"alias"), u" C:\\Data = x ");  // everything after the first "=", untrimmed
  EXPECT_EQ(list.Values(u"[Sekce]"), u"");               // a line without "=" has no name
  EXPECT_EQ(list.Values(u"chybí"), u"");
  EXPECT_EQ(list.Names(2), u"SERVERNAME");
  EXPECT_EQ(list.Names(0), u"");
  EXPECT_EQ(list.ValueFromIndex(0), u"");
}

// SetValue rewrites the first matching line with the name as passed, so "B=2" becomes "b=20" while
// "b=3" stays. An unknown name is appended as a new line. An empty value deletes the first match,
// and deleting a name that is not there leaves the count at 3.
TEST(StringListValues, SettingReplacesAppendsAndEmptyRemoves) {
  TStringList list = ListOf({u"a=1", u"B=2", u"b=3"});
  list.SetValue(u"b", u"20");
  EXPECT_EQ(list.Text(), u"a=1\r\nb=20\r\nb=3\r\n");
  list.SetValue(u"c", u"x=y");
  EXPECT_EQ(list.Values(u"C"), u"x=y");
  list.SetValue(u"B", u"");
  EXPECT_EQ(list.Text(), u"a=1\r\nb=3\r\nc=x=y\r\n");
  list.SetValue(u"missing", u"");
  EXPECT_EQ(list.Count(), 3);
}

// CR, LF and CRLF each end one line. "\r\r" and "\n\r\n" leave one empty entry between "a" and
// "b". A break at the very end adds no empty entry, so "a\r\n\r\n" gives "a" and one empty line.
TEST(StringListText, EveryLineBreakStyleSplits) {
  struct Case {
    std::u16string text;
    std::u16string lines;  // the entries joined by '|'
  };
  const Case cases[] = {
      {u"a\r\nb\r\n", u"a|b"}, {u"a\nb", u"a|b"},         {u"a\rb\r", u"a|b"},   {u"a\r\rb", u"a||b"},
      {u"a\n\r\nb", u"a||b"},  {u"\r\na", u"|a"},           {u"", u""},            {u"a", u"a"},
      {u"a\n\nb\n", u"a||b"},  {u"a\r\n\r\n", u"a|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    TStringList list;
    list.SetText(c.text);
    std::u16string joined;
    // Joining with '|' makes an empty entry visible as two adjacent bars, or a bar at either end.
    for (int i = 0; i < list.Count(); ++i) joined += (i ? u"|" : u"") + list[i];
    EXPECT_EQ(joined, c.lines);
  }
}

// One file to load: its raw bytes and the encoding LoadFromFile is expected to detect from them.
struct EncodingCase {
  const char* name;
  std::string bytes;
  TTextEncoding encoding;
};

// Each test gets its own temporary directory. dir.Write returns the path it wrote, so the result
// can go straight to LoadFromFile.
class StringListFiles : public ::testing::Test {
 protected:
  test::TempDir dir;
};

// A BOM selects UTF-8, UTF-16 LE or UTF-16 BE. Bytes without a BOM are read through the ANSI code
// page.
TEST_F(StringListFiles, LoadingPicksTheEncodingFromTheByteOrderMark) {
  const std::u16string expected = u"Jméno=Žluťoučký kůň\r\nAlias=C:\\Data\r\n";
  const EncodingCase cases[] = {
      {"UTF-8 with BOM", "\xEF\xBB\xBF" + ToUtf8(expected), TTextEncoding::Utf8},
      {"UTF-16 LE with BOM", "\xFF\xFE" + ToUtf16Bytes(expected, false), TTextEncoding::Utf16LE},
      {"UTF-16 BE with BOM", "\xFE\xFF" + ToUtf16Bytes(expected, true), TTextEncoding::Utf16BE},
      {"no BOM: ANSI (Windows-1250)", "Jm\xE9no=\x8Elu\x9Do\xBA" "ck\xFD k\xF9\xF2\r\nAlias=C:\\Data\r\n",
       TTextEncoding::Ansi},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.name);
    TStringList list;
    list.LoadFromFile(dir.Write(u"config.ini", c.bytes));
    EXPECT_EQ(list.Encoding(), c.encoding);
    // The ANSI file is not compared with the UTF-16 literal; its value is compared with FromAnsi
    // of the same bytes, so the check goes through whatever conversion the platform's code page
    // does.
    if (c.encoding == TTextEncoding::Ansi) {
      EXPECT_EQ(list.Values(u"jméno"), FromAnsi("\x8Elu\x9Do\xBA" "ck\xFD k\xF9\xF2"));
    } else {
      EXPECT_EQ(list.Text(), expected);
    }
    // The ASCII line reads the same in all four encodings, and the lookup ignores case.
    EXPECT_EQ(list.Values(u"ALIAS"), u"C:\\Data");
  }
}

// č and ř both exist in Windows-1250, so even the ANSI file gives back the exact text. The second
// save passes no encoding, so it must reuse the one detected on load and write byte-identical
// content.
TEST_F(StringListFiles, SavingWritesTheLoadedEncodingBack) {
  const std::u16string text = u"a=č\r\nb=ř\r\n";
  for (TTextEncoding encoding :
       {TTextEncoding::Ansi, TTextEncoding::Utf8, TTextEncoding::Utf16LE, TTextEncoding::Utf16BE}) {
    SCOPED_TRACE(static_cast<int>(encoding));
    TStringList written;
    written.SetText(text);
    written.SaveToFile(dir.File(u"out.ini"), encoding);
    TStringList read;
    read.LoadFromFile(dir.File(u"out.ini"));
    EXPECT_EQ(read.Encoding(), encoding);
    EXPECT_EQ(read.Text(), text);
    read.SaveToFile(dir.File(u"again.ini"));
    EXPECT_EQ(dir.Read(u"again.ini"), dir.Read(u"out.ini"));
  }
}

// After the UTF-16 LE BOM, 5 bytes remain. "a" and "=" take two bytes each, and the lone trailing
// "b" becomes U+FFFD instead of stopping the load. A truncated UTF-8 "\xC3" becomes U+FFFD and the
// following line is still read. NUL bytes in a file without a BOM stay as characters, and the
// single LF splits the data into 2 entries.
TEST_F(StringListFiles, BinaryAndMalformedFilesLoadWithoutFailing) {
  TStringList list;
  list.LoadFromFile(dir.Write(u"odd.ini", std::string("\xFF\xFE" "a\x00=\x00" "b", 7)));  // odd UTF-16 length
  EXPECT_EQ(list.Values(u"a"), u"\uFFFD");
  list.LoadFromFile(dir.Write(u"bad.ini", "\xEF\xBB\xBFx=\xC3\r\ny=1"));
  EXPECT_EQ(list.Values(u"x"), u"\uFFFD");
  EXPECT_EQ(list.Values(u"y"), u"1");
  list.LoadFromFile(dir.Write(u"binary.ini", std::string("\x00\x01\x02=\x00\n\x7F", 7)));
  EXPECT_EQ(list.Count(), 2);
}

// rfind(..., 0) == 0 checks that the message starts with that text. The message must also contain
// the full path in double quotes, and the OS error code must be nonzero.
TEST_F(StringListFiles, AMissingFileRaisesTheFileOpenErrorNamingIt) {
  const std::u16string missing = dir.File(u"chybí.ini");
  try {
    TStringList list;
    list.LoadFromFile(missing);
    FAIL() << "no exception";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.FileName(), missing);
    EXPECT_NE(e.OSErrorCode(), 0u);
    EXPECT_NE(e.Message().find(u"\"" + missing + u"\""), std::u16string::npos) << e.what();
    EXPECT_EQ(e.Message().rfind(u"Nelze otevřít soubor ", 0), 0u) << e.what();
  }
}

// Saving does not create the missing folder; the failed create surfaces as EFCreateError.
TEST_F(StringListFiles, AFileInAMissingFolderCannotBeCreated) {
  TStringList list = ListOf({u"a"});
  EXPECT_THROW(list.SaveToFile(dir.File(u"chybí") + u"/x.ini"), EFCreateError);
}

}  // namespace
}  // namespace vorta
