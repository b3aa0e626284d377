// What Linux answers in place of Windows: no Windows folders, DOS attributes mapped onto the file
// system (and kept in user.DOSATTRIB where it can), symbolic links as reparse points, a real full disk;
// one file by several names, and a file held with an flock (as a database server holds its database).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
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

// Whether two names are one file: by its identity, however each name is spelt.
TEST(PosixFileIdentity, TwoNamesOfOneFile) {
  test::TempDir dir;
  platform::FileSystem& files = platform::FileSystem::Default();
  const std::u16string file = dir.Write(u"databáze.fdb", "data");
  const std::u16string other = dir.Write(u"jiná.fdb", "data");
  const std::u16string hard = dir.File(u"tvrdý.fdb");
  const std::u16string soft = dir.File(u"odkaz.fdb");
  ASSERT_EQ(::link(fs::path(file).c_str(), fs::path(hard).c_str()), 0);
  fs::create_symlink(fs::path(file), fs::path(soft));
  struct Case {
    const char* name;
    std::u16string second;
    bool same;
  };
  const Case cases[] = {
      {"itself", file, true},
      {"another spelling", dir.File(u"./databáze.fdb"), true},
      {"a hard link", hard, true},
      {"a symbolic link", soft, true},
      {"another file of the same content", other, false},
      {"a missing file", dir.File(u"chybí.fdb"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(files.SameFile(file, c.second), c.same);
    EXPECT_EQ(files.SameFile(c.second, file), c.same);
  }
}

// A file renamed over another only while nobody holds an flock on the other.
TEST(PosixFileIdentity, ReplacedUnlessSomeoneHoldsIt) {
  test::TempDir dir;
  platform::FileSystem& files = platform::FileSystem::Default();
  using Replacement = platform::FileSystem::Replacement;
  const std::u16string target = dir.Write(u"databáze.fdb", "stará");
  const std::u16string work = dir.Write(u"obnovená.fdb", "nová");
  {
    const int holder = ::open(fs::path(target).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_SH), 0);  // a server shares it: any lock is someone using it
    EXPECT_EQ(files.ReplaceUnlessInUse(work, target), Replacement::InUse);
    ::close(holder);
  }
  EXPECT_EQ(dir.Read(u"databáze.fdb"), "stará");
  EXPECT_EQ(dir.Read(u"obnovená.fdb"), "nová");
  EXPECT_EQ(files.ReplaceUnlessInUse(work, target), Replacement::Done);
  EXPECT_EQ(dir.Read(u"databáze.fdb"), "nová");
  EXPECT_FALSE(fs::exists(fs::path(work)));
  // a missing target is no obstacle; a missing source fails with the system's reason
  const std::u16string fresh = dir.Write(u"další.fdb", "další");
  EXPECT_EQ(files.ReplaceUnlessInUse(fresh, dir.File(u"nová.fdb")), Replacement::Done);
  EXPECT_EQ(files.ReplaceUnlessInUse(dir.File(u"chybí.fdb"), target), Replacement::Failed);
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace vorta::FileRoutines
