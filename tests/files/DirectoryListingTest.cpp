// Directory listings on real trees: attribute masks, name masks, full paths, the complete tree's
// order, the extension filter, sizes, emptiness, and links to directories that are listed but never
// entered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "files/SearchThreads.h"
#include "platform/Files.h"
#include "support/DirectoryLink.h"
#include "support/FileTree.h"
#include "support/ForwardingFileSystem.h"
#include "vorta/Exceptions.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"

namespace vorta::FileRoutines {
namespace {

using Entries = std::vector<std::string>;

// Formats a mask for SCOPED_TRACE. A negative mask prints as its unsigned bit pattern, and 16
// chars fit "mask 0x" (7), up to 8 hex digits and the terminator.
std::string Hex(std::int32_t mask) {
  char text[16];
  std::snprintf(text, sizeof text, "mask 0x%X", static_cast<unsigned>(mask));
  return text;
}

// One folder with an entry of every kind that the attribute masks tell apart.
class OneLevel : public ::testing::Test {
 protected:
  // Three files and three folders, each plain, hidden or system, so every mask case below can
  // admit or drop each kind separately. A failed ASSERT here skips the test body.
  void SetUp() override {
    tree.File("plain.txt");
    tree.File("hidden.txt");
    tree.File("system.txt");
    tree.Folder("sub");
    tree.Folder("hiddensub");
    tree.Folder("systemsub");
    ASSERT_TRUE(tree.SetAttributes("hidden.txt", faHidden));
    ASSERT_TRUE(tree.SetAttributes("system.txt", faSysFile));
    ASSERT_TRUE(tree.SetAttributes("hiddensub", faHidden));
    ASSERT_TRUE(tree.SetAttributes("systemsub", faSysFile));
  }
  test::FileTree tree;
};

// Per the cases, plain.txt is listed even with mask 0x00, while the hidden, system and folder
// entries appear only once the mask carries their bit. For example, going from 0x21 to 0x23 adds
// hidden.txt but not hiddensub.
TEST_F(OneLevel, TheMaskAdmitsHiddenSystemAndDirectoryEntriesOnlyByTheirBits) {
  struct Case {
    std::int32_t mask;
    Entries expected;
  };
  const Case cases[] = {
      {0x00, {"plain.txt"}},
      {0x21, {"plain.txt"}},
      {0x23, {"hidden.txt", "plain.txt"}},
      {0x27, {"hidden.txt", "plain.txt", "system.txt"}},
      {0x10, {"plain.txt", "sub"}},
      {0x12, {"hidden.txt", "hiddensub", "plain.txt", "sub"}},
      {0x1FF, {"hidden.txt", "hiddensub", "plain.txt", "sub", "system.txt", "systemsub"}},
  };
  // One list is reused for every case and only that case's entries are expected, so
  // FRFindSubDirList must replace the list's contents rather than append to them.
  TStringList list;
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.mask));
    // The last argument false gives bare names. WalkOneLevelAtATime below passes true to get paths
    // it can descend into.
    FRFindSubDirList(tree.Root(), list, c.mask, false);
    EXPECT_EQ(tree.SortedRelative(list), c.expected);
  }
}

// With faAnyFile every entry is listed, and each list Object holds that entry's attribute word.
// Each check masks out all but the bits under test, because the system may set others such as
// archive.
TEST_F(OneLevel, EachEntryKeepsItsAttributeWord) {
  TStringList list;
  FRFindSubDirList(tree.Root(), list, faAnyFile, true);
  EXPECT_EQ(tree.AttributesIn(list, "plain.txt") & (faDirectory | faHidden | faSysFile), 0u);
  EXPECT_EQ(tree.AttributesIn(list, "hidden.txt") & (faDirectory | faHidden), faHidden);
  EXPECT_EQ(tree.AttributesIn(list, "system.txt") & (faDirectory | faSysFile), faSysFile);
  EXPECT_EQ(tree.AttributesIn(list, "sub") & (faDirectory | faHidden), faDirectory);
  EXPECT_EQ(tree.AttributesIn(list, "hiddensub") & (faDirectory | faHidden), faDirectory | faHidden);
}

