// Sharing a folder, removing a share and mapping a UNC path back, on both Windows families, through a
// recording share service: the records the service gets, the order of the calls, the statuses that
// count as success, the boxes, the UNC path and its cut, and the library freed on every way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "network/ShareFakes.h"
#include "network/Units.h"
#include "support/ScriptedUserInterface.h"
#include "vorta/Exceptions.h"
#include "vorta/SitSdileni.h"
#include "vorta/Text.h"

namespace vorta::SitSdileni {
namespace {

using platform::PlatformWin9x;
using platform::PlatformWinNT;
using platform::ScopedOverride;
using platform::ShareEntry;
using Strings = std::vector<std::string>;
using Operation = test::ScriptedUserInterface::Operation;

// This closes the sharing error box's text; the leading \r starts it on a new line after the
// share's name.
const std::u16string kSharingTail =
    u"\rZkontrolujte zda máte správně nainstalovanou síť a spusťte instalaci znovu";

// Single-byte text in the ANSI code page, as a host passes it.
std::string Ansi(const std::u16string& text) { return ToAnsi(text); }

// Each test gets a fresh recording service, a scripted UI and an NT version answer. The overrides
// are declared after the fakes they install, so they are built after them and destroyed before
// them.
class SharingTest : public ::testing::Test {
 protected:
  // This only changes what the next version query reports; the routines read the family through
  // that query when they run.
  void UseFamily(std::uint32_t id) { version.platformId = id; }
  // The strings pass through the routine's short-string types, and the UNC path is collected in
  // unc, so every test reads the result from the same field.
  std::int32_t Share(const std::string& name, const std::string& folder, const std::string& remark,
                     TTypSdileni access) {
    return DejSdiletAdresar(TJmenoSdileni(name), TShortPath(folder), TShortPath(remark), access, unc);
  }
  std::vector<test::ScriptedUserInterface::Call> Boxes() const { return ui.Calls(Operation::MessageBox); }
  // Besides the text, each box checked here must carry the caption, the OK-only flag and no owner
  // window.
  void ExpectOneBox(const std::u16string& text) {
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u) << ui.Transcript();
    EXPECT_EQ(boxes[0].text, text);
    EXPECT_EQ(boxes[0].caption, u"Chyba !");
    EXPECT_EQ(boxes[0].flags, platform::mb::Ok);
    EXPECT_EQ(boxes[0].owner, 0u);
  }

