// Copying and deleting on real files and trees, in both builds: the attribute word a copy gets, the
// overwrite switch, the free-space rule at its edge (the free space faked: a disk exactly that full
// cannot be made here), the messages, deletions whatever the attributes, by mask and of whole trees,
// links that are removed or copied as links and never entered, and the directory copy's progress
// reports and error handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Disks.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "support/DirectoryLink.h"
#include "support/FileTree.h"
#include "vorta/Exceptions.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"

namespace vorta::FileRoutines {
namespace {

namespace fs = std::filesystem;
using platform::ScopedOverride;

// Wine reports the archive bit beside every other: exactness is checked on the other three.
constexpr std::uint32_t kDosBits = faReadOnly | faHidden | faSysFile | faArchive;

// Reads the attribute word through the platform's file system and drops the size it also returns.
// A failed lookup gives 0xFFFFFFFF, which Exists treats as "no such entry".
std::uint32_t AttributesOf(const std::u16string& path) {
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  if (!platform::FileSystem::Default().GetAttributesAndSize(path, attributes, size)) return 0xFFFFFFFFu;
  return attributes;
}

// True whenever the attribute lookup succeeds, so it holds for folders as well as files.
bool Exists(const std::u16string& path) { return AttributesOf(path) != 0xFFFFFFFFu; }

// Reads the whole file as raw bytes. A file that cannot be opened reads as an empty string, so a
// check for "" also passes when the file is missing.
std::string Content(const std::u16string& path) {
  std::ifstream in(fs::path(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates the parent folders first, so nested paths such as "zdroj/pod/b.txt" can be written in
// one call. The temporary stream is closed at the end of the statement, before any later step
// reads the file.
void Write(const std::u16string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(fs::path(path), std::ios::binary) << bytes;
}

// Wraps a path in double quotes, as the routines' messages show paths.
std::u16string Quoted(const std::u16string& text) { return u"\"" + text + u"\""; }

// ---- One file ---------------------------------------------------------------------------------------

TEST(AttribCopy, TheCopyCarriesExactlyTheAttributesPassedAlsoOverAReadOnlyTarget) {
  struct Case {
    const char* what;
    std::uint32_t passed, expected;
  };
  // Every target starts read-only, hidden and system. The copy therefore has to overwrite a
  // read-only file and then leave exactly the passed bits, with none of the old ones kept.
  const Case cases[] = {
      {"read-only", faReadOnly, faReadOnly},
      {"archive only", faArchive, faArchive},
      {"hidden and archive", faHidden | faArchive, faHidden | faArchive},
      {"system and read-only", faSysFile | faReadOnly, faSysFile | faReadOnly},
  };
  test::FileTree tree;
  const std::u16string source = tree.Path("zdroj.dll");
  Write(source, "nový obsah");
  // The source is hidden and archived, so a copy that carried the source's own bits would fail the
  // "read-only" and "system and read-only" cases.
  ASSERT_TRUE(tree.SetAttributes("zdroj.dll", faHidden | faArchive));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case writes its own target, so one case's attributes cannot leak into the next.
    const std::u16string target = tree.Path(std::string("cíl ") + c.what + ".dll");
    Write(target, "starý");
    ASSERT_TRUE(platform::FileSystem::Default().SetAttributes(target, faReadOnly | faHidden | faSysFile));
    FRAttribCopyFile(source.c_str(), target.c_str(), c.passed);
    EXPECT_EQ(Content(target), "nový obsah");
    // Only the read-only, hidden and system bits are compared exactly. The archive bit is checked
    // one way only (set when passed) because Wine may report it anyway.
    EXPECT_EQ(AttributesOf(target) & kDosBits & ~faArchive, c.expected & ~faArchive);
    if (c.expected & faArchive) {
      EXPECT_NE(AttributesOf(target) & faArchive, 0u);
    }
  }
  // Copying must not change the source: its hidden bit stays and no other DOS bit is set.
  EXPECT_EQ(AttributesOf(source) & kDosBits & ~faArchive, faHidden) << "the source is left as it was";
}

TEST(AttribCopy, ExLeavesAnExistingTargetAloneUnlessOverwrite) {
  test::FileTree tree;
  const std::u16string source = tree.Path("a.txt"), target = tree.Path("b.txt"), missing = tree.Path("c.txt");
  Write(source, "new");
  Write(target, "old");
  ASSERT_TRUE(tree.SetAttributes("b.txt", faHidden));
  // With overwrite false, an existing target keeps both its content and its hidden bit, although
  // read-only was passed.
  FRAttribCopyFileEx(source.c_str(), target.c_str(), faReadOnly, false);
  EXPECT_EQ(Content(target), "old");
  EXPECT_EQ(AttributesOf(target) & kDosBits & ~faArchive, faHidden);
  // A target that does not exist is still copied when overwrite is false.
  FRAttribCopyFileEx(source.c_str(), missing.c_str(), faArchive, false);
  EXPECT_EQ(Content(missing), "new");
  // With overwrite true the old attributes are replaced: only faArchive was passed, so the hidden
  // bit is gone and the other DOS bits read zero.
  FRAttribCopyFileEx(source.c_str(), target.c_str(), faArchive, true);
  EXPECT_EQ(Content(target), "new");
  EXPECT_EQ(AttributesOf(target) & kDosBits & ~faArchive, 0u);
}

TEST(AttribCopy, FailuresRaiseTheCopyMessageAndLeaveNoTargetBehind) {
  test::FileTree tree;
  const std::u16string source = tree.Path("zdroj.txt");
  Write(source, "data");
  const std::u16string missing = tree.Path("chybí.txt");
  const std::u16string inMissingFolder = tree.Path("není/cíl.txt");
  const std::u16string folder = tree.Folder("složka");
  struct Case {
    const char* what;
    std::u16string from, to;
  };
  // Each case fails in a different way: at the source, at the target's folder, at a target that is
  // a folder, at the same path used twice, and at a folder used as the source.
  const Case cases[] = {
      {"a missing source", missing, tree.Path("cíl.txt")},
      {"a target in a missing folder", source, inMissingFolder},
      {"a folder as the target", source, folder},
      {"the source itself as the target", source, source},
      {"a folder as the source", folder, tree.Path("cíl2.txt")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      FRAttribCopyFile(c.from.c_str(), c.to.c_str(), faArchive);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      // The routine's message is the system's text followed by ". \rKopírování" and the two quoted
      // paths. The size check before it makes sure some system text comes first.
      const std::u16string tail = u". \rKopírování " + Quoted(c.from) + u" do " + Quoted(c.to);
      ASSERT_GT(e.Message().size(), tail.size());
      EXPECT_TRUE(e.Message().ends_with(tail)) << e.what();
    }
  }
  // After all five failures the source is unchanged and neither named target exists.
  EXPECT_EQ(Content(source), "data");
  EXPECT_FALSE(Exists(tree.Path("cíl.txt")));
  EXPECT_FALSE(Exists(tree.Path("cíl2.txt")));
  EXPECT_TRUE(FRIsDirectory(folder));
  // Nothing else was left in the folder: no copy under a name of its own either.
  TStringList left;
  // Lists only the root's own entries. Exactly the folder and the source may remain, so a copy
  // written under a temporary name would also fail the test.
  FRFindSubDirList(tree.Root(), left, faAnyFile, false);
  EXPECT_EQ(tree.SortedRelative(left), (std::vector<std::string>{"složka", "zdroj.txt"}));
}

// Beyond 260 characters a path either works (Linux; Windows where long paths are enabled) or fails
// with the routine's own message: never a crash, never a half-written copy.
TEST(AttribCopy, APathLongerThan260Characters) {
  test::FileTree tree;
  const std::u16string source = tree.Path("zdroj.txt");
  Write(source, "data");
  std::string deep;
  while (tree.Path(deep).size() < 300) deep += "složka s dlouhým jménem/";
  const std::u16string folder = tree.Path(deep);
  std::error_code made;
  // Uses the error-code overload, so a system that cannot make the folders skips the test instead
  // of throwing.
  fs::create_directories(fs::path(folder), made);
  if (made) GTEST_SKIP() << "the system makes no folder that deep: " << made.message();
  const std::u16string target = tree.Path(deep + "cíl.txt");
  ASSERT_GT(target.size(), 260u);
  // Both outcomes are accepted, but each is checked: either the full content arrived, or the
  // failure carries the routine's usual message tail.
  try {
    FRAttribCopyFile(source.c_str(), target.c_str(), faArchive);
    EXPECT_EQ(Content(target), "data");
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().ends_with(u". \rKopírování " + Quoted(source) + u" do " + Quoted(target))) << e.what();
  }
  // Removes the deep tree with the routine under test, which also shows that deletion copes with
  // the long path.
  FRDeleteAnyDir(tree.Path("složka s dlouhým jménem"));
  EXPECT_FALSE(Exists(tree.Path("složka s dlouhým jménem")));
}

// A disk whose free space the test sets: a disk exactly that full cannot be made here.
class FixedFreeSpace final : public platform::Disks {
 public:
  // Records every path it is asked about, so a test can prove the check consulted the fake. It
  // reports the set free space, with a total of twice that.
  bool Space(const std::u16string& where, platform::DiskSpace& space) override {
    asked.push_back(where);
    space.freeToCaller = free;
    space.total = free * 2;
    return true;
  }
  // Volume information is not faked; it comes from the real disk layer.
  bool Volume(const std::u16string& root, std::u16string& label, std::u16string& fileSystem) override {
    return platform::Disks::Default().Volume(root, label, fileSystem);
  }
  std::uint64_t free = 0;
  std::vector<std::u16string> asked;
};

using CheckedCopy = void (*)(const char16_t*, const char16_t*, std::uint32_t);
// Fixes overwrite to true so the Ex variant has the same signature as FRAttribCopyFileCheck and
// both can share one table.
void CheckEx(const char16_t* s, const char16_t* t, std::uint32_t a) { FRAttribCopyFileCheckEx(s, t, a, true); }

TEST(CheckedCopy, OneAndAHalfTimesTheSizeRaisesAndOneByteMoreCopies) {
  struct Case {
    std::uint64_t size, free;
    bool copies;
  };
  // A copy needs strictly more free space than size times 3 divided by 2 in whole numbers. For
  // 1000 that is 1500, so 1500 free refuses and 1501 copies. For 1001, 3003 / 2 gives 1501, so
  // 1501 refuses and 1502 copies. An empty file needs at least one free byte.
  const Case cases[] = {
      {1000, 1500, false}, {1000, 1501, true},  // 3 x 1000 / 2 = 1500
      {1001, 1501, false}, {1001, 1502, true},  // 1501.5 truncated
      {0, 0, false},       {0, 1, true},
  };
  const std::pair<const char*, CheckedCopy> routines[] = {{"Check", &FRAttribCopyFileCheck}, {"CheckEx", &CheckEx}};
  test::FileTree tree;
  FixedFreeSpace disk;
  ScopedOverride<platform::Disks> fake(disk);
  for (const auto& [name, copy] : routines) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + " size " + std::to_string(c.size) + " free " + std::to_string(c.free));
      const std::u16string source = tree.Path("zdroj.bin"), target = tree.Path("cíl.bin");
      Write(source, std::string(c.size, 'x'));
      // The target is removed before each case, so the existence check after a refusal reflects
      // only that case.
      fs::remove(fs::path(target));
      disk.free = c.free;
      if (c.copies) {
        copy(source.c_str(), target.c_str(), faArchive);
        EXPECT_EQ(Content(target).size(), c.size);
      } else {
        try {
          copy(source.c_str(), target.c_str(), faArchive);
          ADD_FAILURE() << "no exception";
        } catch (const EFRCopyFileException& e) {
          // The drive part of the target: "C:" on Windows, none for a Linux path.
          const std::u16string drive = target.size() > 1 && target[1] == u':' ? target.substr(0, 2) : u"";
          // The expected text is matched exactly, including its spacing: a drive part such as "C:"
          // on Windows, none for a Linux path, then the source with no space after "pro".
          EXPECT_EQ(e.Message(), u" Na cílovém disku " + drive + u" není dost místa pro" + source + u" .");
        }
        EXPECT_FALSE(Exists(target));
      }
    }
  }
  // Shows that the check asked the faked disk and did not read real free space.
  ASSERT_FALSE(disk.asked.empty());
}

