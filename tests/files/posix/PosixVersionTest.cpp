// Version information on Linux: the language table, and FRGetFileVersion on Windows files cut short or
// damaged, which raise the routine's first message with the reason the library gives for them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "files/VersionFixtures.h"
#include "support/TempDir.h"
#include "vorta/Exceptions.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"

namespace vorta::FileRoutines {
namespace {

TEST(PosixVersionInfo, LanguageTable) {
  struct Case {
    std::uint32_t language;
    const char16_t* name;
  };
  const Case cases[] = {
      {0x0405, u"Czech"},
      {0x04E20405, u"Czech"},
      {0x041B, u"Slovak"},
      {0x0409, u"English (United States)"},
      {0x04B00409, u"English (United States)"},
      {0x0407, u"German (Germany)"},
      {0x0000, u"Language Neutral"},
      {0x04B00000, u"Language Neutral"},
      {0x0809, u""},  // a language outside the table
      {0x0415, u""},
      {0xFFFF, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    EXPECT_EQ(FRGetLang(c.language), c.name);
  }
}

std::u16string Reason(int code) { return FromUtf8(std::strerror(code)); }

// The message: the system's text for the reason, ". ", the routine's text.
void ExpectFirstMessage(const std::u16string& file, int reason) {
  try {
    FRGetFileVersion(file);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), Reason(reason) + u". Chyba při pokusu o získání informací o souboru: " + file);
  }
}

class PosixVersionFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::VersionFixturesBuilt()) GTEST_SKIP() << "the build made no version fixtures (mingw-w64 missing)";
  }
  test::TempDir dir;
};

TEST_F(PosixVersionFiles, ReasonsForFilesWithoutAResource) {
  ExpectFirstMessage(dir.File(u"chybí.dll"), ENOENT);
  ExpectFirstMessage(dir.Write(u"text.txt", "Toto není program."), ENOEXEC);
  ExpectFirstMessage(test::VersionFixture(u"verless.dll"), ENODATA);
  ExpectFirstMessage(dir.Path().u16string(), EISDIR);
  const std::u16string pipe = dir.File(u"roura");
  ASSERT_EQ(mkfifo(ToUtf8(pipe).c_str(), 0600), 0);
  ExpectFirstMessage(pipe, ENOEXEC);  // answered at once: nobody writes to it
}

// Cut at each structure the walk passes and within the resource: a damaged file, never a record.
TEST_F(PosixVersionFiles, CutFilesAreDamaged) {
  const std::string image = test::ReadFileBytes(test::VersionFixture(u"vercs.dll"));
  const test::PeLayout l = test::LayoutOf(image);
  const std::size_t cuts[] = {1,
                              63,
                              l.peHeader + 3,
                              l.optionalHeader + 2,
                              l.sectionTable + 20,
                              l.resourceSection + 39,
                              l.rootDirectory + 8,
                              l.typeEntry + 4,
                              l.languageEntry + 4,
                              l.dataEntry + 8,
                              l.data + 4,
                              l.data + l.dataSize / 2,
                              l.data + l.dataSize - 1};
  for (const std::size_t cut : cuts) {
    SCOPED_TRACE(cut);
    ExpectFirstMessage(dir.Write(u"useknutý.dll", image.substr(0, cut)), ENOEXEC);
  }
  const std::u16string whole = dir.Write(u"celý.dll", image.substr(0, l.data + l.dataSize));
  EXPECT_EQ(FRGetFileVersion(whole).fviDesc[viCompanyName], u"VORTA s.r.o.");
}

// A string whose block claims more than its table holds is missing to the library's reader (the system
// under Wine reads on beyond the table); the strings before it are read.
TEST_F(PosixVersionFiles, AStringLongerThanItsTableIsMissing) {
  using test::Block;
  const std::string image = test::ReadFileBytes(test::VersionFixture(u"vercs.dll"));
  const std::string company = test::TextBlock(u"CompanyName", u"VORTA");
  const std::string runaway = Block(u"ProductName", test::Utf16Bytes(u"Kalos") + std::string(2, '\0'), true, {},
                                    {.length = 0x400});
  const std::string block = Block(
      u"VS_VERSION_INFO", test::FixedRecord(0x00010002, 0x00030004), false,
      {Block(u"StringFileInfo", "", true, {Block(u"040504E2", "", true, {company, runaway})}),
       Block(u"VarFileInfo", "", true, {Block(u"Translation", "\x05\x04\xE2\x04", false)})});
  const std::u16string file = dir.Write(u"dlouhý.dll", test::WithVersionBlock(image, block));
  const TFileVersionInfo r = FRGetFileVersion(file);
  EXPECT_EQ(r.fviFixedInfo.dwFileVersionLS, 0x00030004u);
  EXPECT_EQ(r.fviDesc[viCompanyName], u"VORTA");
  EXPECT_EQ(r.fviDesc[viProductName], u"");
}

}  // namespace
}  // namespace vorta::FileRoutines
