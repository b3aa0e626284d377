// One file's facts on real files in a private folder: unique names, block writes and reads, search
// records, times, sizes, finding files by base name, and the spelling on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>

#include "files/Paths.h"
#include "platform/Files.h"
#include "support/ForwardingFileSystem.h"
#include "support/TempDir.h"
#include "vorta/Exceptions.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"

namespace vorta::FileRoutines {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh TempDir. Folder gives its path as UTF-16, and Delimiter gives the
// platform's path delimiter as a one-character string, so the expected paths below are built the
// same way on every system.
class FileFacts : public ::testing::Test {
 protected:
  std::u16string Folder() const { return dir.Path().u16string(); }
  std::u16string Delimiter() const { return {platform::Use<platform::FileSystem>().PathDelimiter()}; }
  test::TempDir dir;
};

// Two calls use the buffer form and one uses the string-returning form, all with the same folder
// and prefix. Each answer must differ from the other two and must name a zero-byte file sitting
// directly in the folder.
TEST_F(FileFacts, UniqueNamesAreNewEmptyFiles) {
  char16_t buffer[FRMaxPath] = {};
  FRGetUniqueName(Folder().c_str(), u"vrt", buffer);
  const std::u16string first = buffer;
  FRGetUniqueName(Folder().c_str(), u"vrt", buffer);
  const std::u16string second = buffer;
  const std::u16string third = FRGetUniqueName(Folder(), u"vrt");
  EXPECT_NE(first, second);
  EXPECT_NE(second, third);
  EXPECT_NE(first, third);
  for (const auto& name : {first, second, third}) {
    SCOPED_TRACE(ToUtf8(name));
    // The system's own routine writes the letters in either case (Wine: "vrt1a2b.tmp").
    EXPECT_TRUE(std::regex_match(ToUtf8(files::ExtractFileName(name)),
                                 std::regex("vrt[0-9A-F]{1,4}\\.TMP", std::regex::icase)));
    // ExtractFilePath keeps the trailing delimiter, so it is compared with the folder plus one
    // delimiter.
    EXPECT_EQ(files::ExtractFilePath(name), files::IncludeTrailingDelimiter(Folder()));
    // The name is not only reserved: the file already exists on disk and is empty.
    EXPECT_EQ(fs::file_size(fs::path(name)), 0u);
  }
}

// A folder path of exactly that many characters inside the test's folder.
std::u16string FolderOfLength(const test::TempDir& dir, std::size_t length) {
  std::u16string folder = dir.Path().u16string();
  const char16_t delimiter = platform::Use<platform::FileSystem>().PathDelimiter();
  // Each pass appends one delimiter and one level of 'd' characters until the path is exactly the
  // requested length; create_directories then makes every level at once.
  while (folder.size() < length) {
    const std::size_t room = length - folder.size() - 1;  // after the delimiter
    // Levels of at most 100 characters; never leave room for a level of less than one.
    const std::size_t level = room <= 100 ? room : (room - 100 >= 2 ? 100 : 98);
    folder += delimiter;
    folder += std::u16string(level, u'd');
  }
  fs::create_directories(fs::path(folder));
  return folder;
}

// GetTempFileNameW takes folders of at most 246 characters, so that the name fits 260 with its zero;
// a longer folder fails before anything is created, in every form and on every system.
TEST_F(FileFacts, UniqueNamesFitMaxPathAndALongerFolderFailsLeavingNothing) {
  // 246 is the longest folder accepted. The name made in it must still be shorter than FRMaxPath
  // and must exist on disk.
  const std::u16string longest = FolderOfLength(dir, 246);
  ASSERT_EQ(longest.size(), 246u);
  const std::u16string name = FRGetUniqueName(longest, u"vrt");
  EXPECT_LT(name.size(), FRMaxPath);
  EXPECT_TRUE(fs::exists(fs::path(name)));
  char16_t buffer[FRMaxPath] = {};
  FRGetUniqueName(longest.c_str(), u"vrt", buffer);
  // The buffer form also writes into the long folder itself, not into some shorter fallback.
  EXPECT_EQ(files::ExtractFilePath(buffer), files::IncludeTrailingDelimiter(longest));
  EXPECT_TRUE(fs::exists(fs::path(std::u16string(buffer))));

  const std::u16string tooLong = FolderOfLength(dir, 247);
  ASSERT_EQ(tooLong.size(), 247u);
  // Both the string-returning form and the buffer-writing form must raise, and each is checked
  // separately.
  const std::function<void()> forms[] = {
      [&] { FRGetUniqueName(tooLong, u"vrt"); },
      [&] { FRGetUniqueName(tooLong.c_str(), u"vrt", buffer); },
  };
  for (const auto& form : forms) {
    try {
      form();
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      // The message carries the system's text before the ". FRGetUniqueName" suffix, which is why
      // it must be longer than the suffix alone.
      EXPECT_TRUE(e.Message().ends_with(u". FRGetUniqueName")) << e.what();
      EXPECT_GT(e.Message().size(), std::u16string(u". FRGetUniqueName").size()) << e.what();
    }
    // The check runs after each form, so neither one may leave a file behind in the too-long
    // folder.
    EXPECT_TRUE(fs::is_empty(fs::path(tooLong)));
  }
}

// A three-character prefix is accepted above, while this four-character one is rejected. The
// message names the prefix, and the temporary folder stays empty.
TEST_F(FileFacts, UniqueNameWithALongPrefixRaisesBeforeCreatingAnything) {
  char16_t buffer[FRMaxPath] = {};
  try {
    FRGetUniqueName(Folder().c_str(), u"vrta", buffer);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"FRGetUniqueName - neočekávaný parametr: vrta");
  }
  EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST_F(FileFacts, UniqueNameInAMissingFolderRaisesWithTheSystemsText) {
  char16_t buffer[FRMaxPath] = {};
  // dir.File only builds a path inside the temporary folder; nothing is created there, so the
  // folder is missing.
  const std::u16string missing = dir.File(u"chybí");
  try {
    FRGetUniqueName(missing.c_str(), u"x", buffer);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().ends_with(u". FRGetUniqueName")) << e.what();
    EXPECT_GT(e.Message().size(), std::u16string(u". FRGetUniqueName").size()) << e.what();
  }
}