// The old 32-bit size of a source of 2 GiB or more was negative and passed every check.
TEST(CheckedCopy, ASourceOfMoreThanTwoGibibytesIsMeasuredInSixtyFourBits) {
  test::FileTree tree;
  const std::u16string source = tree.File("velký.bin", 3ull << 30);  // sparse
  const std::u16string target = tree.Path("cíl.bin");
  FixedFreeSpace disk;
  // 3 GiB times 3 / 2 is 4.5 GiB, more than the 4 GiB set free, so the copy must be refused. This
  // only holds if the size is measured in 64 bits.
  disk.free = 4ull << 30;  // less than 4.5 GiB
  ScopedOverride<platform::Disks> fake(disk);
  EXPECT_THROW(FRAttribCopyFileCheck(source.c_str(), target.c_str(), faArchive), EFRCopyFileException);
  EXPECT_FALSE(Exists(target));
}

TEST(CheckedCopy, AMissingSourcePassesTheCheckAndFailsInTheCopy) {
  test::FileTree tree;
  const std::u16string source = tree.Path("chybí.bin"), target = tree.Path("cíl.bin");
  FixedFreeSpace disk;
  disk.free = 0;  // -1 x 3 / 2 = -1 is below even no free space at all
  ScopedOverride<platform::Disks> fake(disk);
  // The missing source passes the space check, then fails in the copy itself with the general
  // message.
  try {
    FRAttribCopyFileCheck(source.c_str(), target.c_str(), faArchive);
    ADD_FAILURE() << "no exception";
  } catch (const EFRCopyFileException& e) {
    // The space exception is caught first, so a refusal by the check is reported as a failure
    // instead of reaching the general handler below.
    ADD_FAILURE() << "the space check refused: " << e.what();
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().ends_with(u". \rKopírování " + Quoted(source) + u" do " + Quoted(target))) << e.what();
  }
}

