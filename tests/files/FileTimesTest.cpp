// Time stamps on real files and folders: what FRSetDateTime keeps (two-second steps, the years 1980
// to 2107), what FRGetFileDateTime reads (any year), and folder trees stamped with a date-time or from
// their own contents.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "files/NativeTimes.h"
#include "support/FileTree.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"

namespace vorta::FileRoutines {
namespace {

// At adds the date's whole days to the time of day as a fraction of a day, with noon as the
// default time. Example: one second is 1/86400.
TDateTime At(int year, int month, int day, int hour = 12, int minute = 0, int second = 0, int millisecond = 0) {
  return EncodeDate(year, month, day) + EncodeTime(hour, minute, second, millisecond);
}

// Tests compare these strings, so two times are equal when they agree to eight decimals of a day,
// about 0.86 ms. A NaN is spelled out so that it can be compared and shown at all.
std::string Show(TDateTime value) {
  if (std::isnan(value)) return "NaN";
  char text[64];
  std::snprintf(text, sizeof text, "%.8f", value);
  return text;
}

TEST(SetDateTime, KeepsTwoSecondStepsOnFilesAndFolders) {
  test::FileTree tree;
  struct Case {
    TDateTime set, read;
  };
  // Setting a time rounds it down to an even second. Example: 5:07.600 reads back as 5:06, and
  // 23:59:59.999 in 2107 reads back as 23:59:58. The first day of 1980 is kept exactly.
  const Case cases[] = {
      {At(2001, 2, 3, 4, 5, 6), At(2001, 2, 3, 4, 5, 6)},
      {At(2001, 2, 3, 4, 5, 7, 600), At(2001, 2, 3, 4, 5, 6)},
      {At(1980, 1, 1, 0, 0, 0), At(1980, 1, 1, 0, 0, 0)},
      {At(2107, 12, 31, 23, 59, 59, 999), At(2107, 12, 31, 23, 59, 58)},
  };
  for (const std::u16string& path : {tree.File("soubor.txt"), tree.Folder("složka")}) {
    SCOPED_TRACE(ToUtf8(path));
    for (const Case& c : cases) {
      SCOPED_TRACE(Show(c.set));
      EXPECT_TRUE(FRSetDateTime(path, c.set, c.set, c.set));
      EXPECT_EQ(FRGetFileDateTime(path), c.read);
    }
  }
}

TEST(SetDateTime, OutsideThePackedYearsSetsNothingAndAnswersFalse) {
  test::FileTree tree;
  const std::u16string file = tree.File("soubor.txt");
  const TDateTime kept = At(2001, 2, 3);
  ASSERT_TRUE(FRSetDateTime(file, kept, kept, kept));
  const TDateTime outside[] = {At(1979, 12, 31, 23, 59, 59),
                               At(2108, 1, 1, 0, 0, 0),
                               0.0,
                               -1.0,
                               1e9,
                               -1e9,
                               std::numeric_limits<double>::quiet_NaN()};
  for (const TDateTime bad : outside) {
    SCOPED_TRACE(Show(bad));
    // Each bad value is tried in each of the three arguments while the other two are valid. Every
    // call must answer false, and the read time must stay at the kept date, so no part of the call
    // is applied.
    for (int position = 0; position < 3; ++position) {
      SCOPED_TRACE(position);
      TDateTime times[3] = {At(2005, 5, 5), At(2005, 5, 5), At(2005, 5, 5)};
      times[position] = bad;
      EXPECT_FALSE(FRSetDateTime(file, times[0], times[1], times[2]));
      EXPECT_EQ(FRGetFileDateTime(file), kept);
    }
  }
}

TEST(SetDateTime, AMissingPathAnswersFalse) {
  test::FileTree tree;
  const TDateTime date = At(2001, 2, 3);
  // A missing path and an empty path answer false instead of raising.
  EXPECT_FALSE(FRSetDateTime(tree.Path("chybí"), date, date, date));
  EXPECT_FALSE(FRSetDateTime(u"", date, date, date));
}

// Files from an archive or a bad clock lie outside the packed format's years: their date is read as
// the system keeps it, in the same two-second steps, and never refused.
const test::LocalStamp kAnyYear[] = {
    {1970, 1, 1, 12, 0, 1},  {1979, 12, 31, 23, 59, 59}, {1980, 1, 1, 0, 0, 0},
    {2107, 12, 31, 23, 59, 59}, {2108, 1, 1, 0, 0, 0},   {2200, 6, 15, 12, 34, 57},
};

// Integer division drops an odd second. Example: 59 gives 58, 57 gives 56 and 1 gives 0.
TDateTime InTwoSecondSteps(const test::LocalStamp& s) {
  return At(s.year, s.month, s.day, s.hour, s.minute, s.second / 2 * 2);
}

TEST(FileDateTime, AnyYearIsReadInTwoSecondSteps) {
  test::FileTree tree;
  for (const std::u16string& path : {tree.File("soubor.txt"), tree.Folder("složka")}) {
    SCOPED_TRACE(ToUtf8(path));
    for (const test::LocalStamp& stamp : kAnyYear) {
      SCOPED_TRACE(stamp.year);
      // SetLastWriteLocal writes the time without FRSetDateTime, so years outside 1980 to 2107 can
      // reach the file.
      ASSERT_TRUE(test::SetLastWriteLocal(path, stamp));
      EXPECT_EQ(Show(FRGetFileDateTime(path)), Show(InTwoSecondSteps(stamp)));
    }
  }
}

class FolderTimes : public ::testing::Test {
 protected:
  // Creating entries changes their folder's write time, so "top/empty" and "top" are stamped after
  // their contents. The folders s1, s2 and s3 are left as created.
  void SetUp() override {
    files = {tree.File("top/a.txt"), tree.File("top/b.txt"), tree.File("top/s1/c.txt"), tree.File("top/s2/d.txt"),
             tree.File("top/s2/s3/e.txt")};
    tree.Folder("top/empty");
    Stamp("top/a.txt", At(2005, 1, 1));
    Stamp("top/b.txt", At(2010, 1, 1));
    Stamp("top/s1/c.txt", At(2003, 1, 1));
    Stamp("top/s2/d.txt", At(2008, 1, 1));
    Stamp("top/s2/s3/e.txt", At(2004, 1, 1));
    Stamp("top/empty", At(2020, 1, 1));
    Stamp("top", At(2021, 1, 1));
  }
  void Stamp(const std::string& relative, TDateTime date) {
    ASSERT_TRUE(FRSetDateTime(tree.Path(relative), date, date, date)) << relative;
  }
  TDateTime TimeOf(const std::string& relative) { return FRGetFileDateTime(tree.Path(relative)); }