// A "stale" entry is added first and never expected, so the listing replaces the list. Matching is
// case-insensitive ("*.txt" takes b.TXT), "*.*" also takes README with no dot, and "?" stands for
// exactly one character.
TEST(NameMask, MatchesAsWindowsDoesWithOrWithoutFullPaths) {
  test::FileTree tree;
  for (const char* name : {"a.txt", "ab.txt", "b.TXT", "README", "archiv.tar.gz"}) tree.File(name);
  tree.Folder("docs");
  struct Case {
    const char16_t* mask;
    Entries expected;
  };
  const Entries all = {"README", "a.txt", "ab.txt", "archiv.tar.gz", "b.TXT", "docs"};
  const Case cases[] = {
      {u"", all},
      {u"*.*", all},  // also the names without a dot
      {u"*", all},
      {u"*.txt", {"a.txt", "ab.txt", "b.TXT"}},
      {u"?.txt", {"a.txt", "b.TXT"}},
      {u"README.*", {"README"}},
      {u"*.gz", {"archiv.tar.gz"}},
      {u"D*", {"docs"}},
      {u"nic*", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.mask));
    // Each mask is tried with bare names and full paths. The directory is given both as
    // tree.Root() and tree.Prefix(), and both forms must list the same entries.
    for (const bool fullPaths : {false, true}) {
      SCOPED_TRACE(fullPaths ? "full paths" : "bare names");
      for (const std::u16string& directory : {tree.Root(), tree.Prefix()}) {
        TStringList list;
        list.Add(u"stale", 1);
        FRFindSubDirListWMask(directory, c.mask, list, faDirectory, fullPaths);
        EXPECT_EQ(tree.SortedRelative(list), c.expected);
        for (int i = 0; i < list.Count(); ++i) {
          // With fullPaths every entry starts with the tree's prefix; with bare names none does.
          EXPECT_EQ(list[i].starts_with(tree.Prefix()), fullPaths) << ToUtf8(list[i]);
        }
      }
    }
  }
}

// A folder's files come first, then each subfolder's entry directly followed by everything below it.
void ExpectTreeOrder(const Entries& entries) {
  // Searching back from size()-2 skips a folder entry's own trailing slash. So "a/s/" gives parent
  // "a/", "a/f1" gives "a/", and "r1.txt" gives the empty string.
  const auto parentOf = [](const std::string& entry) {
    const std::size_t slash = entry.rfind('/', entry.size() - 2);
    return slash == std::string::npos ? std::string() : entry.substr(0, slash + 1);
  };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& entry = entries[i];
    // For a folder entry, count every other entry under it. Those entries must be exactly the next
    // `below` entries, so a folder's contents follow it with nothing in between.
    if (entry.ends_with('/')) {
      std::size_t below = 0;
      for (const std::string& other : entries) below += other != entry && other.starts_with(entry);
      for (std::size_t j = 1; j <= below; ++j) {
        ASSERT_LT(i + j, entries.size());
        EXPECT_TRUE(entries[i + j].starts_with(entry)) << entries[i + j] << " does not follow " << entry;
      }
    } else {
      // For a file, no earlier entry may lie deeper under the same parent. For "a/f1" with parent
      // "a/", an earlier "a/s/f2" has a '/' at index 3 and fails. Because the root's parent is "",
      // files at the root must come before every entry that has a slash.
      const std::string parent = parentOf(entry);
      for (std::size_t j = 0; j < i; ++j) {
        const bool deeper = entries[j].starts_with(parent) && entries[j].find('/', parent.size()) != std::string::npos;
        EXPECT_FALSE(deeper) << "the file " << entry << " comes after " << entries[j];
      }
    }
  }
}