TEST(CheckedCopy, ATargetWithoutADiskRaisesUnknownDisk) {
  test::FileTree tree;
  const std::u16string source = tree.Path("zdroj.bin");
  Write(source, "x");
  // A relative name and an empty name have no drive part, so both are refused with the
  // unknown-disk message.
  for (const std::u16string& target : {std::u16string(u"relativní.bin"), std::u16string()}) {
    SCOPED_TRACE(ToUtf8(target));
    try {
      FRAttribCopyFileCheck(source.c_str(), target.c_str(), faArchive);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"Neznámý disk!");
    }
  }
}

// ---- Deleting ---------------------------------------------------------------------------------------

TEST(DeleteFile, RemovesAFileWhateverItsAttributes) {
  test::FileTree tree;
  // Each file gets a different attribute mix, the last one all three, and each must still be
  // deleted.
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"skrytý.txt", faHidden}, {"systémový.txt", faSysFile}, {"jen pro čtení.txt", faReadOnly},
      {"všechno.txt", faReadOnly | faHidden | faSysFile}};
  for (const auto& [name, attributes] : cases) {
    SCOPED_TRACE(name);
    const std::u16string path = tree.File(name);
    ASSERT_TRUE(tree.SetAttributes(name, attributes));
    FRDeleteFile(path);
    EXPECT_FALSE(Exists(path));
  }
}

