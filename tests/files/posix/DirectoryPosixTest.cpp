// What Linux answers in the directory routines: a file that cannot be opened (a dangling symbolic link:
// the tests run as root, who can open every real file), names beginning with a dot as hidden entries,
// and the access and modification times that FRSetDateTime sets apart (Linux keeps no creation time).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>

#include "support/FileTree.h"
#include "vorta/FileRoutines.h"
#include "vorta/FileSearch.h"
#include "vorta/Text.h"

namespace vorta::FileRoutines {
namespace {

namespace fs = std::filesystem;

TEST(PosixDirectorySizes, AFileThatCannotBeOpenedCountsMinusOne) {
  test::FileTree tree;
  tree.File("a", 10);
  tree.File("sub/b", 20);
  fs::create_symlink(fs::path(tree.Path("chybí")), fs::path(tree.Path("sub/odkaz")));
  EXPECT_EQ(FRGetDirFilesSize(tree.Root(), true, faAnyFile), 29);
  EXPECT_EQ(FRGetDirFilesSize(tree.Path("sub"), false, faAnyFile), 19);
  // The 64-bit sizes come from the directory entries: the link itself has no size, and no error.
  EXPECT_EQ(FRGetDirFilesSize64(tree.Root(), true, faAnyFile), 30);
  EXPECT_EQ(FRGetDirFilesSize64(tree.Path("sub"), false, faAnyFile), 20);
}

// Linux names may hold "*" and "?" themselves; a mask's wildcards still match them as any character.
TEST(PosixDirectoryListing, WildcardsMatchNamesHoldingWildcardCharacters) {
  test::FileTree tree;
  tree.File("a*b");
  tree.File("a?b");
  tree.File("axb");
  for (const char* mask : {"*", "a*", "?*", "*b", "a?b", "a*b", "*?*"}) {
    SCOPED_TRACE(mask);
    TStringList list;
    FRFindSubDirListWMask(tree.Root(), FromUtf8(mask), list, faAnyFile, false);
    EXPECT_EQ(tree.SortedRelative(list), (std::vector<std::string>{"a*b", "a?b", "axb"}));
  }
}

TEST(PosixDirectoryListing, NamesBeginningWithADotAreHidden) {
  test::FileTree tree;
  tree.File("d/.skryty");
  tree.File(".skryta-slozka/soubor");
  EXPECT_TRUE(FRDirIsEmpty(tree.Path("d"), 0));
  EXPECT_FALSE(FRDirIsEmpty(tree.Path("d"), faHidden));
  TStringList list;
  FRFindCompleteDirList(tree.Root(), list, faAnyFile, true);
  EXPECT_EQ(tree.SortedRelative(list), (std::vector<std::string>{"d/", "d/.skryty"}));
}

TEST(PosixFileTimes, AccessAndModificationTimesAreSet) {
  test::FileTree tree;
  const std::u16string file = tree.File("soubor");
  const TDateTime created = EncodeDate(1990, 1, 1), accessed = EncodeDate(2002, 1, 4) + EncodeTime(5, 6, 8, 0),
                  written = EncodeDate(2003, 2, 5) + EncodeTime(6, 7, 10, 0);  // both in winter time
  ASSERT_TRUE(FRSetDateTime(file, created, accessed, written));
  struct stat st {};
  ASSERT_EQ(stat(ToUtf8(file).c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec - st.st_atim.tv_sec, static_cast<time_t>(std::llround((written - accessed) * 86400)));
  EXPECT_EQ(FRGetFileDateTime(file), written);
}

// tmpfs keeps any 64-bit time. A listing gives a time a FILETIME cannot hold as the nearest FILETIME
// (0 before 1601, the greatest after the year 30828), its local date-time as the nearer limit.
TEST(PosixFileTimes, ATimeFarFromNowListsAsTheNearestLimit) {
  struct statfs fs {};
  if (statfs("/dev/shm", &fs) != 0 || fs.f_type != TMPFS_MAGIC) GTEST_SKIP() << "/dev/shm is no tmpfs here";
  char folder[] = "/dev/shm/vorta-casy-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string file = std::string(folder) + "/soubor";
  constexpr std::int64_t kFrom1601 = 11'644'473'600;
  constexpr std::uint64_t kGreatest = std::numeric_limits<std::int64_t>::max();
  struct Case {
    const char* name;
    std::int64_t seconds;
    std::uint64_t fileTime;
    TDateTime local;  // 0: a date within the years 1 to 9999, not checked here
  };
  const Case cases[] = {
      {"the earliest time", std::numeric_limits<std::int64_t>::min() / 2, 0, MinDateTime},
      {"a second before 1601", -kFrom1601 - 1, 0, 0},
      {"1601-01-01 itself", -kFrom1601, 0, 0},
      {"1970-01-01", 0, static_cast<std::uint64_t>(kFrom1601) * 10'000'000, 0},
      {"a second before the last a FILETIME holds", 922'337'203'684 - kFrom1601, 9'223'372'036'840'000'000u, MaxDateTime},
      {"the last second a FILETIME holds", 922'337'203'685 - kFrom1601, 9'223'372'036'850'000'000u, MaxDateTime},
      {"past the year 30828", 922'337'203'686 - kFrom1601, kGreatest, MaxDateTime},
      {"the latest time", std::numeric_limits<std::int64_t>::max() / 2, kGreatest, MaxDateTime},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    { std::ofstream(file).put('x'); }
    const timespec times[2] = {{0, 0}, {static_cast<time_t>(c.seconds), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    ASSERT_EQ(st.st_mtim.tv_sec, c.seconds) << "the file system kept another time";
    TSearchRec found;
    ASSERT_EQ(FindFirst(FromUtf8(file), faAnyFile, found), 0);
    EXPECT_EQ(found.FindData.LastWriteUtc, c.fileTime);
    EXPECT_EQ(found.Time, 0);
    if (c.local != 0) {
      EXPECT_EQ(found.FindData.LastWriteLocal, c.local);
    }
    FindClose(found);
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace vorta::FileRoutines
