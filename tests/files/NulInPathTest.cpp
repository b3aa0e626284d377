// A path or name holding U+0000, which every call of the system would cut there, is an invalid name
// to every file routine (ERROR_INVALID_NAME on Windows, EINVAL elsewhere). Each path below, cut at its
// U+0000, names a real file or folder: that one is never listed, read, written, copied or deleted in
// its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "files/VersionFixtures.h"
#include "platform/Files.h"
#include "support/FileTree.h"
#include "vorta/DateTime.h"
#include "vorta/Exceptions.h"
#include "vorta/FileRoutines.h"
#include "vorta/StringList.h"
#include "vorta/Text.h"

namespace vorta::FileRoutines {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Built with the count constructor because a std::u16string made from the literal u"\0" would stop
// at the U+0000 and be empty.
const std::u16string kNul(1, u'\0');

// The path with U+0000 and more after it: cut at the U+0000 it is the path itself.
std::u16string WithNul(const std::u16string& path) { return path + kNul + u"x"; }

// ERROR_INVALID_NAME on Windows, EINVAL on Linux.
std::uint32_t InvalidName() { return platform::Use<platform::FileSystem>().HasDrives() ? 123u : EINVAL; }
// The library's text for that error code, the text the routines are expected to put at the start
// of their messages.
std::u16string InvalidNameText() { return EOSError(InvalidName()).Message(); }

// Raised, Listed and Answer turn every kind of outcome into a string, so one EXPECT_EQ compares
// answers, lists and exceptions alike.
std::string Raised(const std::u16string& message) { return "raised: " + ToUtf8(message); }

// "listed:" followed by each entry after a space; an empty list gives "listed:" alone.
std::string Listed(const TStringList& list) {
  std::string entries = "listed:";
  for (int i = 0; i < list.Count(); ++i) entries += " " + ToUtf8(list[i]);
  return entries;
}

std::string Answer(bool value) { return value ? "true" : "false"; }

// Everything below the root, read by the standard library: folders with a trailing "/", files with
// their content.
std::vector<std::string> Contents(const fs::path& root) {
  std::vector<std::string> entries;
  // Recursive, so files in subfolders are included in the snapshot.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    // Relative and generic, so entries use "/" on every OS and do not depend on the temporary
    // root.
    std::string line = ToUtf8(fs::relative(entry.path(), root).generic_u16string());
    if (entry.is_directory()) {
      line += "/";
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      // The whole content of the file, as in "dir/a.txt=obsah".
      line += "=" + std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    entries.push_back(line);
  }
  // Sorted because the directory iteration order is unspecified.
  std::sort(entries.begin(), entries.end());
  return entries;
}

struct Case {
  const char* routine;
  std::function<std::string(const test::FileTree&)> call;      // what the routine answered or raised
  // Takes the tree because the expected messages hold paths under its temporary root.
  std::function<std::string(const test::FileTree&)> expected;
  std::vector<std::string> made = {};                          // what the call may add to the tree
};

TEST(NulInPath, EveryRoutineRefusesThePathAndLeavesWhatItsCutNamesAlone) {
  // The system's invalid-name text, ". ", then the routine's own text naming the path with its
  // U+0000.
  const auto invalidNameRaised = [](const std::u16string& subject) {
    return Raised(InvalidNameText() + u". " + subject);
  };
  std::vector<Case> cases = {
      {"FRFindSubDirListWMask, a mask of U+0000 and a name",
       [](const test::FileTree& t) {
         TStringList list;
         // Cut at its U+0000, this mask would be empty.
         FRFindSubDirListWMask(t.Path("dir"), kNul + u"a.txt", list, faAnyFile, false);
         return Listed(list);
       },
       [](const test::FileTree&) { return "listed:"s; }},
      {"FRFindSubDirListWMask, a mask of a name, U+0000 and more",
       [](const test::FileTree& t) {
         TStringList list;
         FRFindSubDirListWMask(t.Path("dir"), WithNul(u"a.txt"), list, faAnyFile, true);
         return Listed(list);
       },
       [](const test::FileTree&) { return "listed:"s; }},
      {"FRGetCorrectFileName",
       [](const test::FileTree& t) { return ToUtf8(FRGetCorrectFileName(t.Path("dir"), WithNul(u"a.txt"))); },
       [](const test::FileTree&) { return ""s; }},
      {"FRCopyDirList into a target holding U+0000",
       [](const test::FileTree& t) {
         FRCopyDirList(t.Path("dir"), WithNul(t.Path("copy")), true, faAnyFile, {}, {});
         return "copied"s;
       },
       [&](const test::FileTree& t) { return invalidNameRaised(WithNul(t.Path("copy"))); }},
      {"FRCopyDirList from a source holding U+0000",
       [](const test::FileTree& t) {
         // The only case that may add to the tree: the call creates an empty copy/ folder but
         // copies none of dir's content.
         FRCopyDirList(WithNul(t.Path("dir")), t.Path("copy"), true, faAnyFile, {}, {});
         return "copied"s;
       },
       [](const test::FileTree&) { return "copied"s; }, {"copy/"}},
      {"FRDeleteFile",
       [](const test::FileTree& t) {
         FRDeleteFile(WithNul(t.Path("dir/a.txt")));
         return "deleted"s;
       },
       [&](const test::FileTree& t) {
         // The routine's text begins with \r and carries the path with its U+0000.
         return invalidNameRaised(u"\rMazání souboru " + WithNul(t.Path("dir/a.txt")));
       }},
      {"FRDeleteFileEx",
       [](const test::FileTree& t) {
         // No exception, and the tree comparison below shows that dir/a.txt is still there.
         FRDeleteFileEx(WithNul(t.Path("dir/a.txt")));
         return "returned"s;
       },
       [](const test::FileTree&) { return "returned"s; }},
      {"FRDeleteAnyDir",
       [](const test::FileTree& t) {
         // No exception, and the tree comparison shows that dir is still there.
         FRDeleteAnyDir(WithNul(t.Path("dir")));
         return "returned"s;
       },
       [](const test::FileTree&) { return "returned"s; }},
      {"FRIsDirectory",
       [](const test::FileTree& t) { return Answer(FRIsDirectory(WithNul(t.Path("dir")))); },
       [](const test::FileTree&) { return "false"s; }},
      {"FRGetFileSize",
       [](const test::FileTree& t) { return std::to_string(FRGetFileSize(WithNul(t.Path("dir/a.txt")))); },
       [](const test::FileTree&) { return "-1"s; }},
      {"FRGetFileSize64",
       [](const test::FileTree& t) { return std::to_string(FRGetFileSize64(WithNul(t.Path("dir/a.txt")))); },
       [](const test::FileTree&) { return Raised(InvalidNameText()); }},
      {"FRSetDateTime",
       [](const test::FileTree& t) {
         // A date inside the range the library sets, so a false answer comes from the name alone.
         const TDateTime date = EncodeDate(2020, 2, 3);
         return Answer(FRSetDateTime(WithNul(t.Path("dir/a.txt")), date, date, date));
       },
       [](const test::FileTree&) { return "false"s; }},
      {"FRReadFromFile",
       [](const test::FileTree& t) {
         // Zero-filled, so a call that returned without reading would give a fixed outcome.
         char buffer[5] = {};
         FRReadFromFile(WithNul(t.Path("dir/a.txt")), buffer, 0, 5);
         return "read " + std::string(buffer, 5);
       },
       [](const test::FileTree& t) {
         // The open error for the full path and the invalid-name code, the same message the
         // routine must raise.
         return Raised(EFOpenError(WithNul(t.Path("dir/a.txt")), InvalidName()).Message());
       }},
      {"FRWriteToFile",
       [](const test::FileTree& t) {
         FRWriteToFile(WithNul(t.Path("dir/b.txt")), "nové", 0, 4);
         return "written"s;
       },
       [](const test::FileTree& t) {
         // The tree check also shows that no dir/b.txt is created.
         return Raised(EFCreateError(WithNul(t.Path("dir/b.txt")), InvalidName()).Message());
       }},
  };
  // Added only when the fixtures exist. Cut at its U+0000, the path would name the real vercs.dll
  // and yield its language.
  if (test::VersionFixturesBuilt()) {
    cases.push_back({"FRGetFileVersion",
                     [](const test::FileTree&) {
                       return ToUtf8(FRGetFileVersion(WithNul(test::VersionFixture(u"vercs.dll"))).fviLang);
                     },
                     [&](const test::FileTree&) {
                       return invalidNameRaised(u"Chyba při pokusu o získání informací o souboru: " +
                                                WithNul(test::VersionFixture(u"vercs.dll")));
                     }});
  }

  // Each case gets a fresh tree: dir/, dir/sub/ and dir/a.txt holding "obsah".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    test::FileTree tree;
    tree.Folder("dir/sub");
    std::ofstream(fs::path(tree.Path("dir/a.txt")), std::ios::binary) << "obsah";
    // A snapshot taken before the call, plus what the case may make, sorted like the output of
    // Contents.
    std::vector<std::string> after = Contents(tree.Dir().Path());
    after.insert(after.end(), c.made.begin(), c.made.end());
    std::sort(after.begin(), after.end());

    std::string outcome;
    // Only vorta exceptions are caught and turned into outcomes; any other escapes and fails the
    // test.
    try {
      outcome = c.call(tree);
    } catch (const Exception& e) {
      outcome = Raised(e.Message());
    }
    EXPECT_EQ(outcome, c.expected(tree));
    // The tree after the call must equal the snapshot: nothing deleted, written or copied in place
    // of the cut name.
    EXPECT_EQ(Contents(tree.Dir().Path()), after);
  }
  // The skip comes after the loop, so every other case is still checked first.
  if (!test::VersionFixturesBuilt()) GTEST_SKIP() << "FRGetFileVersion left out: the build made no version fixtures";
}

}  // namespace
}  // namespace vorta::FileRoutines