  test::ScriptedUserInterface ui;
  test::RecordingShareService shares;
  test::ReportedFamily version{PlatformWinNT};
  ScopedOverride<platform::UserInterface> useUi{ui};
  ScopedOverride<platform::ShareService> useShares{shares};
  ScopedOverride<platform::VersionQuery> useVersion{version};
  // unc starts with leftover text, so a test can see that the routine overwrites it on success and
  // empties it on failure.
  TShortPath unc{"zbytek z minula"};
};

// ---- DejSdiletAdresar ----

TEST_F(SharingTest, NtRecordForBothAccessKinds) {
  // Read-only maps to permissions 0 and read-write to 0xFF; every other field of the record is the
  // same for both.
  struct Case {
    TTypSdileni access;
    std::uint32_t permissions;
  };
  for (const Case& c : {Case{TTypSdileni::TTSPouzeCteni, 0}, Case{TTypSdileni::TTSZapisCteni, 0xFF}}) {
    SCOPED_TRACE(static_cast<int>(c.access));
    shares.added502.clear();
    shares.log.clear();
    // The folder's trailing delimiter is dropped, and both the name and the folder are
    // upper-cased.
    EXPECT_EQ(Share("data", "C:\\Data\\", "Data programu Kalos", c.access), 0);
    ASSERT_EQ(shares.added502.size(), 1u);
    const platform::ShareRecord502& r = shares.added502[0];
    EXPECT_EQ(r.netName, u"DATA");
    EXPECT_EQ(r.type, 0u);
    EXPECT_EQ(r.remark, u"Data programu Kalos");
    EXPECT_EQ(r.permissions, c.permissions);
    EXPECT_EQ(r.maxUses, 0xFFFFFFFFu);
    EXPECT_EQ(r.currentUses, 0u);
    EXPECT_EQ(r.path, u"C:\\DATA");
    // Both entries are checked before the computer name is asked, the old share is deleted before
    // the new one is added, and the library is freed last.
    EXPECT_EQ(shares.log, (Strings{"load nt", "has NetShareAdd", "has NetShareDel", "computer name", "delete DATA",
                                   "add DATA", "free"}));
    // The UNC path is two delimiters, the computer name, the share name and a closing delimiter.
    EXPECT_EQ(unc.View(), "\\\\PC1\\DATA\\");
  }
  EXPECT_TRUE(Boxes().empty()) << ui.Transcript();
}

TEST_F(SharingTest, Win9xRecordForBothAccessKinds) {
  UseFamily(PlatformWin9x);
  struct Case {
    TTypSdileni access;
    std::uint16_t flags;
  };
  // On 9x the access kind goes into the record's flags word, and only the flags differ between the
  // two kinds.
  for (const Case& c : {Case{TTypSdileni::TTSPouzeCteni, 0x0101}, Case{TTypSdileni::TTSZapisCteni, 0x0102}}) {
    SCOPED_TRACE(static_cast<int>(c.access));
    shares.added50.clear();
    shares.log.clear();
    EXPECT_EQ(Share("data", "C:\\Data", "Data programu", c.access), 0);
    ASSERT_EQ(shares.added50.size(), 1u);
    const platform::ShareRecord50& r = shares.added50[0];
    EXPECT_EQ(r.netName, "DATA");
    EXPECT_EQ(r.type, 0u);
    EXPECT_EQ(r.flags, c.flags);
    EXPECT_EQ(r.remark, "Data programu");
    // Unlike NT, the 9x path keeps a trailing delimiter and gains one when it has none.
    EXPECT_EQ(r.path, "C:\\DATA\\");
    EXPECT_EQ(shares.log, (Strings{"load 9x", "has NetShareAdd", "has NetShareDel", "computer name", "delete DATA",
                                   "add DATA", "free"}));
    EXPECT_EQ(unc.View(), "\\\\PC1\\DATA\\");
  }
  EXPECT_TRUE(Boxes().empty()) << ui.Transcript();
}

// NT shares the folder without a trailing delimiter, 9x with one; both upper-case it.
TEST_F(SharingTest, FolderDelimiterByFamily) {
  struct Case {
    std::uint32_t family;
    std::string folder, shared;
  };
  // NT removes only one trailing delimiter, so a doubled one leaves one behind. An empty folder
  // stays empty on NT but becomes a lone delimiter on 9x.
  const Case cases[] = {
      {PlatformWinNT, "C:\\Data\\", "C:\\DATA"},  {PlatformWinNT, "C:\\Data", "C:\\DATA"},
      {PlatformWinNT, "d:\\a\\b\\\\", "D:\\A\\B\\"},  // one delimiter only is removed
      {PlatformWin9x, "C:\\Data\\", "C:\\DATA\\"}, {PlatformWin9x, "C:\\Data", "C:\\DATA\\"},
      {PlatformWinNT, "", ""},                     {PlatformWin9x, "", "\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + (c.family == PlatformWinNT ? " nt" : " 9x"));
    UseFamily(c.family);
    shares.added502.clear();
    shares.added50.clear();
    EXPECT_EQ(Share("data", c.folder, "", TTypSdileni::TTSZapisCteni), 0);
    if (c.family == PlatformWinNT) {
      ASSERT_EQ(shares.added502.size(), 1u);
      EXPECT_EQ(ToUtf8(shares.added502[0].path), c.shared);
    } else {
      ASSERT_EQ(shares.added50.size(), 1u);
      EXPECT_EQ(shares.added50[0].path, c.shared);
    }
  }
}

// Names are cut to 12 characters and upper-cased by the locale (Czech letters too); the delete, the add
// and the UNC path all use that name.
TEST_F(SharingTest, NamesAreCutAndUpperCased) {
  struct Case {
    std::u16string given, shared;
  };
  // The cut counts characters, not bytes: the 13-character name loses only its last letter, and
  // the 18-character one keeps its first 12.
  const Case cases[] = {
      {u"dlouhejmenosdileni", u"DLOUHEJMENOS"},
      {u"účetnictví", u"ÚČETNICTVÍ"},
      {u"Žluťoučký kůň", u"ŽLUŤOUČKÝ KŮ"},
      {u"", u""},
  };
  for (std::uint32_t family : {PlatformWinNT, PlatformWin9x}) {
    UseFamily(family);
    for (const Case& c : cases) {
      SCOPED_TRACE(ToUtf8(c.given) + (family == PlatformWinNT ? " nt" : " 9x"));
      shares.added502.clear();
      shares.added50.clear();
      shares.log.clear();
      // The name reaches the routine in the ANSI code page, so the Czech letters are upper-cased
      // as single bytes of that page.
      EXPECT_EQ(Share(Ansi(c.given), "C:\\Data", "", TTypSdileni::TTSPouzeCteni), 0);
      if (family == PlatformWinNT) {
        ASSERT_EQ(shares.added502.size(), 1u);
        EXPECT_EQ(shares.added502[0].netName, c.shared);
      } else {
        ASSERT_EQ(shares.added50.size(), 1u);
        EXPECT_EQ(shares.added50[0].netName, Ansi(c.shared));
      }
      // Index 4 comes after the load, the two entry checks and the computer name; the delete uses
      // the same cut name as the add.
      EXPECT_EQ(shares.log.at(4), "delete " + ToUtf8(c.shared));
      EXPECT_EQ(FromAnsi(unc.View()), u"\\\\PC1\\" + c.shared + u"\\");
    }
  }
}

// A share of that name already there: deleted first, then created; 2118 from the creation is success.
TEST_F(SharingTest, ExistingShareIsReplacedAndDuplicateCountsAsSuccess) {
  // Delete status 0 stands for an old share that was removed. A 2118 from the add is still
  // answered as 0, with a full UNC path and no box.
  for (std::uint32_t family : {PlatformWinNT, PlatformWin9x}) {
    SCOPED_TRACE(family);
    UseFamily(family);
    shares.log.clear();
    shares.deleteStatus = 0;
    shares.addStatus = 2118;
    EXPECT_EQ(Share("DATA", "C:\\Nova", "nova", TTypSdileni::TTSZapisCteni), 0);
    EXPECT_EQ(shares.log.at(4), "delete DATA");
    EXPECT_EQ(shares.log.at(5), "add DATA");
    EXPECT_EQ(unc.View(), "\\\\PC1\\DATA\\");
  }
  EXPECT_TRUE(Boxes().empty()) << ui.Transcript();
}

// A refused creation: the sharing error box with the system's text for the status, the status as the
// answer and an empty UNC path. NT names the upper-cased share, 9x the name as the caller gave it.
TEST_F(SharingTest, RefusedShareShowsTheErrorAndAnswersTheStatus) {
  // Each case sets the status the fake's add answers; the routine returns that status unchanged
  // and shows one box for it.
  struct Case {
    std::uint32_t family, status;
    std::u16string named;
  };
  for (const Case& c : {Case{PlatformWinNT, 5, u"Data"}, Case{PlatformWin9x, 2116, u"data"},
                        Case{PlatformWinNT, 2102, u"Data"}}) {
    SCOPED_TRACE(c.status);
    UseFamily(c.family);
    // This box list belongs to the iteration and is installed over the fixture's, so each case
    // sees only its own box.
    test::ScriptedUserInterface boxes;
    ScopedOverride<platform::UserInterface> useBoxes(boxes);
    shares.addStatus = c.status;
    shares.log.clear();
    const std::string given = c.family == PlatformWinNT ? "Data" : "data";
    EXPECT_EQ(Share(given, "C:\\Data", "", TTypSdileni::TTSZapisCteni), static_cast<std::int32_t>(c.status));
    EXPECT_TRUE(unc.Empty());
    const auto shown = boxes.Calls(Operation::MessageBox);
    ASSERT_EQ(shown.size(), 1u);
    const std::u16string name = c.family == PlatformWinNT ? u"DATA" : std::u16string(u"data");
    // The box joins a fixed prefix, the status in decimal, the system's message for it, the
    // sharing phrase, the share name and the tail.
    EXPECT_EQ(shown[0].text, u"Došlo k chybě :" + IntToStr(c.status) + u" " +
                                 platform::Use<platform::SystemErrors>().Text(c.status) +
                                 u"\rpři nastavování sdílení složky: " + name + kSharingTail);
    EXPECT_EQ(shown[0].caption, u"Chyba !");
    // The library is freed on this failure too.
    EXPECT_EQ(shares.log.back(), "free");
  }
}

TEST_F(SharingTest, UncPathIsCutToTheCallersCapacity) {
  // A capacity of 8 keeps the first 8 of the 11 characters of \\PC1\DATA\, which gives \\PC1\DA.
  TShortString<8> small;
  EXPECT_EQ(DejSdiletAdresar("data", "C:\\Data", "", TTypSdileni::TTSZapisCteni, small), 0);
  EXPECT_EQ(small.View(), "\\\\PC1\\DA");

  TShortString<40> declared("x");
  // The reference declares a capacity of 5 although the buffer holds 40, and the cut follows the
  // declared 5.
  EXPECT_EQ(DejSdiletAdresar("data", "C:\\Data", "", TTypSdileni::TTSZapisCteni, TShortStringRef(declared, 5)), 0);
  EXPECT_EQ(declared.View(), "\\\\PC1");

  // The computer's name goes into the path with 101 characters at most.
  shares.computerName = std::u16string(120, u'N');
  // The 120-character name is cut to 101 characters before the share name is appended.
  EXPECT_EQ(Share("data", "C:\\Data", "", TTypSdileni::TTSZapisCteni), 0);
  EXPECT_EQ(unc.View(), "\\\\" + std::string(101, 'N') + "\\DATA\\");
}

// When the library cannot be loaded, the routine answers 1 and shows one box naming the NT
// library. No free is logged because no library object exists.
TEST_F(SharingTest, MissingLibraryShowsItsBoxAndAnswersOne) {
  shares.libraryMissing = true;
  EXPECT_EQ(Share("data", "C:\\Data", "", TTypSdileni::TTSZapisCteni), 1);
  EXPECT_TRUE(unc.Empty());
  ExpectOneBox(
      u"Soubor NETAPI32.DLL nenalezen. Asi nemáte nainstalováno\rsdílení souborů po síti. Nainstalujte ho a "
      u"spusťte instalaci znovu.");
  EXPECT_EQ(shares.log, Strings{"load nt"});
}

// The box names the library of the family that was asked for.
TEST_F(SharingTest, MissingLibraryOn9xNamesSvrapi) {
  UseFamily(PlatformWin9x);
  shares.libraryMissing = true;
  EXPECT_EQ(Share("data", "C:\\Data", "", TTypSdileni::TTSZapisCteni), 1);
  ExpectOneBox(
      u"Soubor SVRAPI.DLL nenalezen. Asi nemáte nainstalováno\rsdílení souborů po síti. Nainstalujte ho a "
      u"spusťte instalaci znovu.");
}

// A library without NetShareAdd or NetShareDel: 0, an empty UNC path, no box, the library freed.
TEST_F(SharingTest, MissingEntryAnswersZeroSilently) {
  // A missing entry answers 0, unlike a missing library or computer name, yet nothing is added,
  // the UNC path is left empty and no box appears.
  for (std::uint32_t family : {PlatformWinNT, PlatformWin9x}) {
    for (ShareEntry missing : {ShareEntry::NetShareAdd, ShareEntry::NetShareDel}) {
      SCOPED_TRACE(std::to_string(family) + " " + std::to_string(static_cast<int>(missing)));
      UseFamily(family);
      shares.missingEntries = {missing};
      shares.log.clear();
      shares.added50.clear();
      shares.added502.clear();
      EXPECT_EQ(Share("data", "C:\\Data", "", TTypSdileni::TTSZapisCteni), 0);
      EXPECT_TRUE(unc.Empty());
      EXPECT_TRUE(shares.added50.empty() && shares.added502.empty());
      EXPECT_EQ(shares.log.back(), "free");
    }
  }
  EXPECT_TRUE(Boxes().empty()) << ui.Transcript();
}

// Both entries are present, so the failure comes after loading: the routine answers 1, shows its
// box, never adds and still frees the library.
TEST_F(SharingTest, UnknownComputerNameShowsItsBoxAndAnswersOne) {
  for (std::uint32_t family : {PlatformWinNT, PlatformWin9x}) {
    SCOPED_TRACE(family);
    UseFamily(family);
    test::ScriptedUserInterface boxes;
    ScopedOverride<platform::UserInterface> useBoxes(boxes);
    shares.computerNameFails = true;
    shares.log.clear();
    EXPECT_EQ(Share("data", "C:\\Data", "", TTypSdileni::TTSZapisCteni), 1);
    EXPECT_TRUE(unc.Empty());
    const auto shown = boxes.Calls(Operation::MessageBox);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, u"Nelze zjistit síťové jméno počítače!\rAsi nemáte nainstalováno sdílení souborů po síti.");
    EXPECT_EQ(shares.log.back(), "free");
    EXPECT_EQ(std::count(shares.log.begin(), shares.log.end(), std::string("add DATA")), 0);
  }
}

// A failed version query does not stop the routine: it takes the family of the last query that
// worked, and after the unit's start the 9x family.
TEST_F(SharingTest, FailedVersionQueryKeepsTheLastFamily) {
  // This first call, made under NT, records the family that the next call falls back on when the
  // query fails.
  EXPECT_EQ(Share("data", "C:\\Data", "", TTypSdileni::TTSZapisCteni), 0);
  version.fails = true;
  shares.log.clear();
  EXPECT_EQ(Share("data", "C:\\Data", "", TTypSdileni::TTSZapisCteni), 0);
  EXPECT_EQ(shares.log.at(0), "load nt");

  frame::UnitLifetime& unit = Lifetime();
  unit.Stop();
  // Stop and Start reset the remembered family, so a failing query now leads to 9x.
  unit.Start();  // the start forgets the family
  shares.log.clear();
  EXPECT_EQ(Share("data", "C:\\Data", "", TTypSdileni::TTSZapisCteni), 0);
  EXPECT_EQ(shares.log.at(0), "load 9x");
}

// ---- ZrusSdileni ----

TEST_F(SharingTest, RemovingDeletesTheUpperCasedName) {
  // The delete status is kept in Sharing().lastStatus, and 2310 raises nothing.
  shares.deleteStatus = 2310;  // no such share: no error
  // The name is cut to 12 characters and upper-cased as for a new share, so "účetnictví-kalos"
  // becomes "ÚČETNICTVÍ-K". Only NetShareDel is checked, and no computer name is asked.
  ZrusSdileni(TJmenoSdileni(Ansi(u"účetnictví-kalos")));
  EXPECT_EQ(shares.log, (Strings{"load nt", "has NetShareDel", "delete " + ToUtf8(u"ÚČETNICTVÍ-K"), "free"}));
  EXPECT_EQ(Sharing().lastStatus, 2310u);

  UseFamily(PlatformWin9x);
  shares.log.clear();
  ZrusSdileni("data");
  EXPECT_EQ(shares.log, (Strings{"load 9x", "has NetShareDel", "delete DATA", "free"}));
}

// A library that cannot be loaded is no error for removal: there is no exception and nothing
// happens after the load.
TEST_F(SharingTest, RemovingWithoutTheLibraryOrEntry) {
  shares.libraryMissing = true;
  EXPECT_NO_THROW(ZrusSdileni("data"));
  EXPECT_EQ(shares.log, Strings{"load nt"});

  // NT: a library without NetShareDel raises the system's error for the failed lookup, and is freed.
  shares.libraryMissing = false;
  shares.missingEntries = {ShareEntry::NetShareDel};
  shares.log.clear();
  try {
    ZrusSdileni("data");
    ADD_FAILURE() << "no exception";
  } catch (const EOSError& e) {
    // 127 is the code the fake sets when an entry is missing, so the exception carries the
    // system's last error.
    EXPECT_EQ(e.ErrorCode(), 127u);
  }
  EXPECT_EQ(shares.log, (Strings{"load nt", "has NetShareDel", "free"}));

  // 9x: nothing more happens.
  UseFamily(PlatformWin9x);
  shares.log.clear();
  // On 9x the same missing entry only frees the library.
  EXPECT_NO_THROW(ZrusSdileni("data"));
  EXPECT_EQ(shares.log, (Strings{"load 9x", "has NetShareDel", "free"}));
  EXPECT_TRUE(Boxes().empty()) << ui.Transcript();
}

// Unlike DejSdiletAdresar, removal does not fall back on a remembered family. A failed query
// raises with the query's own error, and the service is never touched.
TEST_F(SharingTest, RemovingRaisesWhenTheVersionCannotBeRead) {
  version.fails = true;
  version.failure = 1150;
  try {
    ZrusSdileni("data");
    ADD_FAILURE() << "no exception";
  } catch (const EOSError& e) {
    EXPECT_EQ(e.ErrorCode(), 1150u);
  }
  EXPECT_TRUE(shares.log.empty());
}

// ---- LokalniCesta ----

TEST_F(SharingTest, LocalPathOn9xSplitsServerShareAndRest) {
  UseFamily(PlatformWin9x);
  // Folders are keyed by the upper-cased share name the service receives. DOC's folder ends in a
  // delimiter to show that the rest of the path is appended as it is.
  shares.folders = {{"DATA", "C:\\DATA"}, {"DOC", "C:\\DOC\\"}, {"C", "C:\\C"}};
  struct Case {
    std::u16string path, local;
    std::string server, share;  // what the service was asked; empty: nothing asked
  };
  // A path of four or more characters that starts with two delimiters is split. The server runs up
  // to the next delimiter, but the last character always goes to the share, and both parts are
  // upper-cased. The server is passed on without being compared to the computer name, and a found
  // folder replaces server and share. Anything shorter, or not starting that way, comes back
  // without any service call.
  const Case cases[] = {
      {u"\\\\PC1\\DATA\\sub\\a.txt", u"C:\\DATA\\sub\\a.txt", "\\\\PC1", "DATA"},
      {u"\\\\PC1\\DATA", u"C:\\DATA", "\\\\PC1", "DATA"},
      {u"\\\\PC1\\DATA\\", u"C:\\DATA\\", "\\\\PC1", "DATA"},
      {u"\\\\pc1\\data\\x", u"C:\\DATA\\x", "\\\\PC1", "DATA"},
      {u"\\\\PC1\\DOC\\a.txt", u"C:\\DOC\\\\a.txt", "\\\\PC1", "DOC"},  // the doubled delimiter
      {u"\\\\JINY\\DATA\\a", u"C:\\DATA\\a", "\\\\JINY", "DATA"},        // the server is not compared
      {u"\\\\PC1\\NENI\\a", u"\\\\PC1\\NENI\\a", "\\\\PC1", "NENI"},     // no such share
      {u"\\\\PC", u"C:\\C", "\\\\P", "C"},                               // four characters
      {u"\\\\PC1\\", u"\\\\PC1\\", "\\\\PC1", "\\"},                     // the last character joins the share
      {u"\\\\PC1\\" + std::u16string(u"účty") + u"\\a", u"\\\\PC1\\účty\\a", "\\\\PC1", Ansi(u"ÚČTY")},
      {u"C:\\x", u"C:\\x", "", ""},
      {u"", u"", "", ""},
      {u"\\", u"\\", "", ""},
      {u"\\\\", u"\\\\", "", ""},
      {u"\\\\P", u"\\\\P", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.path));
    shares.log.clear();
    EXPECT_EQ(LokalniCesta(c.path), c.local);
    if (c.server.empty()) {
      EXPECT_TRUE(shares.log.empty());
    } else {
      ASSERT_GE(shares.log.size(), 4u);
      // Index 3 comes after the load, the entry check and the computer name, which is asked even
      // though the server is not compared with it.
      EXPECT_EQ(shares.log[3], "info size " + c.server + " " + c.share);
      EXPECT_EQ(shares.log.back(), "free");
    }
  }
}

