// What Linux answers in place of Windows: no Windows folders, DOS attributes mapped onto the file
// system (and kept in user.DOSATTRIB where it can), symbolic links as reparse points, a real full disk.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/Files.h"
#include "support/TempDir.h"
#include "vorta/Exceptions.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"

namespace vorta::FileRoutines {
namespace {

namespace fs = std::filesystem;

TEST(PosixFolders, ThereIsNoWindowsFolder) {
  EXPECT_THROW(FRGetWinPath(), Exception);
  EXPECT_THROW(FRGetWinSysPath(), Exception);
}

TEST(PosixVersion, NoWindowsVersion) {
  EXPECT_EQ(FRGetWinVersion(), frwvUnknown);
  EXPECT_FALSE(FRSystemNT());
  EXPECT_FALSE(FRSystem2000());
}

std::uint32_t AttributesOf(const std::u16string& path) {
  TSearchRec f;
  EXPECT_EQ(FindFirst(path, faAnyFile, f), 0) << ToUtf8(path);
  return static_cast<std::uint32_t>(f.Attr);
}

TEST(PosixAttributes, MappedFromTheFileSystem) {
  test::TempDir dir;
  dir.Write(u"soubor.txt", "x");
  dir.Write(u".skryty", "x");
  fs::create_directory(dir.Path() / "slozka");
  const std::u16string readOnly = dir.Write(u"jen-cteni.txt", "x");
  fs::permissions(fs::path(readOnly), fs::perms::owner_read | fs::perms::group_read);
  fs::create_directory_symlink(dir.Path() / "slozka", dir.Path() / "odkaz");

  EXPECT_EQ(AttributesOf(dir.File(u"soubor.txt")), faArchive);
  EXPECT_EQ(AttributesOf(dir.File(u".skryty")), faArchive | faHidden);
  EXPECT_EQ(AttributesOf(dir.File(u"slozka")), faDirectory);
  EXPECT_EQ(AttributesOf(readOnly), faArchive | faReadOnly);
  EXPECT_EQ(AttributesOf(dir.File(u"odkaz")), faDirectory | faSymLink);
}

TEST(PosixAttributes, WhatIsSetIsReadBack) {
  test::TempDir dir;
  const std::u16string file = dir.Write(u"soubor.txt", "x");
  auto& files = platform::FileSystem::Default();
  if (setxattr(ToUtf8(file).c_str(), "user.vorta-probe", "1", 1, 0) != 0 && errno == ENOTSUP) {
    GTEST_SKIP() << "the temporary folder's file system keeps no extended attributes";
  }
  ASSERT_TRUE(files.SetAttributes(file, faHidden | faSysFile | faReadOnly));
  EXPECT_EQ(AttributesOf(file), faHidden | faSysFile | faReadOnly);
  char value[32] = {};
  ASSERT_GT(getxattr(ToUtf8(file).c_str(), "user.DOSATTRIB", value, sizeof value - 1), 0);
  EXPECT_STREQ(value, "0x6");
  ASSERT_TRUE(files.SetAttributes(file, faArchive));
  EXPECT_EQ(AttributesOf(file), faArchive);
  EXPECT_NE(fs::status(fs::path(file)).permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST(PosixFullDisk, AShortWriteIsReported) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  EXPECT_THROW(FRWriteToFile(u"/dev/full", "abc", 0, 3), EFileWriteError);
}

}  // namespace
}  // namespace vorta::FileRoutines
