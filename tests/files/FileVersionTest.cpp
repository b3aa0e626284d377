// File version records: the operating-system texts, comparing and rendering versions, the record as
// lines, and the version resources of Windows files built in the tree. The same tables run in both
// builds: under Wine the system reads the files, natively the library's own reader does.
#include <gtest/gtest.h>

#include <array>
#include <climits>

#include "files/VersionFixtures.h"
#include "support/TempDir.h"
#include "vorta/Exceptions.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"

namespace vorta::FileRoutines {
namespace {

// Prefix of the message FRGetFileVersion raises when a file yields no version information at all;
// the file's path follows it. ExpectRaises looks for it after the system's text and ". ".
constexpr char16_t kNoInfo[] = u"Chyba při pokusu o získání informací o souboru: ";
// Prefix of the message raised when a version resource is read but no usable translation table is
// found. The vernolang.dll fixture and the last two damaged blocks expect it.
constexpr char16_t kNoLanguage[] = u"Chyba při pokusu o získání informací o jazyku souboru: ";

// FRGetOS names a whole dwFileOS value. Only the listed values have texts of their own: 0x40001
// pairs a known high word with a known low word and still gives Unknown. Two values, 0x30000 and
// 0x3, share one text.
TEST(FileVersionTexts, OperatingSystemTable) {
  struct Case {
    std::uint32_t value;
    const char16_t* text;
  };
  const Case cases[] = {
      {0, u"Unknown"},
      {0x10000, u"Designed for DOS"},
      {0x20000, u"Designed for 16-bit OS/2"},
      {0x30000, u"Designed for 32-bit OS/2"},
      {0x40000, u"Designed for Windows NT"},
      {0x1, u"Designed for 16-bit Windows"},
      {0x2, u"Designed for 16-bit PM"},
      {0x3, u"Designed for 32-bit OS/2"},
      {0x4, u"Designed for 32-bit Windows"},
      {0x10001, u"Designed for 16-bit Windows, running on MS-DOS"},
      {0x10004, u"Designed for Win32 API, running on MS-DOS"},
      {0x20002, u"Designed for 16-bit PM, running on 16-bit OS/2"},
      {0x30003, u"Designed for 32-bit PM, running on 32-bit OS/2"},
      {0x40004, u"Designed for Win32 API, running on Windows/NT"},
      {0x50000, u"Unknown"},
      {0x5, u"Unknown"},
      {0x40001, u"Unknown"},
      {0xFFFFFFFF, u"Unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(FRGetOS(c.value), c.text);
  }
}

// Builds a record with only the four version words set and the rest left at their defaults. The
// product words default to 0, so a case can differ in product version alone.
TFileVersionInfo Record(std::uint32_t fileMS, std::uint32_t fileLS, std::uint32_t productMS = 0,
                        std::uint32_t productLS = 0) {
  TFileVersionInfo r;
  r.fviFixedInfo.dwFileVersionMS = fileMS;
  r.fviFixedInfo.dwFileVersionLS = fileLS;
  r.fviFixedInfo.dwProductVersionMS = productMS;
  r.fviFixedInfo.dwProductVersionLS = productLS;
  return r;
}

// FRCompareFilesVersion gives -1, 0 or 1 from the file version words alone. The product version,
// the texts and the language name never change the result.
TEST(FileVersionTexts, CompareTheFileVersionOnly) {
  struct Case {
    const char* name;
    TFileVersionInfo first, second;
    std::int32_t expected;
  };
  // Same file version as Record(0x00010000, 0) but with another company name and language, so the
  // comparison must still give 0.
  TFileVersionInfo named = Record(0x00010000, 0);
  named.fviDesc[viCompanyName] = u"Jiná firma";
  named.fviLang = u"Czech";
  const Case cases[] = {
      {"1.2.3.4 against 1.2.3.10", Record(0x00010002, 0x00030004), Record(0x00010002, 0x0003000A), -1},
      {"2.0.0.0 against 1.99.0.0", Record(0x00020000, 0), Record(0x00010063, 0), 1},
      {"same file versions, other product versions", Record(0x00010002, 0x00030004, 9, 9),
       Record(0x00010002, 0x00030004, 1, 1), 0},
      {"other texts", named, Record(0x00010000, 0), 0},
      {"high words compare unsigned", Record(0x80000000, 0), Record(0x7FFFFFFF, 0xFFFFFFFF), 1},
      {"low words compare unsigned", Record(1, 0x80000000), Record(1, 0x7FFFFFFF), 1},
      {"a higher release beats a higher build", Record(1, 0x00020000), Record(1, 0x0001FFFF), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FRCompareFilesVersion(c.first, c.second), c.expected);
    // Swapping the arguments must negate the result, so the comparison is antisymmetric. For equal
    // versions both orders give 0.
    EXPECT_EQ(FRCompareFilesVersion(c.second, c.first), -c.expected);
  }
}

// One overload splits the MS and LS words into four 16-bit parts; the other takes the four parts
// directly. With true, each part is padded with zeros to four digits; a longer part stays whole.
TEST(FileVersionTexts, VersionsAsText) {
  // 0x10002 gives parts 1 and 2; 0x30004 gives 3 and 4.
  EXPECT_EQ(FRFileVersionToText(0x10002, 0x30004, false), u"1.2.3.4");
  EXPECT_EQ(FRFileVersionToText(0x10002, 0x30004, true), u"0001.0002.0003.0004");
  EXPECT_EQ(FRFileVersionToText(0, 0, true), u"0000.0000.0000.0000");
  EXPECT_EQ(FRFileVersionToText(0xFFFFFFFF, 0xFFFFFFFF, false), u"65535.65535.65535.65535");
  // 12345 has five digits and is not cut to four; the remaining parts are padded.
  EXPECT_EQ(FRFileVersionToText(12345, 1, 2, 3, true), u"12345.0001.0002.0003");
  EXPECT_EQ(FRFileVersionToText(7, 0, 10, 300, false), u"7.0.10.300");
  // The four parts are unsigned 32-bit numbers: the largest stays positive, padded or not.
  EXPECT_EQ(FRFileVersionToText(4294967295u, 0, 0, 1, true), u"4294967295.0000.0000.0001");
}

// FRFileVersionText appends to the list and keeps what is already there. It writes the language,
// the operating-system text, then one "Key=value" line per description in VerInfoKeys order.
TEST(FileVersionTexts, RecordAsTwelveLinesAppended) {
  TFileVersionInfo r = Record(0x10002, 0x30004);
  r.fviLang = u"Czech";
  r.fviOS = FRGetOS(0x40004);
  // Each description holds its own index, so the expected lines show that the line order follows
  // the fviDesc index order.
  for (std::size_t t = 0; t < VerInfoTypeCount; ++t) r.fviDesc[t] = u"hodnota " + IntToStr(static_cast<int>(t));
  // An empty description still gets its line, with nothing after the "=".
  r.fviDesc[viCompanyName].clear();
  TStringList lines;
  lines.Add(u"už tu byl");
  FRFileVersionText(r, lines);
  const char16_t* expected[] = {u"už tu byl",
                                u"Language=Czech",
                                u"Operating system=Designed for Win32 API, running on Windows/NT",
                                u"CompanyName=",
                                u"FileDescription=hodnota 1",
                                u"FileVersion=hodnota 2",
                                u"InternalName=hodnota 3",
                                u"LegalCopyright=hodnota 4",
                                u"LegalTrademarks=hodnota 5",
                                u"OriginalFilename=hodnota 6",
                                u"ProductName=hodnota 7",
                                u"ProductVersion=hodnota 8",
                                u"Comments=hodnota 9"};
  // 13 is the one line already in the list plus the twelve appended. ASSERT stops the test before
  // the loop could index past a shorter list.
  ASSERT_EQ(lines.Count(), 13);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(lines[i], expected[i]) << i;
}

// A translation entry carries the code page in its high word and the language in its low word.
// FRGetLang names the language alone: 0x04E20405 and 0x0405 give the same name.
TEST(FileVersionTexts, LanguageNamesIgnoreTheCodePage) {
  EXPECT_FALSE(FRGetLang(0x0405).empty());
  EXPECT_EQ(FRGetLang(0x04E20405), FRGetLang(0x0405));
  EXPECT_EQ(FRGetLang(0x04B00409), FRGetLang(0x0409));
  EXPECT_NE(FRGetLang(0x0405), FRGetLang(0x0409));
  EXPECT_EQ(FRGetLang(0xFFFF), u"");  // no such language
  // A name is the name alone: no terminating zero of the system's buffer.
  for (std::uint32_t language : {0x0405u, 0x0409u}) EXPECT_EQ(FRGetLang(language).find(u'\0'), std::u16string::npos);
}

// ---- Files built in the tree -------------------------------------------------------------------------

class FileVersionFiles : public ::testing::Test {
 protected:
  // Skipping in SetUp skips the test body too, so no test of this fixture touches the built files
  // when they are absent.
  void SetUp() override {
    if (!test::VersionFixturesBuilt()) GTEST_SKIP() << "the build made no version fixtures (mingw-w64 missing)";
  }
  // A temporary folder per test, for the files the tests write themselves.
  test::TempDir dir;
};

// What FRGetFileVersion must read from one fixture built in the tree.
struct FixtureCase {
  const char16_t* file;
  std::uint32_t fileMS, fileLS, productMS, productLS;
  std::uint32_t flags, os, type;
  std::uint32_t translation;  // the first entry: the language's name comes from it
  const char16_t* osText;
  // Expected text for each description index, in VerInfoKeys order; an empty text where the file
  // has no such string.
  std::array<const char16_t*, VerInfoTypeCount> strings;
};

// vercs.dll carries non-ASCII text, including © and ®, that must come through unchanged.
// vernostr.exe has no strings at all, so every description is empty. verpart.dll has dwFileOS
// 0x50000, which FRGetOS names Unknown.
const FixtureCase kFixtures[] = {
    {u"vercs.dll", 0x00010002, 0x00030004, 0x00050006, 0x00070008, 0x2, 0x40004, 2, 0x04E20405,
     u"Designed for Win32 API, running on Windows/NT",
     {u"VORTA s.r.o.", u"Knihovna pro zkoušky: Příliš žluťoučký kůň úpěl ďábelské ódy", u"1.2.3.4", u"vercs",
      u"© VORTA s.r.o.", u"VORTA®", u"vercs.dll", u"Kalos", u"5.6.7.8", u"Poznámka"}},
    {u"vermulti.dll", 0x00020000, 0, 0x00020000, 0, 0, 0x4, 2, 0x04B00409, u"Designed for 32-bit Windows",
     {u"VORTA Ltd.", u"In English", u"", u"", u"", u"", u"", u"Olm", u"", u""}},
    {u"vernostr.exe", 0x00010063, 0, 0x00010063, 0, 0, 0x40004, 1, 0x04E2041B,
     u"Designed for Win32 API, running on Windows/NT", {u"", u"", u"", u"", u"", u"", u"", u"", u"", u""}},
    {u"verpart.dll", 0x00030001, 0x00000011, 0x00030001, 0, 0, 0x50000, 2, 0x04E40407, u"Unknown",
     {u"VORTA GmbH", u"", u"", u"", u"", u"", u"", u"Zeb", u"", u""}},
};

TEST_F(FileVersionFiles, RecordsOfTheFixtures) {
  for (const FixtureCase& c : kFixtures) {
    SCOPED_TRACE(ToUtf8(c.file));
    // fviFixedInfo is the fixed record as read; fviOS and fviLang are texts derived from it and
    // from the first translation entry.
    const TFileVersionInfo r = FRGetFileVersion(test::VersionFixture(c.file));
    const TVSFixedFileInfo& f = r.fviFixedInfo;
    // The signature, structure version, flags mask, subtype and dates are the same in every
    // fixture, so they are checked here rather than listed per case.
    EXPECT_EQ(f.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(f.dwStrucVersion, 0x00010000u);
    EXPECT_EQ(f.dwFileVersionMS, c.fileMS);
    EXPECT_EQ(f.dwFileVersionLS, c.fileLS);
    EXPECT_EQ(f.dwProductVersionMS, c.productMS);
    EXPECT_EQ(f.dwProductVersionLS, c.productLS);
    EXPECT_EQ(f.dwFileFlagsMask, 0x3Fu);
    EXPECT_EQ(f.dwFileFlags, c.flags);
    EXPECT_EQ(f.dwFileOS, c.os);
    EXPECT_EQ(f.dwFileType, c.type);
    EXPECT_EQ(f.dwFileSubtype, 0u);
    EXPECT_EQ(f.dwFileDateMS, 0u);
    EXPECT_EQ(f.dwFileDateLS, 0u);
    EXPECT_EQ(r.fviOS, c.osText);
    EXPECT_EQ(r.fviLang, FRGetLang(c.translation));
    // Guards against both sides being empty, which would let the comparison above pass without a
    // language having been read.
    EXPECT_FALSE(r.fviLang.empty());
    for (std::size_t t = 0; t < VerInfoTypeCount; ++t) {
      // Compared as UTF-8 so a failure prints readable text, tagged with the key of the string.
      EXPECT_EQ(ToUtf8(r.fviDesc[t]), ToUtf8(c.strings[t])) << ToUtf8(VerInfoKeys[t]);
    }
  }
}

// FRGetFileVersion must raise a vorta Exception; an exception of any other type escapes and fails
// the test.
void ExpectRaises(const std::u16string& file, const std::u16string& text) {
  try {
    FRGetFileVersion(file);
    ADD_FAILURE() << "no exception for " << ToUtf8(file);
  } catch (const Exception& e) {
    // The system's text for the last error, ". ", then the routine's own text.
    const std::u16string& m = e.Message();
    // The message must end with ". " followed by the routine's text.
    EXPECT_TRUE(m.ends_with(u". " + text)) << e.what();
    // The message must also be longer than that tail, so the system's text before it is not empty.
    EXPECT_GT(m.size(), text.size() + 2) << e.what();
  }
}

// Each file lacks a readable version resource in its own way: plain text, a two-byte "MZ" header,
// an empty file, a name that was never written, a folder and two fixtures. Every one gets the same
// message with its path.
TEST_F(FileVersionFiles, FilesWithoutAVersionResource) {
  const std::u16string text = dir.Write(u"readme.txt", "Toto není program.\r\n");
  const std::u16string shortFile = dir.Write(u"short.dll", "MZ");
  const std::u16string empty = dir.Write(u"empty.dll", "");
  const std::u16string missing = dir.File(u"chybí.dll");
  for (const std::u16string& file :
       {text, shortFile, empty, missing, dir.Path().u16string(), test::VersionFixture(u"verless.dll"),
        test::VersionFixture(u"verbare.dll")}) {
    SCOPED_TRACE(ToUtf8(file));
    ExpectRaises(file, kNoInfo + file);
  }
}

// The file has a version resource but no translation table, so the language message is raised
// instead of the general one.
TEST_F(FileVersionFiles, NoTranslationTable) {
  const std::u16string file = test::VersionFixture(u"vernolang.dll");
  ExpectRaises(file, kNoLanguage + file);
}

// Version blocks of our own put in place of a fixture's: what windres never writes.
TEST_F(FileVersionFiles, DamagedVersionBlocks) {
  using test::Block;
  // The bytes of vercs.dll; WithVersionBlock puts each case's block in place of its version block.
  const std::string image = test::ReadFileBytes(test::VersionFixture(u"vercs.dll"));
  // One translation entry of four bytes, a language word and a code-page word. The damaged case
  // below keeps only two of them.
  const std::string translation = Block(u"VarFileInfo", "", true, {Block(u"Translation", "\x05\x04\xE2\x04", false)});
  // One string table holding only CompanyName. It is the same in every case, so only the fixed
  // record or the translation table differs.
  const std::string strings = Block(
      u"StringFileInfo", "", true, {Block(u"040504E2", "", true, {test::TextBlock(u"CompanyName", u"VORTA")})});
  struct Case {
    const char* name;
    std::string block;
    // A function, because the expected text holds the path of the written file, which is known
    // only once the file is written.
    std::u16string (*message)(const std::u16string& file);
  };
  // The first two cases have no usable fixed record: none at all, or one cut to 40 bytes, short of
  // the full record. The last two have a fixed record but a translation table shorter than one
  // four-byte entry.
  const Case cases[] = {
      {"no fixed record", Block(u"VS_VERSION_INFO", "", false, {strings, translation}),
       [](const std::u16string& f) { return u"Soubor: " + f + u" neobsahuje informace o verzi!"; }},
      {"a fixed record of 40 bytes", Block(u"VS_VERSION_INFO", test::FixedRecord(1, 1).substr(0, 40), false,
                                           {strings, translation}),
       [](const std::u16string& f) { return u"Soubor: " + f + u" neobsahuje informace o verzi!"; }},
      {"a translation table of two bytes",
       Block(u"VS_VERSION_INFO", test::FixedRecord(1, 1), false,
             {strings, Block(u"VarFileInfo", "", true, {Block(u"Translation", "\x05\x04", false)})}),
       [](const std::u16string& f) { return kNoLanguage + f; }},
      {"an empty translation table",
       Block(u"VS_VERSION_INFO", test::FixedRecord(1, 1), false,
             {strings, Block(u"VarFileInfo", "", true, {Block(u"Translation", "", false)})}),
       [](const std::u16string& f) { return kNoLanguage + f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string file = dir.Write(u"poškozený.dll", test::WithVersionBlock(image, c.block));
    ExpectRaises(file, c.message(file));
  }
}

}  // namespace
}  // namespace vorta::FileRoutines