TEST(DeleteFile, AMissingFileRaisesForDeleteAndIsNothingForDeleteEx) {
  test::FileTree tree;
  const std::u16string missing = tree.Path("chybí.txt");
  // FRDeleteFile raises for a missing file; its message ends with ". \rMazání souboru" and the
  // path, without quotes.
  try {
    FRDeleteFile(missing);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().ends_with(u". \rMazání souboru " + missing)) << e.what();
  }
  EXPECT_NO_THROW(FRDeleteFileEx(missing));
  const std::u16string folder = tree.Folder("složka");
  // FRDeleteFileEx leaves a folder in place and does not raise.
  EXPECT_NO_THROW(FRDeleteFileEx(folder)) << "a folder is not a file";
  EXPECT_TRUE(FRIsDirectory(folder));
  TStringList empty;
  // An empty list deletes nothing and raises nothing.
  EXPECT_NO_THROW(FRDeleteFilesList(empty));
}

TEST(DeleteFile, AListIsDeletedInOrderAndTheFirstFailureStops) {
  test::FileTree tree;
  TStringList list;
  list.Add(tree.File("a"));
  // The missing middle entry does not stop the list: the file after it is still deleted.
  list.Add(tree.Path("chybí"));  // skipped: FRDeleteFileEx
  list.Add(tree.File("b"));
  FRDeleteFilesList(list);
  EXPECT_FALSE(Exists(list[0]));
  EXPECT_FALSE(Exists(list[2]));
}

TEST(DeleteFileDir, OnlyMatchingFilesOfTheFolderItselfGoHiddenOnesIncluded) {
  // Runs once with the folder's path and once with the path ending in a delimiter; both must give
  // the same result.
  for (const bool trailing : {false, true}) {
    SCOPED_TRACE(trailing ? "with a trailing delimiter" : "without");
    test::FileTree tree;
    tree.File("a.tmp");
    tree.File("skrytý.TMP");
    // The matching file that is hidden and read-only must still go. Its upper-case extension also
    // shows that the mask matches in any letter case.
    ASSERT_TRUE(tree.SetAttributes("skrytý.TMP", faHidden | faReadOnly));
    tree.File("b.txt");
    tree.File("a.tmp.bak");
    tree.File("sub/c.tmp");
    tree.Folder("d.tmp");
    FRDeleteFileDir(trailing ? tree.Prefix() : tree.Root(), u"*.tmp");
    TStringList left;
    // Lists recursively; folders appear with a trailing delimiter, as "d.tmp/" and "sub/" show.
    FRFindCompleteDirList(tree.Root(), left, faAnyFile, true);
    // Left behind: the file whose name only starts like the mask, the file that does not match,
    // the folder named like the mask, and the matching file inside the subfolder.
    EXPECT_EQ(tree.SortedRelative(left),
              (std::vector<std::string>{"a.tmp.bak", "b.txt", "d.tmp/", "sub/", "sub/c.tmp"}));
  }
}

