// VytvorLNK: shortcuts written by the real link object (Wine's under test) and read back through it,
// in a private temporary folder; and what it does off Windows.
#include <gtest/gtest.h>

#include <filesystem>

#include "registry/LinkReader.h"
#include "support/TempDir.h"
#include "vorta/RegUtils.h"
#include "vorta/Text.h"

namespace vorta::RegUtils {
namespace {

namespace fs = std::filesystem;
using test::HasShellLinks;
using test::ReadShortcut;

// Each test gets a fresh TempDir in dir_, so the links, folders and entry counts below start from
// an empty folder.
class Shortcut : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs only where the shell link object exists; ShortcutOffWindows below skips in the opposite
    // case, so exactly one of the two applies on any system.
    if (!HasShellLinks()) GTEST_SKIP() << "this system has no shell link object";
  }
  // Always joins with a backslash, so In(u"") gives the folder with a trailing delimiter, which
  // the length test uses as its base.
  std::u16string In(const std::u16string& relative) const { return dir_.Path().u16string() + u"\\" + relative; }
  bool Create(const std::u16string& link, const std::u16string& target, const std::u16string& arguments) {
    // Every path goes through ToAnsi before the call, and the answer is VytvorLNK's own success
    // flag.
    return VytvorLNK(ToAnsi(link), "nepoužito", ToAnsi(target), ToAnsi(arguments), "nepoužito");
  }
  // Counts only the folder's direct entries; the tests use it to show that a failing call left
  // nothing behind.
  std::size_t EntriesIn(const fs::path& folder) const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
  }

  test::TempDir dir_;
};

// The expected working directory is the target's parent: "...\Olm\olm.exe" gives "...\Olm", the
// folder "...\Olm\Nástroje\" also gives "...\Olm" because a trailing delimiter does not count as a
// level, and "C:\olm.exe" gives "C:" with no delimiter.
TEST_F(Shortcut, WorksInTheTargetsFolder) {
  struct Case {
    const char* what;
    std::u16string target;
    std::u16string arguments;
    std::u16string workingDirectory;
  };
  const std::u16string programs = In(u"Programy");
  const Case cases[] = {
      {"a program in a folder", programs + u"\\Olm\\olm.exe", u"-a /server:LOCALHOST", programs + u"\\Olm"},
      {"a program in a drive root", u"C:\\olm.exe", u"-a", u"C:"},
      {"a folder with a trailing delimiter", programs + u"\\Olm\\Nástroje\\", u"", programs + u"\\Olm"},
      {"empty arguments", programs + u"\\Kalos\\kalos.exe", u"", programs + u"\\Kalos"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // ++n gives each case its own file, "Zástupce 1.lnk" to "Zástupce 4.lnk", so no case reads
    // back another case's link.
    const std::u16string link = In(u"Zástupce " + IntToStr(++n) + u".lnk");
    EXPECT_TRUE(Create(link, c.target, c.arguments));
    const auto contents = ReadShortcut(link);
    ASSERT_TRUE(contents.has_value()) << "the shortcut cannot be loaded";
    // Only the target is compared through SameText; arguments and working directory must match
    // exactly.
    EXPECT_TRUE(SameText(contents->target, c.target)) << ToUtf8(contents->target);
    EXPECT_EQ(contents->arguments, c.arguments);
    EXPECT_EQ(contents->workingDirectory, c.workingDirectory);
  }
}

TEST_F(Shortcut, CreatesOneMissingFolderLevel) {
  const std::u16string link = In(u"Nabídka Start\\Olm.lnk");
  EXPECT_TRUE(Create(link, u"C:\\Olm\\olm.exe", u""));
  EXPECT_TRUE(fs::is_directory(dir_.Path() / u"Nabídka Start"));
  ASSERT_TRUE(ReadShortcut(link).has_value());
  EXPECT_EQ(ReadShortcut(link)->workingDirectory, u"C:\\Olm");
}

TEST_F(Shortcut, TwoMissingFolderLevelsGiveFalse) {
  // With both levels missing the call fails, and the next two checks show it did not create even
  // the first level.
  EXPECT_FALSE(Create(In(u"Nabídka\\Programy\\Olm.lnk"), u"C:\\Olm\\olm.exe", u""));
  EXPECT_FALSE(fs::exists(dir_.Path() / u"Nabídka"));
  EXPECT_EQ(EntriesIn(dir_.Path()), 0u);
}

TEST_F(Shortcut, ALinkPathMustFitTheSaveBuffer) {
  // 259 characters and the terminating NUL fill the 260 of the buffer; one more does not fit.
  const std::u16string base = In(u"");
  ASSERT_LT(base.size() + 5, 259u);
  // Example: a 40-character base gets 215 fill characters plus ".lnk" for 259 and 216 for 260; the
  // assert above keeps the fill count positive.
  const std::u16string fits = base + std::u16string(259 - base.size() - 4, u'f') + u".lnk";
  const std::u16string tooLong = base + std::u16string(260 - base.size() - 4, u'g') + u".lnk";
  ASSERT_EQ(fits.size(), 259u);
  ASSERT_EQ(tooLong.size(), 260u);

  EXPECT_TRUE(Create(fits, u"C:\\Olm\\olm.exe", u""));
  EXPECT_FALSE(Create(tooLong, u"C:\\Olm\\olm.exe", u""));
  // Nothing was written under a cut name either.
  EXPECT_EQ(EntriesIn(dir_.Path()), 1u);
}

TEST(ShortcutOffWindows, WritesNothingAndTellsWhetherAFileIsThere) {
  if (HasShellLinks()) GTEST_SKIP() << "this system has the shell link object";
  test::TempDir dir;
  const std::u16string link = dir.File(u"Olm.lnk");
  EXPECT_FALSE(VytvorLNK(ToAnsi(link), "", "/opt/olm/olm", "-a", ""));
  EXPECT_FALSE(VytvorLNK(ToAnsi(dir.File(u"Nová\\Olm.lnk")), "", "/opt/olm/olm", "", ""));
  EXPECT_TRUE(fs::is_empty(dir.Path()));
  // A file that was there before counts as the link.
  dir.Write(u"Olm.lnk", "předtím");
  // Success here comes only from the file being there, and the next check shows the call left its
  // bytes untouched.
  EXPECT_TRUE(VytvorLNK(ToAnsi(link), "", "/opt/olm/olm", "-a", ""));
  EXPECT_EQ(dir.Read(u"Olm.lnk"), "předtím");
}

}  // namespace
}  // namespace vorta::RegUtils
