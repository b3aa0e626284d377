// Deleting a whole tree on Linux, where it runs relative to each open folder: a tree deeper than the
// longest path the system takes, and deeper than the process may hold folders open, goes whole; an
// entry that stays stops the deletion and is named by its own bytes below the folder given.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "support/TempDir.h"
#include "vorta/Exceptions.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"

namespace vorta::FileRoutines {
namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// Lowers the process's limit of open files for the test's length.
class OpenFileLimit {
 public:
  explicit OpenFileLimit(rlim_t most) {
    ok_ = getrlimit(RLIMIT_NOFILE, &saved_) == 0;
    rlimit lowered = saved_;
    lowered.rlim_cur = most;
    ok_ = ok_ && most <= saved_.rlim_max && setrlimit(RLIMIT_NOFILE, &lowered) == 0;
  }
  ~OpenFileLimit() {
    if (ok_) setrlimit(RLIMIT_NOFILE, &saved_);
  }
  OpenFileLimit(const OpenFileLimit&) = delete;
  OpenFileLimit& operator=(const OpenFileLimit&) = delete;
  bool Set() const { return ok_; }

 private:
  rlimit saved_{};
  bool ok_ = false;
};

TEST(DeleteAnyDirPosix, ATreeDeeperThanThePathLimitAndTheOpenFileLimitGoesWhole) {
  test::TempDir dir;
  const std::string root = dir.Path().native() + "/hluboký strom";
  ASSERT_EQ(mkdir(root.c_str(), 0755), 0);
  // 300 levels of 40-byte names (about 12,000 bytes of path), a file and a link on each level, made
  // relative to the folder above: no whole path of the deeper levels can be given to the system.
  const std::string level = "úroveň se jménem dlouhým přes čtyřicet";
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  constexpr int kDepth = 300;
  for (int i = 0; i < kDepth; ++i) {
    const int file = openat(fd, "soubor.txt", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
    ASSERT_GE(file, 0) << i;
    close(file);
    ASSERT_EQ(symlinkat("..", fd, "nahoru"), 0) << i;  // never followed, or the walk would loop
    ASSERT_EQ(mkdirat(fd, level.c_str(), 0755), 0) << i;
    const int below = openat(fd, level.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    fd = below;
    ASSERT_GE(fd, 0) << i;
  }
  close(fd);
  ASSERT_GT(root.size() + kDepth * (level.size() + 1), static_cast<std::size_t>(PATH_MAX));
  {
    const OpenFileLimit limit(128);  // well below one open folder per level
    if (!limit.Set()) GTEST_SKIP() << "the limit of open files cannot be lowered";
    EXPECT_NO_THROW(FRDeleteAnyDir(FromUtf8(root)));
  }
  EXPECT_FALSE(Exists(root));
  if (Exists(root)) {
    EXPECT_EQ(std::system(("rm -rf '" + root + "'").c_str()), 0);  // what the temporary folder cannot remove
  }
}

// Marks a file or folder immutable (as chattr +i does; root on a file system that keeps the flag),
// and takes the mark off again.
class Immutable {
 public:
  explicit Immutable(std::string path) : path_(std::move(path)) { ok_ = Flag(true); }
  ~Immutable() {
    if (ok_) Flag(false);
  }
  Immutable(const Immutable&) = delete;
  Immutable& operator=(const Immutable&) = delete;
  bool Set() const { return ok_; }

 private:
  bool Flag(bool on) const {
    const int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return done;
  }
  std::string path_;
  bool ok_ = false;
};

TEST(DeleteAnyDirPosix, AnEntryThatStaysStopsTheDeletionAndIsNamedByItsOwnBytes) {
  struct Case {
    const char* what;
    bool folder;  // the entry that stays
    std::u16string message;  // after the folder given and "/pod/"
  };
  // A name that is no UTF-8 (a Windows-1250 "č") is named by its escape, the text that reaches it again.
  const Case cases[] = {
      {"a file", false, u"\xDCE8 pevný.txt"},
      {"a folder", true, u"\xDCE8 pevná složka"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const std::string root = dir.Path().native() + "/strom";
    const std::string entry = root + "/pod/\xE8" + (c.folder ? " pevná složka" : " pevný.txt");
    ASSERT_EQ(mkdir(root.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((root + "/pod").c_str(), 0755), 0);
    if (c.folder) {
      ASSERT_EQ(mkdir(entry.c_str(), 0755), 0);
    } else {
      const int fd = open(entry.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      ASSERT_GE(fd, 0);
      close(fd);
    }
    const Immutable stays(entry);
    if (!stays.Set()) GTEST_SKIP() << "no immutable files here (not root, or the file system keeps no such flag)";
    const std::u16string given = FromUtf8(root) + u"/";  // the delimiter given is not doubled
    const std::u16string named = given + u"pod/" + c.message;
    try {
      FRDeleteAnyDir(given);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.folder ? u"Adresář " + named + u" se nepodařilo smazat"
                                      : EOSError(EPERM).Message() + u". \rMazání souboru " + named);
    }
    EXPECT_TRUE(Exists(entry));
  }
}

}  // namespace
}  // namespace vorta::FileRoutines