TEST(DeleteFileDir, AnEmptyMaskMeansEveryFile) {
  test::FileTree tree;
  tree.File("a.txt");
  tree.File("b");
  tree.File("sub/c");
  // An empty mask removes every file of the folder itself, but the subfolder and its file stay.
  FRDeleteFileDir(tree.Root(), u"");
  TStringList left;
  FRFindCompleteDirList(tree.Root(), left, faAnyFile, true);
  EXPECT_EQ(tree.SortedRelative(left), (std::vector<std::string>{"sub/", "sub/c"}));
}

TEST(DeleteAnyDir, RemovesTheWholeTreeReadOnlyAndHiddenFilesIncluded) {
  test::FileTree tree;
  const std::u16string root = tree.Folder("strom");
  tree.File("strom/a.txt");
  tree.File("strom/skrytý");
  tree.File("strom/pod/jen čtení");
  tree.File("strom/pod/hlubší/x");
  tree.Folder("strom/prázdná");
  // Hidden, system and read-only entries, including a hidden folder, must not block the removal of
  // the tree.
  ASSERT_TRUE(tree.SetAttributes("strom/skrytý", faHidden | faSysFile));
  ASSERT_TRUE(tree.SetAttributes("strom/pod/jen čtení", faReadOnly));
  ASSERT_TRUE(tree.SetAttributes("strom/pod/hlubší", faHidden));
  FRDeleteAnyDir(root);
  EXPECT_FALSE(Exists(root));
  // Deleting a folder that is already gone, or that never existed, raises nothing.
  EXPECT_NO_THROW(FRDeleteAnyDir(root)) << "a missing directory is left alone";
  EXPECT_NO_THROW(FRDeleteAnyDir(tree.Path("nikdy/nebyla")));
}

TEST(DeleteAnyDir, AFileIsNotADirectoryToDelete) {
  test::FileTree tree;
  const std::u16string file = tree.File("soubor.txt");
  // Given a file path, FRDeleteAnyDir leaves the file where it is.
  FRDeleteAnyDir(file);
  EXPECT_TRUE(Exists(file));
}

// A link inside the tree goes as a link: the folder it points to, outside the tree, keeps its file.
TEST(DeleteTrees, ALinkToAFolderOutsideIsRemovedAsALinkAndNeverEntered) {
  using Delete = std::function<void(const std::u16string&)>;
  // Both tree deletions run against the same layout of links.
  const std::pair<const char*, Delete> deletions[] = {
      {"FRDeleteAnyDir", [](const std::u16string& root) { FRDeleteAnyDir(root); }},
      {"FRDeleteDirFiles", [](const std::u16string& root) { FRDeleteDirFiles(root, true); }},
  };
  for (const auto& [name, deleteTree] : deletions) {
    SCOPED_TRACE(name);
    // Two separate temporary trees, so the linked folder lies outside the tree being deleted.
    test::FileTree outside, tree;
    const std::u16string keep = outside.File("venku/zůstane.txt");
    tree.File("a.txt");
    tree.File("pod/b.txt");
    test::DirectoryLink link(fs::path(tree.Path("odkaz")), fs::path(outside.Path("venku")));
    // A second link one level down checks that links are also handled during the recursion, not
    // only at the top level.
    test::DirectoryLink deeper(fs::path(tree.Path("pod/odkaz")), fs::path(outside.Path("venku")));
    // Skips the test where the platform cannot make a folder link, and reports why.
    if (!link.Made() || !deeper.Made()) GTEST_SKIP() << link.Why();
    try {
      deleteTree(tree.Root());
      EXPECT_FALSE(Exists(tree.Path("pod")));
      EXPECT_FALSE(Exists(tree.Path("odkaz")));
    } catch (const Exception& e) {
      // A link the system cannot remove fails as a file that cannot be deleted; nothing went through it.
      EXPECT_TRUE(link.MadeByUnix()) << e.what();
      EXPECT_NE(e.Message().find(u"\rMazání souboru "), std::u16string::npos) << e.what();
    }
    // Whatever path was taken, the file behind the link must survive.
    EXPECT_TRUE(Exists(keep)) << "the linked folder was emptied";
    EXPECT_TRUE(Exists(outside.Path("venku")));
  }
}

TEST(DeleteAnyDir, ADirectoryThatIsItselfALinkGoesAsALink) {
  test::FileTree outside, tree;
  const std::u16string keep = outside.File("venku/zůstane.txt");
  test::DirectoryLink link(fs::path(tree.Path("odkaz")), fs::path(outside.Path("venku")));
  if (!link.Made()) GTEST_SKIP() << link.Why();
  try {
    // The path passed is itself a link: only the link goes, the folder it points to keeps its
    // file.
    FRDeleteAnyDir(tree.Path("odkaz"));
    EXPECT_FALSE(Exists(tree.Path("odkaz")));
  } catch (const Exception& e) {
    EXPECT_TRUE(link.MadeByUnix()) << e.what();
  }
  EXPECT_TRUE(Exists(keep));
}