// On NT the input comes back as it is, and the service is not even loaded.
TEST_F(SharingTest, LocalPathOnNtIsTheInput) {
  shares.folders = {{"DATA", "C:\\DATA"}};
  for (const std::u16string path : {u"\\\\PC1\\DATA\\a", u"\\\\PC1\\DATA", u"C:\\x", u""}) {
    EXPECT_EQ(LokalniCesta(path), path);
  }
  EXPECT_TRUE(shares.log.empty());
}

// Each failure in turn (library, entry, computer name) yields the input unchanged.
TEST_F(SharingTest, LocalPathFailuresAnswerTheInput) {
  UseFamily(PlatformWin9x);
  shares.folders = {{"DATA", "C:\\DATA"}};
  const std::u16string path = u"\\\\PC1\\DATA\\a.txt";

  shares.libraryMissing = true;
  EXPECT_EQ(LokalniCesta(path), path);
  shares.libraryMissing = false;

  shares.missingEntries = {ShareEntry::NetShareGetInfo};
  EXPECT_EQ(LokalniCesta(path), path);
  shares.missingEntries.clear();

  shares.computerNameFails = true;
  EXPECT_EQ(LokalniCesta(path), path);
  shares.computerNameFails = false;

  // The fake answers the size call with 42 plus the 7 characters of C:\DATA plus 1, which is the
  // 50 the routine then passes as the buffer for the path call.
  shares.pathStatus = 124;  // the second call fails: the record is not read
  shares.log.clear();
  EXPECT_EQ(LokalniCesta(path), path);
  EXPECT_EQ(shares.log, (Strings{"load 9x", "has NetShareGetInfo", "computer name", "info size \\\\PC1 DATA",
                                 "info path \\\\PC1 DATA 50", "free"}));

  // Only a UNC path needs the family, so only a UNC path raises when the version cannot be read.
  version.fails = true;
  EXPECT_THROW(LokalniCesta(path), EOSError);
  EXPECT_EQ(LokalniCesta(u"C:\\a"), u"C:\\a");  // not a UNC path: no version query
}

}  // namespace
}  // namespace vorta::SitSdileni
