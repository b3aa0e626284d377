// Linux file names that are not UTF-8, made with raw bytes through the system (not through the
// library): each is listed as a text of its own, and that text reaches the same file again, for its
// size, its time and the complete tree below a folder of such a name; it is copied and deleted under
// its own bytes. Texts made by the library become the same bytes on disk.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files/NativeTimes.h"
#include "support/TempDir.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"

namespace vorta::FileRoutines {
namespace {

struct RawName {
  const char* what;
  std::string bytes;
  std::u16string text;
};

// Each byte that is not part of valid UTF-8 is its escape U+DC80..U+DCFF; U+FFFD stays itself.
const RawName kNames[] = {
    {"a Windows-1250 č", "\xE8.txt", u"\xDCE8.txt"},
    {"a Windows-1250 é", "\xE9.txt", u"\xDCE9.txt"},
    {"a cut sequence after UTF-8", "p\xC5\x99\xC3.txt", u"př\xDCC3.txt"},
    {"an encoded surrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
    {"the replacement character itself", "\xEF\xBF\xBD.txt", u"\xFFFD.txt"},
};

class RawByteNames : public ::testing::Test {
 protected:
  std::string Bytes(const std::string& relative) const { return dir.Path().native() + "/" + relative; }
  std::u16string Root() const { return dir.Path().u16string(); }
  std::u16string Text(const std::u16string& relative) const { return Root() + u"/" + relative; }

  void MakeFile(const std::string& relative, std::size_t size) const {
    const int fd = open(Bytes(relative).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << relative;
    const std::string content(size, 'x');
    ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(size));
    close(fd);
    ASSERT_TRUE(test::SetLastWriteLocal(Bytes(relative), kStamp));
  }
  void MakeFolder(const std::string& relative) const { ASSERT_EQ(mkdir(Bytes(relative).c_str(), 0755), 0) << relative; }
  bool IsFolder(const std::string& relative) const {
    struct stat st {};
    return stat(Bytes(relative).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }

  static constexpr test::LocalStamp kStamp = {2001, 2, 3, 4, 5, 6};
  const TDateTime stamped = EncodeDate(2001, 2, 3) + EncodeTime(4, 5, 6, 0);
  test::TempDir dir;
};

std::vector<std::u16string> Sorted(const TStringList& list) {
  std::vector<std::u16string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST_F(RawByteNames, ListedAsTextsOfTheirOwnThatReachTheSameFiles) {
  std::vector<std::u16string> expected;
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    MakeFile(kNames[i].bytes, i + 1);
    expected.push_back(kNames[i].text);
  }
  std::sort(expected.begin(), expected.end());
  TStringList list;
  FRFindSubDirList(Root(), list, faAnyFile, false);
  EXPECT_EQ(Sorted(list), expected);

  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    const RawName& name = kNames[i];
    SCOPED_TRACE(name.what);
    const std::u16string path = Text(name.text);
    EXPECT_EQ(FRGetFileSize(path), static_cast<std::int32_t>(i + 1));
    EXPECT_EQ(FRGetFileSize64(path), static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(FRGetFileDateTime(path), stamped);
    EXPECT_EQ(FRGetSearchRec(path).Name, name.text);
    EXPECT_EQ(FRGetCorrectFileName(Root(), name.text), name.text);
    EXPECT_FALSE(FRIsDirectory(path));
  }

  // A mask with an escaped byte matches that byte only.
  FRFindSubDirListWMask(Root(), u"\xDCE8*", list, faAnyFile, false);
  EXPECT_EQ(Sorted(list), std::vector<std::u16string>{u"\xDCE8.txt"});
  FRFindSubDirListWMask(Root(), u"?.txt", list, faAnyFile, false);
  EXPECT_EQ(Sorted(list), (std::vector<std::u16string>{u"\xDCE8.txt", u"\xDCE9.txt", u"\xFFFD.txt"}));
}

TEST_F(RawByteNames, AFolderOfSuchANameIsWalkedWithItsContents) {
  MakeFolder("\xE8slo\xBEka");
  MakeFile("\xE8slo\xBEka/a\xE9", 10);
  MakeFolder("\xE8slo\xBEka/\xFF");
  MakeFile("\xE8slo\xBEka/\xFF/b", 20);
  const std::u16string folder = Text(u"\xDCE8slo\xDCBEka");

  TStringList list;
  EXPECT_EQ(FRFindCompleteDirList(Root(), list, faAnyFile, true), 30);
  std::vector<std::u16string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
  EXPECT_EQ(lines, (std::vector<std::u16string>{folder + u"/", folder + u"/a\xDCE9", folder + u"/\xDCFF/",
                                                folder + u"/\xDCFF/b"}));
  // Each file is opened through its listed name: one that cannot be reached would count -1.
  EXPECT_EQ(FRGetDirFilesSize(Root(), true, faAnyFile), 30);
  EXPECT_EQ(FRGetDirFilesSize64(Root(), true, faAnyFile), 30);
  EXPECT_EQ(FRGetDirFilesSize(folder, false, faAnyFile), 10);
  EXPECT_EQ(FRGetDirFilesSize64(folder, false, faAnyFile), 10);
  EXPECT_FALSE(FRDirIsEmpty(folder + u"/\xDCFF", 0));

  // The folders take the times of their contents, the one below first.
  FRSetFolderDateTime(Root(), 1, -1.0);
  EXPECT_EQ(FRGetFileDateTime(folder + u"/\xDCFF"), stamped);
  EXPECT_EQ(FRGetFileDateTime(folder), stamped);
}

TEST_F(RawByteNames, EscapedTextsBecomeTheSameBytesOnDisk) {
  FRCheckCreateDirectoryEx(Text(u"\xDCE8/\xDCE9"));
  EXPECT_TRUE(IsFolder("\xE8"));
  EXPECT_TRUE(IsFolder("\xE8/\xE9"));
  FRWriteToFile(Text(u"\xDCE8/\xDCE9/x\xDCFF"), "abc", 0, 3);
  struct stat st {};
  ASSERT_EQ(stat(Bytes("\xE8/\xE9/x\xFF").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 3);
  const std::u16string unique = FRGetUniqueName(Text(u"\xDCE8"), u"\xDCE9");
  EXPECT_TRUE(unique.starts_with(Text(u"\xDCE8/\xDCE9"))) << ToUtf8(unique);
  TStringList list;
  FRFindSubDirList(Text(u"\xDCE8"), list, faAnyFile, true);
  EXPECT_EQ(Sorted(list), (std::vector<std::u16string>{Text(u"\xDCE8/\xDCE9"), unique}));
}

TEST_F(RawByteNames, CopiedAndDeletedUnderTheirOwnBytes) {
  MakeFolder("\xE8slo\xBEka");
  MakeFile("\xE8slo\xBEka/a\xE9", 10);
  MakeFolder("\xE8slo\xBEka/\xFF");
  MakeFile("\xE8slo\xBEka/\xFF/b", 20);
  MakeFile("x\xE8.tmp", 3);
  MakeFile("y\xE8.txt", 4);

  FRCopyDirList(Text(u"\xDCE8slo\xDCBEka"), Text(u"c\xDCEDl"), true, faAnyFile, nullptr, nullptr);
  struct stat st {};
  ASSERT_EQ(stat(Bytes("c\xEDl/a\xE9").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 10);
  ASSERT_EQ(stat(Bytes("c\xEDl/\xFF/b").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 20);

  FRAttribCopyFile(Text(u"x\xDCE8.tmp").c_str(), Text(u"z\xDCFF.tmp").c_str(), faReadOnly);
  ASSERT_EQ(stat(Bytes("z\xFF.tmp").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u);

  FRDeleteFileDir(Root(), u"*\xDCE8.tmp");
  EXPECT_NE(stat(Bytes("x\xE8.tmp").c_str(), &st), 0);
  EXPECT_EQ(stat(Bytes("y\xE8.txt").c_str(), &st), 0);
  EXPECT_EQ(stat(Bytes("z\xFF.tmp").c_str(), &st), 0);
  FRDeleteFile(Text(u"z\xDCFF.tmp"));
  EXPECT_NE(stat(Bytes("z\xFF.tmp").c_str(), &st), 0);

  FRDeleteAnyDir(Text(u"\xDCE8slo\xDCBEka"));
  EXPECT_FALSE(IsFolder("\xE8slo\xBEka"));
  FRDeleteDirFiles(Root(), true);
  TStringList left;
  FRFindSubDirList(Root(), left, faAnyFile, false);
  EXPECT_EQ(left.Count(), 0);
}

}  // namespace
}  // namespace vorta::FileRoutines