// The return is the sum of file sizes: 11 + 22 = 33. The pre-added "earlier" entry stays first
// with its object 7, so the complete listing appends.
TEST(CompleteTree, TheTwoLevelExampleInOrder) {
  test::FileTree tree;
  tree.File("a/f1", 11);
  tree.File("a/s/f2", 22);
  TStringList list;
  list.Add(u"earlier", 7);
  EXPECT_EQ(FRFindCompleteDirList(tree.Path("a"), list, 0x37, true), 33);
  EXPECT_EQ(tree.Relative(list), (Entries{"earlier", "a/f1", "a/s/", "a/s/f2"}));
  EXPECT_EQ(list.Objects(0), 7u) << "the list is appended to";
  EXPECT_NE(tree.AttributesIn(list, "a/s/") & faDirectory, 0u);
  EXPECT_EQ(tree.AttributesIn(list, "a/f1") & faDirectory, 0u);

  // Without folders the "a/s/" entry is dropped but the total is still 33. A trailing delimiter on
  // the start folder changes nothing.
  list.Clear();
  EXPECT_EQ(FRFindCompleteDirList(tree.Path("a/"), list, 0x37, false), 33);
  EXPECT_EQ(tree.Relative(list), (Entries{"a/f1", "a/s/f2"}));
}

// File sizes are distinct powers of two, so each total names the files counted. 1+2+4+8+16+32 = 63
// leaves out hd's 64, sd's 128 and d2/hd2's 256.
class DeeperTree : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.File("r1.txt", 1);
    tree.File("r2.txt", 2);
    tree.File("h.txt", 4);
    tree.File("d1/x.txt", 8);
    tree.File("d1/e/y.txt", 16);
    tree.Folder("d1/f");
    tree.File("d2/z.txt", 32);
    tree.File("hd/secret.txt", 64);
    tree.File("sd/sys.txt", 128);
    tree.File("d2/hd2/deep.txt", 256);
    ASSERT_TRUE(tree.SetAttributes("h.txt", faHidden));
    ASSERT_TRUE(tree.SetAttributes("hd", faHidden));
    ASSERT_TRUE(tree.SetAttributes("sd", faSysFile));
    ASSERT_TRUE(tree.SetAttributes("d2/hd2", faHidden));
  }
  test::FileTree tree;
};

// 59 = 63 - 4: masks without the hidden bit drop h.txt. Under any mask the hidden and system
// folders' files never appear. The empty folder d1/f is listed when folders are included and the
// mask admits them.
TEST_F(DeeperTree, HiddenAndSystemFoldersAreNeverEnteredWhateverTheMask) {
  struct Case {
    std::int32_t mask;
    bool includeDirectories;
    Entries expected;
    std::int64_t total;
  };
  const Case cases[] = {
      {0x1FF,
       true,
       {"d1/", "d1/e/", "d1/e/y.txt", "d1/f/", "d1/x.txt", "d2/", "d2/z.txt", "h.txt", "r1.txt", "r2.txt"},
       63},
      {0x1FF, false, {"d1/e/y.txt", "d1/x.txt", "d2/z.txt", "h.txt", "r1.txt", "r2.txt"}, 63},
      {0x21, true, {"d1/e/y.txt", "d1/x.txt", "d2/z.txt", "r1.txt", "r2.txt"}, 59},
      // 0x01 shares no bit with a plain folder's 0x10: the folders' own entries go, their files stay.
      {0x01, true, {"d1/e/y.txt", "d1/x.txt", "d2/z.txt", "r1.txt", "r2.txt"}, 59},
      {0x10, true, {"d1/", "d1/e/", "d1/e/y.txt", "d1/f/", "d1/x.txt", "d2/", "d2/z.txt", "r1.txt", "r2.txt"}, 59},
  };
  // SortedRelative checks the set of entries, while Relative keeps list order for ExpectTreeOrder.
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.mask) + (c.includeDirectories ? " with directories" : ""));
    TStringList list;
    EXPECT_EQ(FRFindCompleteDirList(tree.Root(), list, c.mask, c.includeDirectories), c.total);
    EXPECT_EQ(tree.SortedRelative(list), c.expected);
    ExpectTreeOrder(tree.Relative(list));
  }
}