  test::FileTree tree;
  std::vector<std::u16string> files;
};

TEST_F(FolderTimes, AnExplicitDateGoesToEverySubfolderAndToTheFolderWhenBit0Asks) {
  const TDateTime date = At(2001, 2, 3, 4, 5, 6);
  // Each round first restores top's own time, because an earlier flag may have changed it. In
  // these checks, only bit 0 makes a visible difference.
  for (const std::uint8_t flag : {0, 1, 2, 3}) {
    SCOPED_TRACE(flag);
    Stamp("top", At(2021, 1, 1));
    FRSetFolderDateTime(tree.Path("top"), flag, date);
    for (const char* folder : {"top/s1", "top/s2", "top/s2/s3", "top/empty"}) EXPECT_EQ(TimeOf(folder), date) << folder;
    EXPECT_EQ(TimeOf("top"), (flag & 1) ? date : At(2021, 1, 1));
    EXPECT_EQ(TimeOf("top/a.txt"), At(2005, 1, 1)) << "files keep their times";
  }
}

TEST_F(FolderTimes, MinusOneTakesTheEarliestEntryAfterTheSubfoldersAreDone) {
  // Example: s3 takes 2004 from e.txt before s2 is read, so s2 gets min(2008, 2004) = 2004. Top
  // then gets the earliest of 2005, 2010, 2003, 2004 and 2020, which is 2003.
  FRSetFolderDateTime(tree.Path("top"), 1, -1.0);
  EXPECT_EQ(TimeOf("top/s1"), At(2003, 1, 1));
  EXPECT_EQ(TimeOf("top/s2/s3"), At(2004, 1, 1));
  EXPECT_EQ(TimeOf("top/s2"), At(2004, 1, 1)) << "s3 is brought up to date before s2 reads it";
  EXPECT_EQ(TimeOf("top/empty"), At(2020, 1, 1)) << "a folder without entries is left alone";
  EXPECT_EQ(TimeOf("top"), At(2003, 1, 1));
  EXPECT_EQ(TimeOf("top/b.txt"), At(2010, 1, 1));
}

// A folder walk reads every entry's time: files of any year let it run to the end. From the contents,
// a time that the packed format cannot hold is not set (FRSetDateTime answers false) and a time after
// today is no time found yet.
TEST_F(FolderTimes, FilesOfAnyYearDoNotStopTheWalk) {
  // Each added file sits in its own folder: one from 1970 in s1, one from 2200 in empty and one
  // from 2108 in s3.
  ASSERT_TRUE(test::SetLastWriteLocal(tree.File("top/s1/1970.txt"), {1970, 6, 15, 12, 0, 0}));
  ASSERT_TRUE(test::SetLastWriteLocal(tree.File("top/empty/2200.txt"), {2200, 6, 15, 12, 0, 0}));
  ASSERT_TRUE(test::SetLastWriteLocal(tree.File("top/s2/s3/2108.txt"), {2108, 1, 1, 0, 0, 0}));
  const TDateTime date = At(2001, 2, 3, 4, 5, 6);
  FRSetFolderDateTime(tree.Path("top"), 1, date);
  for (const char* folder : {"top", "top/s1", "top/s2", "top/s2/s3", "top/empty"}) {
    EXPECT_EQ(Show(TimeOf(folder)), Show(date)) << folder;
  }

  Stamp("top/empty", At(2020, 1, 1));
  // Example: s3 ignores 2108 and keeps 2004 from e.txt. For top, s1's 2001 date from the first
  // walk is earlier than a.txt (2005), s2 (2004), b.txt (2010) and empty (2020).
  FRSetFolderDateTime(tree.Path("top"), 1, -1.0);
  EXPECT_EQ(Show(TimeOf("top/s1")), Show(date)) << "its earliest entry, from 1970, cannot be set";
  EXPECT_EQ(Show(TimeOf("top/empty")), Show(At(2020, 1, 1))) << "2200 is no time found yet";
  EXPECT_EQ(Show(TimeOf("top/s2/s3")), Show(At(2004, 1, 1)));
  EXPECT_EQ(Show(TimeOf("top/s2")), Show(At(2004, 1, 1)));
  EXPECT_EQ(Show(TimeOf("top")), Show(date)) << "s1, set to that date by the first walk, is the earliest";
}

TEST_F(FolderTimes, MinusOneWithoutBit0LeavesTheFolderItself) {
  // The subfolders still take their earliest entries, while top keeps 2021. The empty folder, even
  // with bit 0 set, has no entry to take a time from and stays at 2020.
  FRSetFolderDateTime(tree.Path("top"), 0, -1.0);
  EXPECT_EQ(TimeOf("top/s1"), At(2003, 1, 1));
  EXPECT_EQ(TimeOf("top"), At(2021, 1, 1));
  FRSetFolderDateTime(tree.Path("top/empty"), 1, -1.0);
  EXPECT_EQ(TimeOf("top/empty"), At(2020, 1, 1));
}

}  // namespace
}  // namespace vorta::FileRoutines