TEST_F(FileFacts, BlockWritesAndReadsAtAPosition) {
  const std::u16string file = dir.File(u"blok.bin");
  // The old content is longer than what is written. The expected eight bytes show that the file is
  // created anew, not patched.
  dir.Write(u"blok.bin", "old content that is longer");
  FRWriteToFile(file, "abc", 5, 3);
  // Position 5 on a fresh file fills the gap before it with zero bytes: 5 zeros plus "abc" make 8.
  EXPECT_EQ(dir.Read(u"blok.bin"), std::string("\0\0\0\0\0abc", 8));  // created anew, then written at 5

  char buffer[8] = {'-', '-', '-', '-', '-', '-', '-', '-'};
  // The file holds 8 bytes, so reading 8 from offset 6 gets only "bc". The other six buffer bytes
  // keep their dashes, and no error is raised.
  FRReadFromFile(file, buffer, 6, 8);  // a short read: only two bytes are there
  EXPECT_EQ(std::string(buffer, 8), "bc------");
  // Offset 100 lies past the end, so the buffer keeps the "bc" from the previous read.
  FRReadFromFile(file, buffer, 100, 4);  // beyond the end: nothing read, nothing reported
  EXPECT_EQ(std::string(buffer, 2), "bc");
}

TEST_F(FileFacts, CountsOfZeroOrLessMoveNoBytes) {
  const std::u16string file = dir.File(u"prazdny.bin");
  // A count of -1 writes nothing, and the file reads back empty.
  FRWriteToFile(file, "abc", 0, -1);
  EXPECT_EQ(dir.Read(u"prazdny.bin"), "");
  char buffer[2] = {'x', 'y'};
  // A negative count on a read leaves both buffer bytes untouched.
  FRReadFromFile(file, buffer, 0, -7);
  EXPECT_EQ(std::string(buffer, 2), "xy");
}

TEST_F(FileFacts, BlockErrors) {
  char buffer[4] = {};
  // Each failing step has its own exception type: opening a missing file, creating a file in a
  // missing folder, and a negative position.
  EXPECT_THROW(FRReadFromFile(dir.File(u"chybí.bin"), buffer, 0, 4), EFOpenError);
  EXPECT_THROW(FRWriteToFile(dir.File(u"chybí") + Delimiter() + u"x.bin", "a", 0, 1), EFCreateError);
  EXPECT_THROW(FRWriteToFile(dir.File(u"zaporna.bin"), "a", -1, 1), EOSError);
  // The file exists, so the open succeeds and only the negative read position can raise.
  dir.Write(u"data.bin", "abc");
  EXPECT_THROW(FRReadFromFile(dir.File(u"data.bin"), buffer, -1, 1), EOSError);
}

