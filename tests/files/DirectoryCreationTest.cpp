// Creating directories on real folders: one level, chains from a drive root and from a network-style
// root (whose server and share are never created), the failures, and telling directories from files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Files.h"
#include "support/FileTree.h"
#include "vorta/Exceptions.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"

namespace vorta::FileRoutines {
namespace {

namespace fs = std::filesystem;

bool HasDrives() { return platform::Use<platform::FileSystem>().HasDrives(); }
std::u16string Delimiter() { return {platform::Use<platform::FileSystem>().PathDelimiter()}; }

bool IsFolder(const std::u16string& path) { return fs::is_directory(fs::path(path)); }

// The message of the exception that call raises; "no exception" when it raises none.
template <class Call>
std::u16string MessageOf(Call call) {
  try {
    call();
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"no exception";
}

TEST(CheckCreateDirectory, CreatesOneMissingLevel) {
  test::FileTree tree;
  FRCheckCreateDirectory(tree.Path("nová"));
  EXPECT_TRUE(IsFolder(tree.Path("nová")));
  FRCheckCreateDirectory(tree.Path("nová"));  // there already: nothing happens
  FRCheckCreateDirectory(tree.Path("s lomítkem/"));
  EXPECT_TRUE(IsFolder(tree.Path("s lomítkem")));
}

TEST(CheckCreateDirectory, RaisesWithTheSystemsTextAndThePath) {
  test::FileTree tree;
  tree.File("soubor");
  for (const std::u16string& path : {tree.Path("chybí/dítě"), tree.Path("soubor")}) {
    SCOPED_TRACE(ToUtf8(path));
    const std::u16string message = MessageOf([&] { FRCheckCreateDirectory(path); });
    EXPECT_TRUE(message.ends_with(u". " + path)) << ToUtf8(message);
    EXPECT_GT(message.size(), path.size() + 2) << "the system's text comes first";
  }
}

TEST(CheckCreateDirectoryEx, CreatesEveryLevelFromTheDriveRoot) {
  test::FileTree tree;
  for (const char* chain : {"a/b/c", "d/e/", "a/b/f"}) {
    SCOPED_TRACE(chain);
    FRCheckCreateDirectoryEx(tree.Path(chain));
    EXPECT_TRUE(IsFolder(tree.Path(chain)));
  }
  EXPECT_TRUE(IsFolder(tree.Path("d")));
}

TEST(CheckCreateDirectoryEx, TheRootAloneIsLeftAlone) {
  test::FileTree tree;
  const std::u16string root = HasDrives() ? tree.Root().substr(0, 3) : u"/";  // "C:\" or "/"
  for (const std::u16string& path : {root, root.substr(0, HasDrives() ? 2 : 0), std::u16string()}) {
    SCOPED_TRACE(ToUtf8(path));
    EXPECT_NO_THROW(FRCheckCreateDirectoryEx(path));
  }
}

// A network-style root made of real folders: "\\?\C:" followed by the tree on Windows, "//" followed
// by the tree's first two levels (as server and share) on Linux.
std::u16string NetworkStyle(const test::FileTree& tree, const std::string& relative) {
  if (HasDrives()) return u"\\\\?\\" + tree.Path(relative);
  return u"/" + tree.Path(relative);
}

TEST(CheckCreateDirectoryEx, CreatesTheLevelsAfterANetworkRoot) {
  test::FileTree tree;
  FRCheckCreateDirectoryEx(NetworkStyle(tree, "u/v/w"));
  EXPECT_TRUE(IsFolder(tree.Path("u/v/w")));
}

TEST(CheckCreateDirectoryEx, TheServerAndShareAreNeverCreated) {
  test::FileTree tree;
  // Linux: "//<first level>/<a share that is not there>/a/b"; Windows: a server that is not there.
  const std::u16string root = tree.Root();
  const std::u16string share = HasDrives() ? u"\\\\vorta-no-server\\share"
                                           : u"/" + root.substr(0, root.find(u'/', 1)) + u"/" +
                                                 fs::path(root).filename().u16string() + u"-share";
  const std::u16string firstLevel = share + Delimiter() + u"a" + Delimiter();
  const std::u16string message =
      MessageOf([&] { FRCheckCreateDirectoryEx(share + Delimiter() + u"a" + Delimiter() + u"b"); });
  EXPECT_TRUE(message.ends_with(u". " + firstLevel)) << ToUtf8(message);
  if (!HasDrives()) {
    const fs::path made(share.substr(1));
    EXPECT_FALSE(fs::exists(made));
    std::error_code ignored;
    fs::remove_all(made, ignored);
  }
}

TEST(CheckCreateDirectoryEx, ALevelBlockedByAFileRaisesNamingIt) {
  test::FileTree tree;
  tree.File("a/soubor");
  const std::u16string message = MessageOf([&] { FRCheckCreateDirectoryEx(tree.Path("a/soubor/b")); });
  EXPECT_TRUE(message.ends_with(u". " + tree.Path("a/soubor/"))) << ToUtf8(message);
  EXPECT_FALSE(IsFolder(tree.Path("a/soubor/b")));
}

TEST(IsDirectory, OfAPath) {
  test::FileTree tree;
  tree.File("soubor.txt");
  tree.Folder("složka");
  struct Case {
    std::u16string path;
    bool expected;
  };
  const Case cases[] = {
      {tree.Path("složka"), true},      {tree.Path("složka/"), true}, {tree.Root(), true},
      {tree.Path("soubor.txt"), false}, {tree.Path("chybí"), false},  {u"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.path));
    EXPECT_EQ(FRIsDirectory(c.path), c.expected);
  }
}

TEST(IsDirectory, OfAnAttributeWord) {
  struct Case {
    std::uint32_t attributes;
    bool expected;
  };
  const Case cases[] = {{0x10, true},  {0x12, true},  {0x410, true},  {0xFFFFFFFF, true},
                        {0x00, false}, {0x20, false}, {0x400, false}, {0xFFFFFFEF, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    EXPECT_EQ(FRIsDirectory(c.attributes), c.expected);
  }
}

}  // namespace
}  // namespace vorta::FileRoutines