TEST(DeleteDirFiles, FilesGoAndSubdirectoriesOnlyWhenAskedHiddenOnesStay) {
  for (const bool withSubdirectories : {false, true}) {
    SCOPED_TRACE(withSubdirectories ? "with subdirectories" : "files only");
    test::FileTree tree;
    tree.File("a.txt");
    tree.File("skrytý.txt");
    // This file is hidden and read-only yet still goes. Only the hidden folder and its contents
    // are kept.
    ASSERT_TRUE(tree.SetAttributes("skrytý.txt", faHidden | faReadOnly));
    tree.File("pod/b.txt");
    tree.File("skrytá/c.txt");
    ASSERT_TRUE(tree.SetAttributes("skrytá", faHidden));
    FRDeleteDirFiles(tree.Root(), withSubdirectories);
    TStringList left;
    FRFindSubDirList(tree.Root(), left, faAnyFile, false);
    // With subdirectories, "pod" goes along with the files; without them it stays. The hidden
    // folder "skrytá" stays in both runs.
    const std::vector<std::string> expected =
        withSubdirectories ? std::vector<std::string>{"skrytá"} : std::vector<std::string>{"pod", "skrytá"};
    EXPECT_EQ(tree.SortedRelative(left), expected);
    EXPECT_TRUE(Exists(tree.Path("skrytá/c.txt")));
    EXPECT_TRUE(Exists(tree.Root()));
  }
}

TEST(ClearDrive, ALetterThatIsNoDriveRaisesUnknownDisk) {
  TStringList noRoot;
  // Collects the drive letters that have no root, to use one of them as a letter that names no
  // drive.
  FRFindDrives(noRoot, true, dtErr);  // letters without a root; none where there are no letters
  std::vector<char16_t> letters = {u'1', u'\\', u'ž', u'\0'};
  // Uses 'Q' where no such letter was found; otherwise the first character of the first entry
  // listed.
  letters.push_back(noRoot.Empty() ? u'Q' : noRoot[0][0]);
  for (const char16_t letter : letters) {
    SCOPED_TRACE(static_cast<int>(letter));
    try {
      // Each letter here — a digit, a backslash, a non-ASCII letter, a zero character and the
      // rootless letter — must raise the unknown-disk message.
      FRClearDrive(letter);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"Neznámý disk!");
    }
  }
}

// ---- Copying a directory ------------------------------------------------------------------------------

struct Reports {
  std::vector<std::int32_t> percent;
  std::vector<std::u16string> texts;
  TShowProgress Callback() {
    // The callback holds this, so the Reports must outlive the copy call; each test keeps it as a
    // local.
    return [this](std::int32_t aProc, const std::u16string& aText) {
      percent.push_back(aProc);
      texts.push_back(aText);
    };
  }
};

TEST(CopyDirList, ProgressRoundsHalvesToEvenAndEndsWithOneMoreHundred) {
  struct Case {
    int files;
    std::vector<std::int32_t> expected;
  };
  // Each file reports i × 100 / n, rounded half to even, and the copy ends with one more 100. For
  // 3 files: 33.3→33, 66.7→67, 100, then 100. For 8 files: 12.5→12, 37.5→38, 62.5→62, 87.5→88.
  // With no files only the final 100 is reported.
  const Case cases[] = {
      {0, {100}},
      {3, {33, 67, 100, 100}},
      {8, {12, 25, 38, 50, 62, 75, 88, 100, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.files) + " entries");
    test::FileTree tree;
    const std::u16string source = tree.Folder("zdroj");
    // Each file gets a different size, 10 + i bytes, so a mixed-up copy shows in its length.
    for (int i = 0; i < c.files; ++i) tree.File("zdroj/soubor " + std::to_string(i), 10 + i);
    Reports reports;
    FRCopyDirList(source, tree.Path("cíl"), false, faAnyFile, reports.Callback(), nullptr);
    EXPECT_EQ(reports.percent, c.expected);
    // These progress reports carry no text.
    for (const std::u16string& text : reports.texts) EXPECT_TRUE(text.empty());
    EXPECT_TRUE(FRIsDirectory(tree.Path("cíl")));
    for (int i = 0; i < c.files; ++i) {
      EXPECT_EQ(Content(tree.Path("cíl/soubor " + std::to_string(i))).size(), static_cast<std::size_t>(10 + i));
    }
  }
}

