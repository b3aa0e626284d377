// Replacing on restart, in both builds: the restart file's sections as tables, the restart file that
// the 9x family (and Linux, with a file of the library's own) writes, compared byte for byte, the
// attempt at once before anything is scheduled, carrying the file out, a write that fails half-way,
// and the order and arguments of a restart's token and shutdown calls (through a fake: the system is
// never restarted for real).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/RestartFile.h"
#include "platform/Files.h"
#include "platform/Restart.h"
#include "support/FileTree.h"
#include "support/ForwardingFileSystem.h"
#include "vorta/Exceptions.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"

namespace vorta::FileRoutines {
namespace {

using platform::ScopedOverride;

// Builds a string list from the given lines, in order.
TStringList Lines(std::initializer_list<const char16_t*> lines) {
  TStringList list;
  for (const char16_t* line : lines) list.Add(line);
  return list;
}

// Copies the list into a vector so that whole lists can be compared and printed by EXPECT_EQ.
std::vector<std::u16string> All(const TStringList& list) {
  std::vector<std::u16string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
  return lines;
}

// Saving adds a CR LF after the line, and the last two bytes dropped here are that break, leaving
// only the line's ANSI bytes.
std::string Ansi(const std::u16string& text) {
  TStringList one;
  one.Add(text);
  std::string bytes = one.SaveToBytes(TTextEncoding::Ansi);
  return bytes.substr(0, bytes.size() - 2);
}

// ---- Sections -----------------------------------------------------------------------------------------

TEST(FindSection, HeaderAndEndIndexes) {
  struct Case {
    const char* what;
    std::u16string header;
    TStringList lines;
    std::int32_t headerIndex, endIndex;
  };
  // headerIndex is the first line equal to the header, regardless of letter case but not with
  // blanks. endIndex is the first empty line or section line after it, or the line count. Both are
  // -1 when the header is missing.
  const Case cases[] = {
      {"ended by an empty line", u"[rename]", Lines({u"[boot]", u"a=1", u"[rename]", u"x=y", u"", u"z=w"}), 2, 4},
      {"ended by the next section", u"[rename]", Lines({u"[rename]", u"x=y", u"q=r", u"[boot]"}), 0, 3},
      {"at the end of the lines", u"[rename]", Lines({u"[boot]", u"[rename]", u"x=y"}), 1, 3},
      {"an empty section", u"[rename]", Lines({u"[rename]", u"[boot]"}), 0, 1},
      {"letter case ignored", u"[RENAME]", Lines({u"[Rename]", u"x=y"}), 0, 2},
      {"the first of two", u"[rename]", Lines({u"[rename]", u"a=b", u"[rename]", u"c=d"}), 0, 2},
      {"missing", u"[rename]", Lines({u"[boot]", u"a=1", u"rename", u"[rename"}), -1, -1},
      {"no lines", u"[rename]", Lines({}), -1, -1},
      {"a header with blanks is another line", u"[rename]", Lines({u" [rename]", u"x=y"}), -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting at 99 shows that both outputs are written, -1 included, rather than left alone.
    std::int32_t headerIndex = 99, endIndex = 99;
    FRFindSection(c.header, c.lines, headerIndex, endIndex);
    EXPECT_EQ(headerIndex, c.headerIndex);
    EXPECT_EQ(endIndex, c.endIndex);
  }
}

TEST(AddToSection, InsertsAtTheSectionsEndOrAppendsTheSection) {
  struct Case {
    const char* what;
    std::u16string section;
    TStringList lines;
    std::int32_t index;
    std::vector<std::u16string> expected;
  };
  // The result is the index of the new line, inserted before the section's end. Brackets are added
  // when missing, and an absent section is appended with its header, so an empty list gets
  // [rename] at 0 and the line at 1.
  const Case cases[] = {
      {"an empty list", u"rename", Lines({}), 1, {u"[rename]", u"n=s"}},
      {"another section only", u"rename", Lines({u"[a]", u"b=1"}), 3, {u"[a]", u"b=1", u"[rename]", u"n=s"}},
      {"a bracketed section", u"[rename]", Lines({u"[rename]", u"x=y", u"", u"[a]"}), 2,
       {u"[rename]", u"x=y", u"n=s", u"", u"[a]"}},
      {"before the next section", u"rename", Lines({u"[rename]", u"[a]"}), 1, {u"[rename]", u"n=s", u"[a]"}},
      {"an empty section text", u"", Lines({u"[a]"}), 2, {u"[a]", u"[]", u"n=s"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TStringList lines = c.lines;
    EXPECT_EQ(FRAddToSection(c.section, u"n=s", lines), c.index);
    EXPECT_EQ(All(lines), c.expected);
  }
}

// ---- The restart file ---------------------------------------------------------------------------------

class NineXFamily : public ::testing::Test {
 protected:
  // Members are built in order and destroyed in reverse, so the reported version exists before the
  // override refers to it and outlives it; the restart file is set aside before each test's files.
  test::ReportedVersion win98{platform::PlatformWin9x, 4, 10};
  ScopedOverride<platform::VersionQuery> family{win98};
  test::RestartFile restart;
  test::FileTree tree;
};

TEST_F(NineXFamily, PrepareRebootWritesTheRenameSectionInAnsiWithCrLf) {
  struct Case {
    const char* what;
    std::optional<std::string> before;
    bool readOnly;
    TStringList lines;
    std::string after;
  };
  const std::string c = Ansi(u"č");
  // The expected bytes assume a Windows-1250 ANSI code page, where č is 0xE8; elsewhere the test
  // stops here.
  ASSERT_EQ(c, "\xE8") << "the ANSI code page is Windows-1250 here";
  // Whatever the old file's form (BOM, LF breaks, no final break, UTF-8 text), the result is ANSI
  // with CR LF after every line and no BOM. New lines go at the [rename] section's end, before its
  // empty line, and an empty list still writes the header.
  const Case cases[] = {
      {"no file yet", std::nullopt, false, Lines({u"C:\\APP\\a.dll=C:\\TEMP\\a.dll"}),
       "[rename]\r\nC:\\APP\\a.dll=C:\\TEMP\\a.dll\r\n"},
      {"a file with [boot] and one line", "[boot]\r\nshell=Explorer.exe\r\n", false,
       Lines({u"C:\\APP\\č.dll=C:\\TEMP\\č.dll", u"C:\\APP\\b.dll=C:\\TEMP\\b.dll"}),
       "[boot]\r\nshell=Explorer.exe\r\n[rename]\r\nC:\\APP\\" + c + ".dll=C:\\TEMP\\" + c +
           ".dll\r\nC:\\APP\\b.dll=C:\\TEMP\\b.dll\r\n"},
      {"an existing section, an empty line and another section", "[rename]\r\nx=y\r\n\r\n[other]\r\nz=1\r\n", false,
       Lines({u"a=b", u"c=d"}), "[rename]\r\nx=y\r\na=b\r\nc=d\r\n\r\n[other]\r\nz=1\r\n"},
      {"a byte-order mark, LF lines and no final break", "\xEF\xBB\xBF[rename]\nx=y\n[other]\nz=\xC4\x8D", false,
       Lines({u"a=b"}), "[rename]\r\nx=y\r\na=b\r\n[other]\r\nz=" + c + "\r\n"},
      {"a read-only file", "[rename]\r\n", true, Lines({u"a=b"}), "[rename]\r\na=b\r\n"},
      {"lines without = go verbatim", std::nullopt, false, Lines({u"bez rovnítka", u""}),
       "[rename]\r\nbez rovn\xEDtka\r\n\r\n"},
      {"an empty list still writes the header", "[boot]\r\n", false, Lines({}), "[boot]\r\n[rename]\r\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Each case starts without a file, since the case before left one behind.
    std::filesystem::remove(restart.Path());
    if (k.before) restart.Write(*k.before);
    if (k.readOnly) {
      ASSERT_TRUE(platform::FileSystem::Default().SetAttributes(restart.Name(), faReadOnly));
    }
    FRPrepareReboot(k.lines);
    EXPECT_EQ(restart.Read(), k.after);
  }
}

TEST_F(NineXFamily, TryBeforeRebootCopiesAtOnceWhenItCan) {
  const std::u16string source = tree.File("nový.dll", 5), destination = tree.File("starý.dll", 1);
  ASSERT_TRUE(tree.SetAttributes("nový.dll", faReadOnly | faArchive));
  bool restartNeeded = true;
  // restartNeeded starts true, so false afterwards shows the call set it.
  FRTryBeforeReboot(source.c_str(), destination.c_str(), restartNeeded);
  EXPECT_FALSE(restartNeeded);
  EXPECT_EQ(std::filesystem::file_size(std::filesystem::path(destination)), 5u);
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  ASSERT_TRUE(platform::FileSystem::Default().GetAttributesAndSize(destination, attributes, size));
  // Only the read-only, hidden and archive bits are compared: the copy carries the source's
  // read-only and archive bits.
  EXPECT_EQ(attributes & (faReadOnly | faHidden | faArchive), faReadOnly | faArchive) << "the source's attributes";
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(source))) << "the source stays";
  EXPECT_FALSE(restart.Exists());
}

TEST_F(NineXFamily, TryBeforeRebootSchedulesWhatFailsAndNothingForAMissingSource) {
  const std::u16string source = tree.File("nový.dll", 5);
  // The destination's folder does not exist, so copying at once fails and the move has to be
  // scheduled.
  const std::u16string unreachable = tree.Path("chybí/starý.dll");
  restart.Write("[boot]\r\nx=1\r\n");
  bool restartNeeded = false;
  FRTryBeforeReboot(source.c_str(), unreachable.c_str(), restartNeeded);
  EXPECT_TRUE(restartNeeded);
  TStringList expected = Lines({u"[boot]", u"x=1", u"[rename]"});
  // The scheduled line is destination=source, under a new [rename] section appended after the
  // existing [boot].
  expected.Add(unreachable + u"=" + source);
  EXPECT_EQ(restart.Read(), expected.SaveToBytes(TTextEncoding::Ansi));

  std::filesystem::remove(restart.Path());
  const std::u16string missing = tree.Path("chybí.dll");
  // A missing source leaves nothing to schedule: for an unreachable, null or empty destination,
  // restartNeeded is set, yet no restart file appears.
  for (const char16_t* destination : {unreachable.c_str(), static_cast<const char16_t*>(nullptr), u""}) {
    restartNeeded = false;
    FRTryBeforeReboot(missing.c_str(), destination, restartNeeded);
    EXPECT_TRUE(restartNeeded);
    EXPECT_FALSE(restart.Exists());
  }
}

TEST_F(NineXFamily, TryBeforeRebootDeletesTheSourceForNoDestination) {
  // A null or empty destination means deletion: the source goes at once, even when read-only, and
  // nothing is scheduled.
  for (const char16_t* destination : {static_cast<const char16_t*>(nullptr), u""}) {
    const std::u16string source = tree.File("pryč.dll");
    ASSERT_TRUE(tree.SetAttributes("pryč.dll", faReadOnly));
    bool restartNeeded = true;
    FRTryBeforeReboot(source.c_str(), destination, restartNeeded);
    EXPECT_FALSE(restartNeeded);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(source)));
  }
  EXPECT_FALSE(restart.Exists());
}

// A disk that fills up half-way through the write: the restart file keeps what it held.
class HalfWrite final : public test::ForwardingFileSystem {
 public:
  // Passes only the first half of the bytes through to the real file system, then throws as a full
  // disk would.
  void WriteWholeFile(const std::u16string& fileName, const std::string& bytes) override {
    ForwardingFileSystem::WriteWholeFile(fileName, bytes.substr(0, bytes.size() / 2));
    throw EFileWriteError(fileName, 112);
  }
};

TEST_F(NineXFamily, AWriteThatFailsHalfWayLeavesTheOldFileWhole) {
  const std::string before = "[boot]\r\nshell=Explorer.exe\r\n[rename]\r\nx=y\r\n";
  restart.Write(before);
  HalfWrite full;
  {
    // The fake applies only inside the braces, so the listing below goes through the default file
    // system again.
    ScopedOverride<platform::FileSystem> fake(full);
    EXPECT_THROW(FRPrepareReboot(Lines({u"a=b", u"c=d"})), EFileWriteError);
    const std::u16string source = tree.File("nový.dll");
    const std::u16string unreachable = tree.Path("chybí/starý.dll");
    bool restartNeeded = false;
    EXPECT_THROW(FRTryBeforeReboot(source.c_str(), unreachable.c_str(), restartNeeded), EFileWriteError);
  }
  // The old content survives byte for byte, although half of the new bytes were written through
  // the fake.
  EXPECT_EQ(restart.Read(), before);
  TStringList left;
  // No file matching rst*.TMP may be left in the restart file's folder after the failed writes.
  FRFindSubDirListWMask(restart.Path().parent_path().u16string(), u"rst*.TMP", left, faAnyFile, false);
  EXPECT_EQ(left.Count(), 0) << "no half-written file beside it";
}

TEST_F(NineXFamily, CarryingOutMovesDeletesAndKeepsWhatFailed) {
  const std::u16string newer = tree.Path("nový.dll"), older = tree.Path("starý.dll");
  {
    std::ofstream(std::filesystem::path(newer), std::ios::binary) << "new";
    std::ofstream(std::filesystem::path(older), std::ios::binary) << "old";
  }
  const std::u16string doomed = tree.File("pryč.tmp"), missing = tree.Path("chybí.dll");
  // The [rename] section holds a move, a deletion written as NUL=, a move from a missing source
  // and a line without =, and an empty line ends it before [other].
  TStringList file = Lines({u"[boot]", u"x=1", u"[rename]"});
  file.Add(older + u"=" + newer);
  file.Add(u"NUL=" + doomed);
  file.Add(tree.Path("cíl.dll") + u"=" + missing);
  file.Add(u"bez rovnítka");
  file.Add(u"");
  file.Add(u"[other]");
  restart.Write(file.SaveToBytes(TTextEncoding::Ansi));

  std::vector<std::u16string> reasons;
  // The handler gets a reason for each failed line and returns true to go on; the result 2 counts
  // the move and the deletion done.
  EXPECT_EQ(FRCarryOutRestartFile([&](const std::u16string& reason) {
              reasons.push_back(reason);
              return true;
            }),
            2);
  std::ifstream in(std::filesystem::path(older), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(newer)));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(doomed)));
  ASSERT_EQ(reasons.size(), 2u);
  // Each reason names what failed: the missing source's path, and the line without =.
  EXPECT_NE(reasons[0].find(missing), std::u16string::npos) << ToUtf8(reasons[0]);
  EXPECT_NE(reasons[1].find(u"bez rovnítka"), std::u16string::npos) << ToUtf8(reasons[1]);
  // Lines carried out leave the file, while failed lines, the empty line and the other sections
  // stay where they were.
  TStringList left = Lines({u"[boot]", u"x=1", u"[rename]"});
  left.Add(tree.Path("cíl.dll") + u"=" + missing);
  left.Add(u"bez rovnítka");
  left.Add(u"");
  left.Add(u"[other]");
  EXPECT_EQ(restart.Read(), left.SaveToBytes(TTextEncoding::Ansi));

  // Without a handler the first failure raises; what was done before it has left the file.
  EXPECT_THROW(FRCarryOutRestartFile(nullptr), Exception);
}