// The tree is read several folders at once; the list must still be the folder-by-folder walk's, entry
// for entry. That walk is built here from the one-level listing alone.
void WalkOneLevelAtATime(const std::u16string& folder, std::int32_t mask, TStringList& list) {
  // The first pass clears the folder bit from the mask but still keeps only non-folders, so the
  // files come from the mask whatever else it admits. They are added before any subfolder, as
  // ExpectTreeOrder requires.
  TStringList level;
  FRFindSubDirList(folder, level, mask & ~static_cast<std::int32_t>(faDirectory), true);
  for (int i = 0; i < level.Count(); ++i) {
    if ((level.Objects(i) & faDirectory) == 0) list.Add(level[i], level.Objects(i));
  }
  // The second pass reuses `level`, which the listing replaces. Per OneLevel's 0x10 case,
  // faDirectory lists plain folders but not hidden or system ones, so those are never entered here
  // either.
  FRFindSubDirList(folder, level, faDirectory, true);
  for (int i = 0; i < level.Count(); ++i) {
    const auto attributes = static_cast<std::uint32_t>(level.Objects(i));
    if ((attributes & faDirectory) == 0) continue;
    const std::u16string delimiter(1, platform::Use<platform::FileSystem>().PathDelimiter());
    // A folder's own entry gets a trailing delimiter and is added only if it shares a bit with the
    // mask. Its contents are walked either way, matching the 0x01 case above.
    if ((attributes & static_cast<std::uint32_t>(mask)) != 0) list.Add(level[i] + delimiter, attributes);
    // Links to folders are listed but not descended into, which keeps a link cycle from recursing
    // forever.
    if ((attributes & faSymLink) == 0) WalkOneLevelAtATime(level[i], mask, list);
  }
}

// Five first-level folders each hold a file and five subfolders with three files. The
// even-numbered subfolders (0, 2, 4) also get a two-level chain, which makes the depths uneven.
TEST(CompleteTree, AWideDeepTreeComesOutAsTheFolderByFolderWalkGivesIt) {
  test::FileTree tree;
  // 4 levels, 5 subfolders each below the first two levels: more folders than readers, uneven depths.
  for (int a = 0; a < 5; ++a) {
    const std::string first = "r/a" + std::to_string(a);
    tree.File(first + "/soubor.txt", 1);
    for (int b = 0; b < 5; ++b) {
      const std::string second = first + "/složka" + std::to_string(b);
      for (int f = 0; f < 3; ++f) tree.File(second + "/f" + std::to_string(f), 2);
      if (b % 2 == 0) tree.File(second + "/hluboko/x/y.bin", 4);
    }
  }
  tree.File("r/skryta/z.txt", 8);
  ASSERT_TRUE(tree.SetAttributes("r/skryta", faHidden));
  // A folder of more entries than the readers may hold ahead of the walk.
  for (int f = 0; f < 4200; ++f) tree.File("r/a1/široká/" + std::to_string(f));
  tree.File("r/a1/široká/pod/konec.txt");
  for (const std::int32_t mask : {0x1FF, 0x21}) {
    SCOPED_TRACE(Hex(mask));
    TStringList expected;
    WalkOneLevelAtATime(tree.Path("r"), mask, expected);
    // Reading runs on several threads, so five rounds give an ordering fault more chances to show.
    // Both the text and each entry's attribute word must match the sequential walk.
    for (int round = 0; round < 5; ++round) {
      TStringList list;
      FRFindCompleteDirList(tree.Path("r"), list, mask, true);
      ASSERT_EQ(list.Text(), expected.Text()) << "round " << round;
      for (int i = 0; i < list.Count(); ++i) ASSERT_EQ(list.Objects(i), expected.Objects(i)) << ToUtf8(list[i]);
    }
  }
}