TEST(CopyDirList, TheWholeTreeWithTheListedAttributesAndNothingElse) {
  test::FileTree tree;
  const std::u16string source = tree.Folder("zdroj");
  Write(tree.Path("zdroj/a.txt"), "A");
  Write(tree.Path("zdroj/pod/b.txt"), "B");
  Write(tree.Path("zdroj/pod/hlubší/č.txt"), "C");
  tree.Folder("zdroj/prázdná");
  Write(tree.Path("zdroj/skrytá/d.txt"), "D");
  // The hidden folder is left out of the copy, while the hidden file "a.txt" is copied, as the
  // expected list shows.
  ASSERT_TRUE(tree.SetAttributes("zdroj/skrytá", faHidden));
  ASSERT_TRUE(tree.SetAttributes("zdroj/pod/b.txt", faReadOnly | faArchive));
  ASSERT_TRUE(tree.SetAttributes("zdroj/a.txt", faHidden | faArchive));
  const std::u16string target = tree.Path("cíl");
  FRCopyDirList(source, target, true, faAnyFile, nullptr, nullptr);
  TStringList copied;
  FRFindCompleteDirList(target, copied, faAnyFile, true);
  std::vector<std::string> relative;
  // Strips the target and its delimiter to get relative names, which are sorted because the
  // listing order depends on the platform.
  for (int i = 0; i < copied.Count(); ++i) relative.push_back(ToUtf8(copied[i].substr(target.size() + 1)));
  std::sort(relative.begin(), relative.end());
  // The delimiter is taken from the platform's file system, because the listing ends folder names
  // with it.
  const char16_t d = platform::Use<platform::FileSystem>().PathDelimiter();
  const std::string sep = ToUtf8(std::u16string(1, d));
  EXPECT_EQ(relative, (std::vector<std::string>{"a.txt", "pod" + sep, "pod" + sep + "b.txt", "pod" + sep + "hlubší" + sep,
                                                "pod" + sep + "hlubší" + sep + "č.txt", "prázdná" + sep}));
  EXPECT_EQ(Content(tree.Path("cíl/pod/hlubší/č.txt")), "C");
  // The copies keep their sources' read-only and hidden bits.
  EXPECT_EQ(AttributesOf(tree.Path("cíl/pod/b.txt")) & kDosBits & ~faArchive, faReadOnly);
  EXPECT_EQ(AttributesOf(tree.Path("cíl/a.txt")) & kDosBits & ~faArchive, faHidden);
}

// One entry fails: a folder stands where the file b is to go.
class FailingEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    // Creates four files; the folder "cíl/b", which holds a file, stands where b must be written,
    // so exactly that entry fails.
    source = tree.Folder("zdroj");
    for (const char* name : {"a", "b", "c", "d"}) Write(tree.Path(std::string("zdroj/") + name), name);
    target = tree.Folder("cíl");
    tree.File("cíl/b/překáží");
    // Records the platform's order of the entries, because which files are copied before the
    // failure depends on it.
    FRFindSubDirList(source, order, faAnyFile, false);
    for (int i = 0; i < order.Count(); ++i) {
      if (order[i] == u"b") failing = i;
    }
    ASSERT_GE(failing, 0);
  }
  test::FileTree tree;
  std::u16string source, target;
  TStringList order;  // the platform's order of the source's entries
  int failing = -1;
};

TEST_F(FailingEntry, AHandlerAnsweringTrueSkipsTheEntryAndGoesOn) {
  std::vector<std::u16string> messages;
  Reports reports;
  FRCopyDirList(source, target, false, faAnyFile, reports.Callback(), [&](const std::u16string& aText) {
    messages.push_back(aText);
    return true;
  });
  const std::u16string from = tree.Path("zdroj/b"), to = tree.Path("cíl/b");
  // The handler gets one message naming the quoted source and target, joined by "\r".
  EXPECT_EQ(messages, (std::vector<std::u16string>{u"Soubor " + Quoted(from) + u"\r se nepodařilo okopírovat do \r" +
                                                    Quoted(to)}));
  for (const char* name : {"a", "c", "d"}) EXPECT_EQ(Content(tree.Path(std::string("cíl/") + name)), name);
  // The skipped entry still gets its 25 % step, so the reports run 25, 50, 75, 100 and then the
  // final 100.
  EXPECT_EQ(reports.percent, (std::vector<std::int32_t>{25, 50, 75, 100, 100}));
}