TEST_F(NineXFamily, ASectionCarriedOutWhollyLeavesTheFileOrGoesWithIt) {
  for (const bool otherSection : {false, true}) {
    SCOPED_TRACE(otherSection ? "with [boot]" : "alone");
    const std::u16string doomed = tree.File("pryč.tmp");
    TStringList file = otherSection ? Lines({u"[boot]", u"x=1", u"[rename]"}) : Lines({u"[rename]"});
    // A lower-case nul also means deletion.
    file.Add(u"nul=" + doomed);
    restart.Write(file.SaveToBytes(TTextEncoding::Ansi));
    EXPECT_EQ(FRCarryOutRestartFile(nullptr), 1);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(doomed)));
    // With another section present, only the emptied [rename] header goes; alone, the whole file
    // is deleted.
    EXPECT_EQ(restart.Exists(), otherSection);
    if (otherSection) {
      EXPECT_EQ(restart.Read(), "[boot]\r\nx=1\r\n");
    }
  }
  EXPECT_EQ(FRCarryOutRestartFile(nullptr), 0) << "no file: nothing to do";
}

// ---- Restarting -----------------------------------------------------------------------------------------

// Records the token and shutdown calls; answers as told.
class RecordedRestart final : public platform::SystemRestart {
 public:
  // These two answer fixed values; every other method records its call as text and answers as the
  // public flags say.
  bool MoveAtRestart(const std::u16string&, const std::u16string*, std::uint32_t) override { return false; }
  std::u16string OwnRestartFile() override { return u""; }
  bool OpenProcessToken(std::uint32_t access, std::uintptr_t& token) override {
    calls.push_back("OpenProcessToken " + std::to_string(access));
    // 0x77 appears as 119 in the expected calls.
    token = 0x77;
    return tokenOpens;
  }
  bool LookupPrivilege(const std::u16string& name, std::uint64_t& luid) override {
    calls.push_back("LookupPrivilegeValue " + ToUtf8(name));
    // This luid appears in decimal, 81604378643, in the expected call.
    luid = 0x1300000013;
    return privilegeFound;
  }
  bool AdjustTokenPrivilege(std::uintptr_t token, std::uint64_t luid, std::uint32_t attributes) override {
    calls.push_back("AdjustTokenPrivilege " + std::to_string(token) + " " + std::to_string(luid) + " " +
                    std::to_string(attributes));
    return false;  // a refusal is ignored
  }
  void CloseToken(std::uintptr_t token) override { calls.push_back("CloseToken " + std::to_string(token)); }
  bool InitiateShutdown(const std::u16string& message, std::uint32_t timeout, bool force, bool reboot) override {
    calls.push_back("InitiateSystemShutdown " + ToUtf8(message) + " " + std::to_string(timeout) + " " +
                    std::to_string(force) + " " + std::to_string(reboot));
    return accepts;
  }
  bool RequestExitWindows(std::uint32_t flags, std::uint32_t reserved) override {
    calls.push_back("ExitWindowsEx " + std::to_string(flags) + " " + std::to_string(reserved));
    return accepts;
  }
  std::vector<std::string> calls;
  bool tokenOpens = true, privilegeFound = true, accepts = true;
};