// A failure while reading a folder deep in the tree, whichever thread reads it, reaches the caller
// and ends the listing: nothing waits for it, and the next listing works.
TEST(CompleteTree, AFailureWhileReadingAFolderReachesTheCaller) {
  test::FileTree tree;
  for (int a = 0; a < 6; ++a) tree.File("r/d" + std::to_string(a) + "/e/f.txt");
  // Search throws EOSError(5) for any pattern under r/d4/e and forwards every other search to the
  // real file system.
  struct Failing final : test::ForwardingFileSystem {
    std::u16string failing;
    std::unique_ptr<platform::DirectorySearch> Search(const std::u16string& pattern) override {
      if (pattern.starts_with(failing)) throw EOSError(5);
      return ForwardingFileSystem::Search(pattern);
    }
  } failing;
  failing.failing = tree.Path("r/d4/e");
  {
    // The override lasts only for this block, so the listing after it runs against the real file
    // system. It must succeed, which shows nothing from the failed listing is left waiting.
    platform::ScopedOverride<platform::FileSystem> fake(failing);
    TStringList list;
    EXPECT_THROW(FRFindCompleteDirList(tree.Path("r"), list, faAnyFile, true), EOSError);
  }
  TStringList list;
  EXPECT_EQ(FRFindCompleteDirList(tree.Path("r"), list, faAnyFile, true), 6);
}

// The helper readers' setting: with none, every folder is searched on the calling thread; with some,
// helpers search too (the fake holds the caller until one has). The listing is the same either way.
TEST(CompleteTree, TheTreeReadersSettingDecidesWhichThreadsSearch) {
  // Eight branches, each with one 3-byte file, give a total of 8 × 3 = 24.
  test::FileTree tree;
  for (int a = 0; a < 8; ++a) tree.File("r/d" + std::to_string(a) + "/e/f.txt", 3);
  test::TreeReadersSetting restore;
  TStringList expected;
  FRSetTreeReaders(0);
  EXPECT_EQ(FRTreeReaders(), 0u);
  {
    test::SearchThreads searches(tree.Path("r/"), false);
    platform::ScopedOverride<platform::FileSystem> fake(searches);
    EXPECT_EQ(FRFindCompleteDirList(tree.Path("r"), expected, faAnyFile, true), 24);
    // 17 searches = r, plus the 8 d folders, plus the 8 e folders: one per folder. With zero
    // readers all of them run on the calling thread.
    ASSERT_EQ(searches.Searches().size(), 17u);
    for (const auto& made : searches.Searches()) EXPECT_EQ(made.thread, searches.Caller());
  }
  FRSetTreeReaders(2);
  EXPECT_EQ(FRTreeReaders(), 2u);
  {
    test::SearchThreads searches(tree.Path("r/"), true);
    platform::ScopedOverride<platform::FileSystem> fake(searches);
    TStringList list;
    EXPECT_EQ(FRFindCompleteDirList(tree.Path("r"), list, faAnyFile, true), 24);
    // The listing made with two readers must equal the sequential one, text for text.
    EXPECT_EQ(list.Text(), expected.Text());
    const auto made = searches.Searches();
    EXPECT_TRUE(std::any_of(made.begin(), made.end(), [&](const auto& m) { return m.thread != searches.Caller(); }));
  }
  FRSetTreeReaders(1000);
  // A request of 1000 readers is capped at 64.
  EXPECT_EQ(FRTreeReaders(), 64u);
}

TEST(CompleteTree, AMissingDirectoryListsNothing) {
  test::FileTree tree;
  TStringList list;
  // A missing start folder gives a total of 0 and an empty list, and none of the three listings
  // raises.
  EXPECT_EQ(FRFindCompleteDirList(tree.Path("chybí"), list, faAnyFile, true), 0);
  EXPECT_EQ(list.Count(), 0);
  FRFindSubDirList(tree.Path("chybí"), list, faAnyFile, true);
  EXPECT_EQ(list.Count(), 0);
  FRGetFilteredList(tree.Path("chybí"), list, faAnyFile, u"|*.*|", true);
  EXPECT_EQ(list.Count(), 0);
}