TEST_F(FileFacts, SearchRecordsOfFilesAndDirectories) {
  dir.Write(u"Soubor.txt", "12345");
  fs::create_directory(dir.Path() / u"Složka");
  // The lookup ignores case, but Name returns the spelling on disk, here "Soubor.txt".
  const TSearchRec file = FRGetSearchRec(dir.File(u"soubor.txt"));
  EXPECT_EQ(file.Name, u"Soubor.txt");
  EXPECT_EQ(file.Size, 5);
  EXPECT_EQ(file.Attr & faDirectory, 0);
  EXPECT_NE(file.Time, 0);
  // With or without a trailing delimiter, the record describes the folder entry itself.
  for (const std::u16string& path : {dir.File(u"Složka"), dir.File(u"Složka") + Delimiter()}) {
    SCOPED_TRACE(ToUtf8(path));
    const TSearchRec folder = FRGetSearchRec(path);
    EXPECT_EQ(folder.Name, u"Složka");  // the entry itself, not its contents
    EXPECT_NE(folder.Attr & faDirectory, 0);
  }
}

TEST_F(FileFacts, SearchRecordOfNothingRaisesNamingThePath) {
  const std::u16string missing = dir.File(u"chybí");
  for (const std::u16string& path : {missing, missing + Delimiter()}) {
    try {
      FRGetSearchRec(path);
      FAIL() << "no exception";
    } catch (const Exception& e) {
      // The message names the path without its trailing delimiter, even when the path was given
      // with one.
      EXPECT_TRUE(e.Message().ends_with(u". Nepodařilo se zjistit informace o \"" + missing + u"\"")) << e.what();
    }
  }
  // An empty path raises, and FRGetFileDateTime raises on a missing path as well.
  EXPECT_THROW(FRGetSearchRec(u""), Exception);
  EXPECT_THROW(FRGetFileDateTime(missing), Exception);
}

TEST_F(FileFacts, FileTimeIsTheLastWriteInLocalTimeInTwoSecondSteps) {
  const std::u16string file = dir.Write(u"cas.txt", "x");
  const TDateTime before = Now();
  const TDateTime stamp = FRGetFileDateTime(file);
  // The stamp must fall between a minute before Now and a second after it. An even second with
  // zero milliseconds shows that times are kept in two-second steps.
  EXPECT_LE(stamp, before + 1.0 / 86400);
  EXPECT_GE(stamp, before - 60.0 / 86400);
  EXPECT_EQ(DecodeTime(stamp).Second % 2, 0);
  EXPECT_EQ(DecodeTime(stamp).Millisecond, 0);
}

// FRGetFileSize answers the low 32 bits as a signed value, while FRGetFileSize64 answers the whole
// size. Example: 0x80000000 gives INT32_MIN, 0xFFFFFFFF gives -1, and 0x100000005 gives 5.
TEST_F(FileFacts, SizesAroundFourGibibytes) {
  struct Case {
    std::uint64_t size;
    std::int32_t low;
  };
  const Case cases[] = {{0, 0}, {5, 5}, {0x7FFFFFFFull, 0x7FFFFFFF}, {0x80000000ull, -2147483647 - 1},
                        {0xFFFFFFFFull, -1}, {0x100000005ull, 5}};
  const std::u16string file = dir.File(u"velky.bin");
  dir.Write(u"velky.bin", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    fs::resize_file(fs::path(file), c.size);  // sparse
    EXPECT_EQ(FRGetFileSize64(file), static_cast<std::int64_t>(c.size));
    EXPECT_EQ(FRGetFileSize(file), c.low);
  }
}

TEST_F(FileFacts, SizesOfWhatIsNotAFile) {
  // FRGetFileSize answers -1 for a missing path, a folder, an empty path and an overlong path.
  EXPECT_EQ(FRGetFileSize(dir.File(u"chybí")), -1);
  EXPECT_EQ(FRGetFileSize(Folder()), -1);
  EXPECT_EQ(FRGetFileSize(u""), -1);
  // FRGetFileSize64 answers 0 for a folder but raises EOSError for a missing path or an overlong
  // path.
  EXPECT_EQ(FRGetFileSize64(Folder()), 0);
  EXPECT_THROW(FRGetFileSize64(dir.File(u"chybí")), EOSError);
  // A single 300-character name is longer than a path component may be.
  const std::u16string tooLong = Folder() + Delimiter() + std::u16string(300, u'a');
  EXPECT_EQ(FRGetFileSize(tooLong), -1);
  EXPECT_THROW(FRGetFileSize64(tooLong), EOSError);
  EXPECT_THROW(FRGetSearchRec(tooLong), Exception);
}