TEST(ExitWin, TheTokenAndShutdownCallsInTheirOrder) {
  const std::string open = "OpenProcessToken 40", lookup = "LookupPrivilegeValue SeShutdownPrivilege",
                    adjust = "AdjustTokenPrivilege 119 81604378643 2", close = "CloseToken 119",
                    initiate = "InitiateSystemShutdown Restart kvůli zavedení systémových knihoven aplikace OLM 0 0 1",
                    exitWindows = "ExitWindowsEx 6 0";
  struct Case {
    const char* what;
    std::uint32_t platformId, major;
    bool tokenOpens, privilegeFound, accepts;
    std::vector<std::string> calls;
  };
  // On the NT family the token is opened, the privilege looked up and enabled, and the token
  // closed before shutdown; major versions 5 and 6 use InitiateSystemShutdown and 4 uses
  // ExitWindowsEx. An unopened token skips lookup, adjust and close; a missing privilege skips
  // only the adjust. The 9x family and POSIX make no token calls.
  const Case cases[] = {
      {"Windows XP", platform::PlatformWinNT, 5, true, true, true, {open, lookup, adjust, close, initiate}},
      {"Windows XP refusing", platform::PlatformWinNT, 5, true, true, false, {open, lookup, adjust, close, initiate}},
      {"Windows NT 4", platform::PlatformWinNT, 4, true, true, true, {open, lookup, adjust, close, exitWindows}},
      {"no token", platform::PlatformWinNT, 6, false, true, true, {open, initiate}},
      {"no privilege", platform::PlatformWinNT, 6, true, false, true, {open, lookup, close, initiate}},
      {"Windows 98", platform::PlatformWin9x, 4, true, true, true, {exitWindows}},
      {"Windows 98 refusing", platform::PlatformWin9x, 4, true, true, false, {exitWindows}},
      {"Linux", platform::PlatformPosix, 6, true, true, false, {exitWindows}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ReportedVersion version(c.platformId, c.major, 0);
    ScopedOverride<platform::VersionQuery> family(version);
    RecordedRestart restart;
    restart.tokenOpens = c.tokenOpens;
    restart.privilegeFound = c.privilegeFound;
    restart.accepts = c.accepts;
    ScopedOverride<platform::SystemRestart> fake(restart);
    // The result is whether the shutdown call accepted, with no second attempt after a refusal;
    // the flags 6 reach ExitWindowsEx unchanged, with 0 as the reserved argument.
    EXPECT_EQ(FRExitWin(6), c.accepts);
    EXPECT_EQ(restart.calls, c.calls);
  }
}

}  // namespace
}  // namespace vorta::FileRoutines