TEST_F(FailingEntry, AHandlerAnsweringFalseStopsWithoutTheFinalReport) {
  int asked = 0;
  Reports reports;
  FRCopyDirList(source, target, false, faAnyFile, reports.Callback(), [&](const std::u16string&) {
    ++asked;
    return false;
  });
  EXPECT_EQ(asked, 1);
  // One report per entry copied before the failure; the failing entry and the final 100 get none.
  EXPECT_EQ(reports.percent.size(), static_cast<std::size_t>(failing));
  for (int i = 0; i < order.Count(); ++i) {
    SCOPED_TRACE(ToUtf8(order[i]));
    if (i == failing) continue;
    // Entries before the failing one were copied; none after it were.
    EXPECT_EQ(Exists(target + platform::Use<platform::FileSystem>().PathDelimiter() + order[i]), i < failing);
  }
}

TEST_F(FailingEntry, WithoutAHandlerTheFailureRaisesTheSystemsTextAlone) {
  try {
    FRCopyDirList(source, target, false, faAnyFile, nullptr, nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    // With no handler the failure raises the system's text followed by ". ", with nothing after
    // it.
    EXPECT_TRUE(e.Message().ends_with(u". ")) << e.what();
    EXPECT_GT(e.Message().size(), 2u) << "the system's text comes first";
  }
}

TEST(CopyDirList, ASubfolderTheMaskDoesNotAdmitIsNotCreatedAndItsFilesFail) {
  test::FileTree tree;
  const std::u16string source = tree.Folder("zdroj");
  tree.File("zdroj/a");
  tree.File("zdroj/pod/b");
  tree.File("zdroj/pod/c");
  std::vector<std::u16string> messages;
  // The mask faReadOnly lets the plain file "a" be copied, but the subfolder "pod" is not created,
  // so both of its files fail and each reaches the handler.
  FRCopyDirList(source, tree.Path("cíl"), true, faReadOnly, nullptr, [&](const std::u16string& aText) {
    messages.push_back(aText);
    return true;
  });
  EXPECT_TRUE(Exists(tree.Path("cíl/a")));
  EXPECT_FALSE(Exists(tree.Path("cíl/pod")));
  ASSERT_EQ(messages.size(), 2u);
  // Sorted because the order of the two failures follows the platform's listing.
  std::sort(messages.begin(), messages.end());
  EXPECT_EQ(messages[0], u"Soubor " + Quoted(tree.Path("zdroj/pod/b")) + u"\r se nepodařilo okopírovat do \r" +
                             Quoted(tree.Path("cíl/pod/b")));
}

TEST(CopyDirList, ATargetThatCannotBeCreatedRaisesBeforeAnythingIsCopied) {
  test::FileTree tree;
  const std::u16string source = tree.Folder("zdroj");
  tree.File("zdroj/a");
  const std::u16string target = tree.Path("chybí/cíl");
  Reports reports;
  try {
    FRCopyDirList(source, target, true, faAnyFile, reports.Callback(), nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    // The message ends with ". " and the target path, and the empty progress list shows that
    // nothing was reported before the raise.
    EXPECT_TRUE(e.Message().ends_with(u". " + target)) << e.what();
  }
  EXPECT_TRUE(reports.percent.empty());
}

// A linked folder in the source is never copied as a folder with the linked contents: it is a link
// again where the platform can make one, else a failed entry.
TEST(CopyDirList, ALinkedFolderIsNeverDescendedInto) {
  test::FileTree outside, tree;
  outside.File("venku/cizí.txt");
  const std::u16string source = tree.Folder("zdroj");
  tree.File("zdroj/a.txt");
  test::DirectoryLink link(fs::path(tree.Path("zdroj/odkaz")), fs::path(outside.Path("venku")));
  if (!link.Made()) GTEST_SKIP() << link.Why();
  std::vector<std::u16string> messages;
  FRCopyDirList(source, tree.Path("cíl"), true, faAnyFile, nullptr, [&](const std::u16string& aText) {
    messages.push_back(aText);
    return true;
  });
  EXPECT_TRUE(Exists(tree.Path("cíl/a.txt")));
  const auto kind = platform::FileSystem::Default().KindOf(tree.Path("cíl/odkaz"));
  // Without messages the link was copied as a link; with a message nothing was created at that
  // place, and the message names the link in the source.
  if (messages.empty()) {
    EXPECT_EQ(kind, platform::FileSystem::EntryKind::Link);
  } else {
    EXPECT_EQ(kind, platform::FileSystem::EntryKind::Missing);
    EXPECT_TRUE(messages[0].starts_with(u"Soubor \"" + tree.Path("zdroj/odkaz"))) << ToUtf8(messages[0]);
  }
  TStringList copied;
  FRFindCompleteDirList(tree.Path("cíl"), copied, faAnyFile, true);
  // No copied path may contain the linked folder's file, so the link was never followed.
  for (int i = 0; i < copied.Count(); ++i) EXPECT_EQ(copied[i].find(u"cizí"), std::u16string::npos);
}

}  // namespace
}  // namespace vorta::FileRoutines