TEST_F(FileFacts, FindFileByBaseNameWithAnyExtension) {
  dir.Write(u"report.txt", "r");
  // Only the base name of this name is used: the drive, the folder and the ".doc" extension are
  // all dropped.
  std::u16string name = u"C:" + Delimiter() + u"other" + Delimiter() + u"report.doc";
  std::uint32_t attributes = 12345;
  ASSERT_TRUE(FRFindFileByName(Folder(), name, attributes));
  // On success the name is replaced in place by the folder, a delimiter and the name found, and
  // the attributes are filled in.
  EXPECT_EQ(name, files::IncludeTrailingDelimiter(Folder()) + u"report.txt");
  EXPECT_EQ(attributes & faDirectory, 0u);
  EXPECT_NE(attributes, 12345u);

  std::u16string missing = u"nic.doc";
  attributes = 12345;
  // On failure both the name and the 12345 sentinel in the attributes are left as they were.
  EXPECT_FALSE(FRFindFileByName(Folder(), missing, attributes));
  EXPECT_EQ(missing, u"nic.doc");
  EXPECT_EQ(attributes, 12345u);
}

TEST_F(FileFacts, CorrectFileNameIsTheSpellingOnDisk) {
  dir.Write(u"MixedCase.TXT", "");
  fs::create_directory(dir.Path() / u"Podadresář");
  // Matching ignores case, including accented letters. A trailing delimiter on the folder is
  // accepted. A wildcard answers the matching entry. A missing file or a missing folder answers an
  // empty string.
  EXPECT_EQ(FRGetCorrectFileName(Folder(), u"mixedcase.txt"), u"MixedCase.TXT");
  EXPECT_EQ(FRGetCorrectFileName(Folder() + Delimiter(), u"PODADRESÁŘ"), u"Podadresář");
  EXPECT_EQ(FRGetCorrectFileName(Folder(), u"*.txt"), u"MixedCase.TXT");
  EXPECT_EQ(FRGetCorrectFileName(Folder(), u"chybí.txt"), u"");
  EXPECT_EQ(FRGetCorrectFileName(dir.File(u"chybí"), u"x"), u"");
}

TEST_F(FileFacts, NetworkPaths) {
  // A server and share after two backslashes count as a network path. Two bare backslashes, a
  // drive and the local temporary folder do not.
  EXPECT_TRUE(FRFileIsOnNet(u"\\\\server\\share"));
  EXPECT_TRUE(FRFileIsOnNet(u"\\\\server\\share\\a.txt"));
  EXPECT_FALSE(FRFileIsOnNet(u"C:"));
  EXPECT_FALSE(FRFileIsOnNet(u""));
  EXPECT_FALSE(FRFileIsOnNet(u"\\\\"));
  EXPECT_FALSE(FRFileIsOnNet(Folder()));
}

TEST(WindowsFolders, TheTemporaryFolderExistsAndEndsInADelimiter) {
  // The temporary folder comes from the system. It must be non-empty, end in the platform
  // delimiter and exist as a directory.
  const std::u16string temp = FRGetWinTempPath();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), platform::Use<platform::FileSystem>().PathDelimiter());
  EXPECT_TRUE(fs::is_directory(fs::path(temp)));
}

TEST(WindowsFolders, AFailedOrTooLongAnswerRaisesWithTheSystemsText) {
  struct Folders final : test::ForwardingFileSystem {
    std::uint32_t answer = 0;
    // The fake fills the path with as many 'x' characters as the answer and returns the answer as
    // the length. It sets last error 5 only when the answer is 0, so that case reads as a failure.
    std::uint32_t QuerySystemFolder(platform::SystemFolder, std::uint32_t, std::u16string& path) override {
      path = std::u16string(answer, u'x');
      platform::SystemErrors::Default().SetLastError(answer == 0 ? 5 : 0);
      return answer;
    }
  } folders;
  // For the rest of the test, system-folder queries go through the fake.
  platform::ScopedOverride<platform::FileSystem> fake(folders);
  // 0 is a failed query, while 256 and 300 are too long for the buffer. Each must raise with a
  // message ending in ". ".
  for (std::uint32_t answer : {0u, 256u, 300u}) {
    SCOPED_TRACE(answer);
    folders.answer = answer;
    try {
      FRGetWinPath();
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().ends_with(u". ")) << e.what();
    }
  }
  folders.answer = 255;  // exactly the buffer: still a folder
  // An answer of 255 is accepted, and the result is one character longer than the answer.
  EXPECT_EQ(FRGetWinSysPath().size(), 256u);
}

}  // namespace
}  // namespace vorta::FileRoutines