class Filtered : public ::testing::Test {
 protected:
  void SetUp() override {
    // tools.exe is a folder whose name looks like an extension, so filters apply to folder names
    // as well as file names.
    for (const char* name : {"x.EXE", "y.exe", "z.txt", "noext", "lib.dll", "old.dl"}) tree.File(name);
    tree.File("sub/deep.txt");
    tree.File("sub/deeper/d.bin");
    tree.File("tools.exe/t.txt");
  }
  test::FileTree tree;
};

// Each entry's extension is looked up as a substring of the filter, ignoring case: ".dl" lies
// inside "|.EXE|.DLL", and "noext" matches only "|*.*|". The pre-added "earlier" shows the
// filtered listing appends, and entries after it are bare names.
TEST_F(Filtered, OneLevelByExtensionAsASubstringOfTheFilter) {
  struct Case {
    const char16_t* filter;
    Entries expected;
  };
  const Entries everything = {"lib.dll", "noext", "old.dl", "sub/", "tools.exe/", "x.EXE", "y.exe", "z.txt"};
  const Case cases[] = {
      {u"|.exe", {"tools.exe/", "x.EXE", "y.exe"}},
      {u"|.EXE|.DLL", {"lib.dll", "old.dl", "tools.exe/", "x.EXE", "y.exe"}},  // .DL lies inside .DLL
      {u"|.txt|.bin", {"z.txt"}},
      {u"|*.*|", everything},
      {u"|*.*", everything},  // the "|" appended to the filter completes it
      {u"*.*", {}},           // first in the filter, without a leading "|": nothing
      {u"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.filter));
    TStringList list;
    list.Add(u"earlier");
    FRGetFilteredList(tree.Root(), list, faAnyFile, c.filter, false);
    Entries expected = c.expected;
    expected.insert(expected.begin(), "earlier");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(tree.SortedRelative(list), expected);
    for (int i = 1; i < list.Count(); ++i) EXPECT_FALSE(list[i].starts_with(tree.Prefix())) << ToUtf8(list[i]);
  }
}

// With recursion, sub does not match "|.exe" and gets no entry of its own, yet everything below it
// is listed. tools.exe/ matches and appears with its contents, and every entry is a full path.
TEST_F(Filtered, RecursingListsEverythingBelowEachSubfolderUnfiltered) {
  TStringList list;
  FRGetFilteredList(tree.Root(), list, faAnyFile, u"|.exe", true);
  EXPECT_EQ(tree.SortedRelative(list), (Entries{"sub/deep.txt", "sub/deeper/", "sub/deeper/d.bin", "tools.exe/",
                                                "tools.exe/t.txt", "x.EXE", "y.exe"}));
  for (int i = 0; i < list.Count(); ++i) EXPECT_TRUE(list[i].starts_with(tree.Prefix())) << ToUtf8(list[i]);
  EXPECT_NE(tree.AttributesIn(list, "tools.exe/") & faDirectory, 0u);
  EXPECT_EQ(tree.AttributesIn(list, "x.EXE") & faDirectory, 0u);
}

// Sizes are chosen so sums identify files: one level is 10+20+40 = 70, or 30 without the hidden h.
class Sizes : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.File("a", 10);
    tree.File("b", 20);
    tree.File("h", 40);
    tree.File("sub/c", 100);
    tree.File("sub/deeper/d", 1000);
    tree.File("hiddensub/e", 5000);
    ASSERT_TRUE(tree.SetAttributes("h", faHidden));
    ASSERT_TRUE(tree.SetAttributes("hiddensub", faHidden));
  }
  test::FileTree tree;
};

