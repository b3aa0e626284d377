// What Linux answers in the directory routines: a file that cannot be opened (a dangling symbolic link:
// the tests run as root, who can open every real file), names beginning with a dot as hidden entries,
// and the access and modification times that FRSetDateTime sets apart (Linux keeps no creation time).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>

#include "support/FileTree.h"
#include "vorta/FileRoutines.h"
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

}  // namespace
}  // namespace vorta::FileRoutines
