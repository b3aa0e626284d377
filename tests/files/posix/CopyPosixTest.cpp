// What only Linux shows of copying, deleting and replacing: the copy keeps the mode and the times
// (the kernel's copy paths), a copy that the system stops half-way (a file-size limit) leaves the old
// target and nothing beside it, links to files and dangling links are copied and removed as links,
// the library's own restart file and where it lives, and the routines that have no system here.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <cstring>

#include "support/Environment.h"
#include "support/FileTree.h"
#include "vorta/Exceptions.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"

namespace vorta::FileRoutines {
namespace {

namespace fs = std::filesystem;

// Converts a UTF-16 path to the narrow form that the POSIX calls take.
std::string Native(const std::u16string& path) { return fs::path(path).string(); }

// Reads the whole file as bytes. A missing file gives an empty string, because the stream fails
// and the iterator range is empty.
std::string Content(const std::u16string& path) {
  std::ifstream in(fs::path(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// lstat describes a symbolic link itself, not its target. On failure the zeroed struct comes back,
// which reads as mode 0 and not a link.
struct stat Stat(const std::u16string& path) {
  struct stat st {};
  lstat(Native(path).c_str(), &st);
  return st;
}

TEST(PosixCopy, TheModeAndTheTimesTravelWithTheContent) {
  test::FileTree tree;
  const std::u16string source = tree.Path("skript.sh"), target = tree.Path("kopie.sh");
  std::ofstream(fs::path(source), std::ios::binary) << std::string(300000, 'x');
  ASSERT_EQ(chmod(Native(source).c_str(), 0750), 0);
  // times[0] is the access time and times[1] the modification time. Non-zero nanoseconds catch a
  // copy that keeps only whole seconds.
  const timespec times[2] = {{1000000000, 123456789}, {1100000000, 987654321}};
  ASSERT_EQ(utimensat(AT_FDCWD, Native(source).c_str(), times, 0), 0);
  // The tree is copied before kopie.sh exists, so the directory copy and the single-file copy both
  // start from the same one source file.
  FRCopyDirList(tree.Root(), tree.Path("cíl"), false, faAnyFile, nullptr, nullptr);
  FRAttribCopyFile(source.c_str(), target.c_str(), faArchive);
  for (const std::u16string& copy : {target, tree.Path("cíl/skript.sh")}) {
    SCOPED_TRACE(ToUtf8(copy));
    const struct stat st = Stat(copy);
    // Masking with 07777 drops the file-type bits, leaving the permission bits plus setuid, setgid
    // and sticky.
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    EXPECT_EQ(st.st_mtim.tv_sec, times[1].tv_sec);
    EXPECT_EQ(st.st_mtim.tv_nsec, times[1].tv_nsec);
    EXPECT_EQ(Content(copy), Content(source));
  }
}

TEST(PosixCopy, HolesOfASparseFileStayHoles) {
  test::FileTree tree;
  const std::u16string source = tree.File("řídký.bin", 8 << 20), target = tree.Path("kopie.bin");
  {
    std::fstream f(fs::path(source), std::ios::binary | std::ios::in | std::ios::out);
    // Data lands at 3 MiB and four bytes before the 8 MiB end, leaving long stretches between that
    // a sparse copy need not allocate.
    f.seekp(3 << 20);
    f << "data uprostřed";
    f.seekp((8 << 20) - 4);
    f << "end";
  }
  FRAttribCopyFile(source.c_str(), target.c_str(), faArchive);
  EXPECT_EQ(Content(target), Content(source));
  // st_blocks counts 512-byte units, so the copy of the 8 MiB file may occupy under 1 MiB, an
  // eighth of it.
  EXPECT_LT(Stat(target).st_blocks * 512, 1 << 20) << "the holes were written out";
}

// The system stops the copy half-way, as a full disk would: the file-size limit of the process.
TEST(PosixCopy, ACopyStoppedHalfWayLeavesTheOldTargetAndNothingBeside) {
  test::FileTree tree;
  const std::u16string source = tree.Path("velký.bin"), target = tree.Path("cíl.bin");
  std::ofstream(fs::path(source), std::ios::binary) << std::string(1 << 20, 'n');
  std::ofstream(fs::path(target), std::ios::binary) << "old";
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with EFBIG instead of the signal ending
  // the test process.
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = previous;
  // The 1 MiB source therefore stops after 65,536 bytes of copy.
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::u16string message;
  try {
    FRAttribCopyFile(source.c_str(), target.c_str(), faArchive);
  } catch (const Exception& e) {
    message = e.Message();
  }
  // A second copy to a target that did not exist checks that a half-written new file is deleted.
  const std::u16string fresh = tree.Path("nový.bin");
  bool freshFailed = false;
  try {
    FRAttribCopyFile(source.c_str(), fresh.c_str(), faArchive);
  } catch (const Exception&) {
    freshFailed = true;
  }
  // The limit and handler are restored before any check, so later writes in this process are not
  // cut short.
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(message.starts_with(FromUtf8(strerror(EFBIG)))) << ToUtf8(message);
  // The message is the system's reason, then a CR and the Czech description naming source and
  // target.
  EXPECT_TRUE(message.ends_with(u"\rKopírování \"" + source + u"\" do \"" + target + u"\"")) << ToUtf8(message);
  EXPECT_EQ(Content(target), "old");
  EXPECT_TRUE(freshFailed);
  EXPECT_FALSE(fs::exists(fs::path(fresh))) << "a new target is removed again";
  TStringList left;
  FRFindSubDirList(tree.Root(), left, faAnyFile, false);
  // Only the two original files remain: no temporary or partial file was left beside the target.
  EXPECT_EQ(tree.SortedRelative(left), (std::vector<std::string>{"cíl.bin", "velký.bin"}));
}

TEST(PosixLinks, LinksToFilesAndDanglingLinksAreCopiedAndRemovedAsLinks) {
  test::FileTree outside, tree;
  const std::u16string keep = outside.File("cizí.txt", 7);
  const std::u16string source = tree.Folder("zdroj");
  tree.File("zdroj/a.txt");
  ASSERT_EQ(symlink(Native(keep).c_str(), Native(tree.Path("zdroj/na soubor")).c_str()), 0);
  // One link points to a real file outside the tree; "nikam" is a relative target that does not
  // exist, so this link dangles.
  ASSERT_EQ(symlink("nikam", Native(tree.Path("zdroj/visící")).c_str()), 0);
  FRCopyDirList(source, tree.Path("cíl"), true, faAnyFile, nullptr, nullptr);
  for (const char* name : {"na soubor", "visící"}) {
    SCOPED_TRACE(name);
    const std::u16string copy = tree.Path(std::string("cíl/") + name);
    EXPECT_TRUE(S_ISLNK(Stat(copy).st_mode));
    // The copied link must hold the same target text, not a resolved path.
    EXPECT_EQ(fs::read_symlink(fs::path(copy)), fs::read_symlink(fs::path(tree.Path(std::string("zdroj/") + name))));
  }
  // Copying again replaces the links in one step.
  FRCopyDirList(source, tree.Path("cíl"), true, faAnyFile, nullptr, nullptr);
  EXPECT_TRUE(S_ISLNK(Stat(tree.Path("cíl/na soubor")).st_mode));

  FRDeleteFileEx(tree.Path("cíl/na soubor"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(fs::path(tree.Path("cíl/na soubor")))));
  // Deleting a folder that holds links must not follow them into the other tree.
  FRDeleteAnyDir(source);
  EXPECT_FALSE(fs::exists(fs::symlink_status(fs::path(source))));
  FRDeleteAnyDir(tree.Path("cíl"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(fs::path(tree.Path("cíl")))));
  EXPECT_EQ(Content(keep).size(), 7u) << "the linked file is untouched";
}

// Where the library keeps its restart file when nobody says: root's in /var/lib, anyone else's in
// the user's state folder.
TEST(PosixRestartFile, ItsPlace) {
  // The override variable is unset so the default place is computed; HOME is fixed so the expected
  // paths are known.
  test::ScopedEnvironment unset("VORTA_RESTART_FILE", std::nullopt);
  test::ScopedEnvironment home("HOME", "/home/tester");
  struct Case {
    std::optional<std::string> xdgState;
    std::u16string user;
  };
  const Case cases[] = {
      {std::nullopt, u"/home/tester/.local/state/vorta/restart.ini"},
      {"/var/state", u"/var/state/vorta/restart.ini"},
      {"relative/state", u"/home/tester/.local/state/vorta/restart.ini"},
  };
  for (const Case& c : cases) {
    test::ScopedEnvironment xdg("XDG_STATE_HOME", c.xdgState);
    // For root the XDG value is ignored. A relative XDG_STATE_HOME is ignored too, falling back to
    // $HOME/.local/state.
    EXPECT_EQ(FRRestartFileName(), geteuid() == 0 ? u"/var/lib/vorta/restart.ini" : c.user);
  }
  test::ScopedEnvironment set("VORTA_RESTART_FILE", "/srv/x/čekající.ini");
  EXPECT_EQ(FRRestartFileName(), u"/srv/x/čekající.ini");
}

// A file in use is no obstacle here: the attempt at once succeeds and nothing waits for a restart.
TEST(PosixRestartFile, AFileInUseIsReplacedAtOnce) {
  test::FileTree tree;
  // The restart file is pointed into the tree so the last check can see it was never written.
  test::ScopedEnvironment own("VORTA_RESTART_FILE", Native(tree.Path("restart.ini")));
  const std::u16string source = tree.Path("nová.so"), destination = tree.Path("stará.so");
  std::ofstream(fs::path(source), std::ios::binary) << "new";
  std::ofstream(fs::path(destination), std::ios::binary) << "old";
  // The stream is opened before replacement; it still reads "old" afterwards, so the destination
  // is replaced by a new file rather than overwritten in place.
  std::ifstream inUse(fs::path(destination), std::ios::binary);
  bool restartNeeded = true;
  FRTryBeforeReboot(source.c_str(), destination.c_str(), restartNeeded);
  EXPECT_FALSE(restartNeeded);
  EXPECT_EQ(Content(destination), "new");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(inUse), {}), "old") << "the user keeps what it opened";
  EXPECT_FALSE(fs::exists(fs::path(tree.Path("restart.ini"))));
}

// Both directions of the shared-library count throw the same Czech registry message here, and
// FRExitWin reports false.
TEST(PosixSystem, NoSharedLibraryCountsAndNoRestart) {
  for (const bool increment : {true, false}) {
    try {
      FRHandleRefCountForSharedDLLs(u"/opt/app/lib.so", increment);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"Nelze číst/psát do podklíče SharedDLLs v registru windows");
    }
  }
  EXPECT_FALSE(FRExitWin(0));
}

}  // namespace
}  // namespace vorta::FileRoutines