TEST_F(Sizes, OneLevelOrTheWholeTreeIn32And64Bits) {
  struct Case {
    bool wholeTree;
    std::int32_t mask;
    std::int64_t expected;
  };
  // The whole tree is 70 + 100 + 1000 = 1170, and 1130 without h. Mask 0x00 still enters the plain
  // subfolders, and hiddensub's 5000 is never counted. 0x31 gives 30 like 0x21, since folders add
  // no size.
  const Case cases[] = {
      {false, 0x1FF, 70},  {false, 0x21, 30},  {false, 0x31, 30},
      {true, 0x1FF, 1170}, {true, 0x21, 1130}, {true, 0x00, 1130},  // the hidden folder is never entered
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.mask) + (c.wholeTree ? " whole tree" : " one level"));
    EXPECT_EQ(FRGetDirFilesSize(tree.Root(), c.wholeTree, c.mask), c.expected);
    EXPECT_EQ(FRGetDirFilesSize64(tree.Root(), c.wholeTree, c.mask), c.expected);
  }
  EXPECT_EQ(FRGetDirFilesSize(tree.Path("chybí"), true, faAnyFile), 0);
  EXPECT_EQ(FRGetDirFilesSize64(tree.Path("chybí"), false, faAnyFile), 0);
}

TEST(LargeSizes, The32BitSumWrapsAndThe64BitOneDoesNot) {
  test::FileTree tree;
  // Sum: 0x100000005 + 3 = 0x100000008. The 32-bit result keeps only the low 32 bits, which is 8.
  tree.File("big/huge", 0x100000005ull);  // sparse
  tree.File("big/small", 3);
  for (const bool wholeTree : {false, true}) {
    SCOPED_TRACE(wholeTree ? "whole tree" : "one level");
    EXPECT_EQ(FRGetDirFilesSize(tree.Path("big"), wholeTree, faAnyFile), 8);
    EXPECT_EQ(FRGetDirFilesSize64(tree.Path("big"), wholeTree, faAnyFile), 0x100000008ll);
  }
}

// The system cannot be made to refuse a file's attributes here (the tests run as root): a file
// system that refuses them for one name stands in.
TEST_F(Sizes, OneLevel64BitRaisesWhenAFilesAttributesCannotBeRead) {
  struct Refusing final : test::ForwardingFileSystem {
    std::u16string refused;
    // For the file b only, the call reports failure with last error 5. Every other path goes to
    // the real file system.
    bool GetAttributesAndSize(const std::u16string& path, std::uint32_t& attributes, std::uint64_t& size) override {
      if (path == refused) {
        platform::SystemErrors::Default().SetLastError(5);
        return false;
      }
      return ForwardingFileSystem::GetAttributesAndSize(path, attributes, size);
    }
  } refusing;
  refusing.refused = tree.Path("b");
  platform::ScopedOverride<platform::FileSystem> fake(refusing);
  // The one-level 64-bit sum queries each file and raises on the refusal. The whole-tree sum
  // returns 1170, so it never makes that call.
  EXPECT_THROW(FRGetDirFilesSize64(tree.Root(), false, faAnyFile), EOSError);
  EXPECT_EQ(FRGetDirFilesSize64(tree.Root(), true, faAnyFile), 1170) << "the whole tree opens nothing";
}

TEST(Emptiness, WhichEntriesCountIsSetByTheMask) {
  struct Case {
    const char* what;
    void (*make)(const test::FileTree&);
    bool emptyWithMask0, emptyWithMask1FF;
  };
  // With mask 0 only a plain file makes the folder non-empty. Mask 0x1FF also counts hidden files,
  // system files and subfolders. Each lambda captures nothing, so it converts to the function
  // pointer.
  const Case cases[] = {
      {"nothing", [](const test::FileTree&) {}, true, true},
      {"a hidden file",
       [](const test::FileTree& t) {
         t.File("d/h");
         ASSERT_TRUE(t.SetAttributes("d/h", faHidden));
       },
       true, false},
      {"a system file",
       [](const test::FileTree& t) {
         t.File("d/s");
         ASSERT_TRUE(t.SetAttributes("d/s", faSysFile));
       },
       true, false},
      {"a subfolder", [](const test::FileTree& t) { t.Folder("d/sub"); }, true, false},
      {"a plain file", [](const test::FileTree& t) { t.File("d/f"); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh tree per case keeps one case's entries out of the next.
    test::FileTree tree;
    tree.Folder("d");
    c.make(tree);
    for (const std::u16string& directory : {tree.Path("d"), tree.Path("d/")}) {
      EXPECT_EQ(FRDirIsEmpty(directory, 0), c.emptyWithMask0);
      EXPECT_EQ(FRDirIsEmpty(directory, 0x1FF), c.emptyWithMask1FF);
    }
  }
  test::FileTree tree;
  // A missing folder counts as empty.
  EXPECT_TRUE(FRDirIsEmpty(tree.Path("chybí"), 0x1FF));
}

// A folder whose subfolder holds a link back to the folder itself.
class LinkToParent : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.File("top/f.txt", 4);
    tree.File("top/sub/g.txt", 8);
    // up inside top/sub points back at top, which makes a cycle. Without a link the fixture skips
    // rather than fails.
    link = std::make_unique<test::DirectoryLink>(std::filesystem::path(tree.Path("top/sub/up")),
                                                 std::filesystem::path(tree.Path("top")));
    if (!link->Made()) GTEST_SKIP() << "no link to a directory can be made here: " << link->Why();
  }
  test::FileTree tree;
  std::unique_ptr<test::DirectoryLink> link;
};

TEST_F(LinkToParent, IsListedButNeverEntered) {
  TStringList list;
  // 12 = 4 + 8: f.txt and g.txt are counted once each, so the link is not followed.
  EXPECT_EQ(FRFindCompleteDirList(tree.Path("top"), list, faAnyFile, true), 12);
  EXPECT_EQ(tree.SortedRelative(list), (Entries{"top/f.txt", "top/sub/", "top/sub/g.txt", "top/sub/up/"}));
  // The link's entry carries both the folder and the link bits.
  EXPECT_EQ(tree.AttributesIn(list, "top/sub/up/") & (faDirectory | faSymLink), faDirectory | faSymLink);

  list.Clear();
  FRGetFilteredList(tree.Path("top"), list, faAnyFile, u"|*.*|", true);
  EXPECT_EQ(tree.SortedRelative(list), (Entries{"top/f.txt", "top/sub/", "top/sub/g.txt", "top/sub/up/"}));

  // The list is reused, and this call replaces its contents. In the one-level listing the link
  // shows as the plain folder name "up".
  FRFindSubDirList(tree.Path("top/sub"), list, faDirectory, false);
  EXPECT_EQ(tree.SortedRelative(list), (Entries{"g.txt", "up"}));

  EXPECT_EQ(FRGetDirFilesSize(tree.Path("top"), true, faAnyFile), 12);
  EXPECT_EQ(FRGetDirFilesSize64(tree.Path("top"), true, faAnyFile), 12);
  EXPECT_TRUE(FRIsDirectory(tree.Path("top/sub/up")));
}

TEST_F(LinkToParent, FolderTimesDoNotFollowIt) {
  // ASSERT_NE makes sure the top folder's time does not already equal the new date, so a change
  // through the link would be visible.
  const TDateTime date = EncodeDate(2001, 2, 3) + EncodeTime(4, 5, 6, 0);
  const TDateTime before = FRGetFileDateTime(tree.Path("top"));
  ASSERT_NE(before, date);
  // Following the link would set the top folder's time through it, as a subfolder's.
  FRSetFolderDateTime(tree.Path("top"), 0, date);
  // Mode 0 sets the date on the folders below but not on the given folder itself.
  EXPECT_EQ(FRGetFileDateTime(tree.Path("top/sub")), date);
  EXPECT_EQ(FRGetFileDateTime(tree.Path("top")), before);
  FRSetFolderDateTime(tree.Path("top"), 1, -1.0);  // ends, and finds the earliest time below
  // The call returns rather than looping through the link. The top folder ends no later than
  // f.txt, a file below it.
  EXPECT_LE(FRGetFileDateTime(tree.Path("top")), FRGetFileDateTime(tree.Path("top/f.txt")));
}

}  // namespace
}  // namespace vorta::FileRoutines
