// Backup and restore without a server: the restore service's start parameters byte by byte, and the
// routines' reports, line counts, retry and failures over a scripted service run (output of a given
// length, a start the server refuses with a given code: what the real server cannot do on demand).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dbaccess/BackupRestoreRuns.h"
#include "support/ScriptedUserInterface.h"
#include "vorta/SpecDBFunc.h"
#include "vorta/Text.h"

namespace vorta::SpecDBFunc {
namespace {

using Report = std::pair<std::int32_t, std::u16string>;

// ---- Start parameters ----------------------------------------------------------------------------

std::string Code(int c) { return std::string(1, static_cast<char>(c)); }
// A one-byte code followed by the value as four little-endian bytes, e.g. Int(10, 4096) gives the
// bytes 10, 0x00, 0x10, 0x00, 0x00.
std::string Int(int c, std::uint32_t v) {
  std::string s = Code(c);
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}
// A one-byte code, a two-byte little-endian length, then the text's bytes, e.g. Str(5, "b.fbk")
// gives 5, 5, 0 followed by "b.fbk".
std::string Str(int c, const std::string& text) {
  std::string s = Code(c);
  s += static_cast<char>(text.size() & 0xFF);
  s += static_cast<char>((text.size() >> 8) & 0xFF);
  return s + text;
}

// Every expected parameter string in StartParametersInTheirOrder begins with this byte.
const std::string kHead = Code(2);
// The pair of character-set strings. It is present in every expected string except the case that
// clears FixFssCharacterSet.
const std::string kFss = Str(13, "WIN1250") + Str(14, "WIN1250");

// A freshly built service, with nothing set on it.
TEST(RestoreService, DefaultsAreCreateNewDbPage4096AndWin1250) {
  TIBRestoreService service;
  EXPECT_TRUE(service.Options.Contains(IBX::CreateNewDB));
  EXPECT_FALSE(service.Options.Contains(IBX::Replace));
  EXPECT_EQ(service.PageSize, 4096);
  EXPECT_EQ(service.PageBuffers, 0);
  EXPECT_EQ(service.FixFssCharacterSet, u"WIN1250");
  EXPECT_EQ(service.DatabaseName().Count(), 0);
  EXPECT_EQ(service.BackupFile().Count(), 0);
}

// The service takes a copy. The entry added to mine afterwards shows in neither of its lists, and
// Text ends each entry with CR LF.
TEST(RestoreService, SettingAListCopiesIt) {
  TIBRestoreService service;
  TStringList mine;
  mine.Add(u"a.fbk");
  service.SetBackupFile(mine);
  service.SetDatabaseName(mine);
  mine.Add(u"b.fbk");
  EXPECT_EQ(service.BackupFile().Text(), u"a.fbk\r\n");
  EXPECT_EQ(service.DatabaseName().Text(), u"a.fbk\r\n");
  EXPECT_EQ(mine.Count(), 2);
}

// Each case builds a fresh service and applies its own set-up. SetServiceStartOptions then fills
// StartParams in a fixed order: the options mask (sent even when 0), the verbose flag only when
// Verbose is set, then page buffers or page size when non-zero, the character sets when set, and
// last the backup files and then the database names.
TEST(RestoreService, StartParametersInTheirOrder) {
  struct Case {
    const char* name;
    void (*setUp)(TIBRestoreService&);
    std::string expected;
  };
  const Case cases[] = {
      {"the restore routines' settings",
       [](TIBRestoreService& s) {
         s.Options.Include(IBX::Replace);
         s.Verbose = true;
         s.BackupFile().Add(u"/z/zaloha.fbk");
         s.DatabaseName().Add(u"/d/data.fdb");
       },
       kHead + Int(108, 0x3000) + Code(107) + Int(10, 4096) + kFss + Str(5, "/z/zaloha.fbk") +
           Str(106, "/d/data.fdb")},
      {"skipped validity checks, not verbose",
       [](TIBRestoreService& s) {
         s.Options.Include(IBX::Replace);
         s.Options.Include(IBX::NoValidityCheck);
         s.BackupFile().Add(u"b.fbk");
         s.DatabaseName().Add(u"d.fdb");
       },
       kHead + Int(108, 0x3400) + Int(10, 4096) + kFss + Str(5, "b.fbk") + Str(106, "d.fdb")},
      {"every option, buffers, no page size, no character set",
       [](TIBRestoreService& s) {
         for (auto o : {IBX::DeactivateIndexes, IBX::NoShadow, IBX::NoValidityCheck, IBX::OneRelationAtATime,
                        IBX::Replace, IBX::UseAllSpace}) {
           s.Options.Include(o);
         }
         s.PageSize = 0;
         s.PageBuffers = 75;
         s.FixFssCharacterSet.clear();
       },
       kHead + Int(108, 0x7F00) + Int(9, 75)},
      {"an empty option set still sends its mask",
       [](TIBRestoreService& s) { s.Options = {}; }, kHead + Int(108, 0) + Int(10, 4096) + kFss},
      {"path=length entries, a blank entry skipped, an untrimmed entry sent whole",
       [](TIBRestoreService& s) {
         // "path=length" is split: the path goes as a string and the length as a separate integer,
         // e.g. Int(7, 2048) after "a.fbk".
         s.BackupFile().Add(u"a.fbk=2048");
         // A blank entry is left out, while " b.fbk " goes with its blanks kept.
         s.BackupFile().Add(u" \t ");
         s.BackupFile().Add(u" b.fbk ");
         // The database length " 100" is read with its blank and sent under code 11, and the empty
         // entry is left out.
         s.DatabaseName().Add(u"c.fdb= 100");
         s.DatabaseName().Add(u"");
         s.DatabaseName().Add(u"d.fdb");
       },
       kHead + Int(108, 0x2000) + Int(10, 4096) + kFss + Str(5, "a.fbk") + Int(7, 2048) + Str(5, " b.fbk ") +
           Str(106, "c.fdb") + Int(11, 100) + Str(106, "d.fdb")},
      {"Czech letters as UTF-8",
       [](TIBRestoreService& s) { s.DatabaseName().Add(u"/data/účetnictví.fdb"); },
       kHead + Int(108, 0x2000) + Int(10, 4096) + kFss + Str(106, "/data/\xC3\xBA\xC4\x8D" "etnictv\xC3\xAD.fdb")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TIBRestoreService service;
    c.setUp(service);
    service.SetServiceStartOptions();
    EXPECT_EQ(service.Action(), 2);
    EXPECT_EQ(service.StartParams(), c.expected);
  }
}

TEST(RestoreService, ALengthThatIsNotAnIntegerRaisesTheConversionError) {
  // Lengths that are not whole integers: letters, nothing at all, a value beyond the 32-bit range,
  // and digits followed by text.
  for (const char16_t* entry : {u"a.fbk=dva", u"a.fbk=", u"a.fbk=99999999999", u"a.fbk=12x"}) {
    SCOPED_TRACE(ToUtf8(entry));
    TIBRestoreService service;
    service.BackupFile().Add(entry);
    EXPECT_THROW(service.SetServiceStartOptions(), EConvertError);
  }
}

// ---- The routines over a scripted run -------------------------------------------------------------

class ScriptedRuns : public detail::ServiceRuns {
 public:
  int lines = 0;              // lines of output each run yields
  bool completes = true;      // the server's closing line comes at the end
  std::int32_t firstStartCode = 0;  // the first start raises a server error with this code
  int failReadAt = 0;         // reading this line raises a server error
  bool verdictFails = false;  // asking after the run raises the run's failure

  // Records attach, start and release in order, so tests can compare the whole sequence of a run.
  std::vector<std::string> events;
  // Lines handed out in the current run; each Start resets it, so failReadAt and lines count per
  // run.
  int served = 0;

  void Attach(IBX::TIBControlAndQueryService&, bool withLogin) override {
    events.push_back(withLogin ? "attach with login" : "attach");
  }
  void Start(IBX::TIBControlAndQueryService& service) override {
    ++starts;
    served = 0;
    // Only the backup service carries IgnoreChecksums, so the cast tells a backup start from a
    // restore start.
    if (auto* backup = dynamic_cast<IBX::TIBBackupService*>(&service)) {
      events.push_back(backup->Options.Contains(IBX::IgnoreChecksums) ? "start ignoring checksums" : "start");
    } else {
      events.push_back("start");
    }
    // Only the first start fails, which lets a retried run start normally.
    if (starts == 1 && firstStartCode != 0) throw IBX::EIBInterBaseError(u"odmítnutý parametr", firstStartCode);
  }
  // With lines at 0, the output ends at once.
  bool Eof(IBX::TIBControlAndQueryService&) override { return served >= lines; }
  std::u16string NextLine(IBX::TIBControlAndQueryService&) override {
    ++served;
    if (served == failReadAt) throw IBX::EIBInterBaseError(u"chyba čtení", 335544344);
    return u"gbak: řádek";
  }
  void Verdict(IBX::TIBControlAndQueryService&) override {
    if (verdictFails) throw IBX::EIBInterBaseError(u"verdikt serveru", 335544344);
  }
  // A run counts as complete only if every line was read, so a run stopped early is never
  // complete.
  bool Completed(IBX::TIBControlAndQueryService&) override { return completes && served >= lines; }
  void Released(IBX::TIBControlAndQueryService&) override { events.push_back("released"); }

  // Not reset by Start, so a test that starts again from the beginning must reset it, as
  // OtherStartErrorsAreNotRetried does.
  int starts = 0;
};

// The server is not this computer: the routines touch no local file.
constexpr char16_t kServer[] = u"vzdaleny-server:";

class Routines : public ::testing::Test {
 protected:
  ScriptedRuns runs;
  // Every routine in these tests reads the scripted runs and shows boxes through the scripted
  // interface.
  platform::ScopedOverride<detail::ServiceRuns> useRuns{runs};
  test::ScriptedUserInterface ui;
  platform::ScopedOverride<platform::UserInterface> useUi{ui};
  std::vector<Report> reports;
  bool answer = true;
  int cancelAtReport = 0;  // the answer to this report (1-based, counting percentages only) is false

  // A callback that only records what it is given.
  TShowProgress Old() {
    return [this](std::int32_t p, const std::u16string& t) { reports.emplace_back(p, t); };
  }
  // Records every report. A negative value is a message: it is answered true and not counted. The
  // n-th percentage is answered false once n reaches cancelAtReport, e.g. with 2 the first is
  // answered true and the second false.
  TShowProgressFunc New() {
    return [this](std::int32_t p, const std::u16string& t) {
      reports.emplace_back(p, t);
      if (p < 0) return true;
      ++percentages;
      return cancelAtReport == 0 || percentages < cancelAtReport;
    };
  }
  bool BackupNew(std::int32_t& count) {
    return CreateBackupDBNew(kServer, u"/d/data.fdb", u"/z/zaloha.fbk", u"SYSDBA", u"heslo", u"", TCP, New(), count);
  }
  bool RestoreNew(std::int32_t& count) {
    return RestoreDBFromBackupNew(kServer, u"/z/zaloha.fbk", u"/d/data.fdb", u"SYSDBA", u"heslo", u"", TCP, New(),
                                  false, count);
  }
  int percentages = 0;
};

// kServer already ends with a colon, so the server name and the ": " before the path give a double
// colon.
const Report kConnect{-1, u"Připojení k databázi vzdaleny-server:: /d/data.fdb"};

// With 200 lines expected, each line is 0.5%. Only changes of the rounded value are reported: 0
// never shows, and the lines rounding to 2 give one report. After the run, count is replaced by
// the 5 lines actually read.
TEST_F(Routines, BackupNewReportsTheConnectionThenPercentagesRoundedHalfToEven) {
  runs.lines = 5;
  std::int32_t count = 200;  // 0.5% a line: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2
  EXPECT_TRUE(BackupNew(count));
  const std::vector<Report> expected = {
      kConnect, {-1, u"IgnoreChecksums = true"}, {1, u"Export databáze"}, {2, u"Export databáze"}};
  EXPECT_EQ(reports, expected);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(runs.events, (std::vector<std::string>{"attach", "start ignoring checksums", "released"}));
}

// in is the count passed, out the count afterwards, and linesRead how far the run read before it
// stopped.
TEST_F(Routines, TheExpectedLineCountInAndOut) {
  struct Case {
    const char* name;
    bool restore;
    std::int32_t in;
    int lines;
    int cancelAt;
    bool result;
    std::int32_t out;
    int linesRead;
  };
  const Case cases[] = {
      {"backup, 0 counts as 2100, a complete run teaches its length", false, 0, 30, 0, true, 30, 30},
      {"restore, 0 counts as 2100, a complete run teaches its length", true, 0, 30, 0, true, 30, 30},
      {"backup cancelled at the first report keeps 2100", false, 0, 3000, 1, false, 2100, 10},
      {"restore cancelled at the first report keeps 2100", true, 0, 3000, 1, false, 2100, 11},
      {"a cancel keeps the caller's own count", false, 400, 3000, 2, false, 400, 5},
      {"output longer than expected goes past 100", true, 10, 25, 0, true, 25, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runs.lines = c.lines;
    // The fixture is shared by all cases, so the scripted state and the recorded reports are reset
    // for each one.
    runs.events.clear();
    reports.clear();
    percentages = 0;
    cancelAtReport = c.cancelAt;
    std::int32_t count = c.in;
    EXPECT_EQ(c.restore ? RestoreNew(count) : BackupNew(count), c.result);
    EXPECT_EQ(count, c.out);
    EXPECT_EQ(runs.served, c.linesRead) << "a cancel stops reading at once";
    // The service is released even after a cancel.
    EXPECT_EQ(runs.events.back(), "released");
    if (c.cancelAt != 0) {
      EXPECT_EQ(percentages, c.cancelAt) << "no report after the cancel";
    }
  }
}

TEST_F(Routines, WithoutACallbackTheNewRoutinesRunToTheEnd) {
  runs.lines = 50;
  std::int32_t count = 0;
  // A null callback cannot cancel, so all 50 lines are read. Start resets served, so the restore
  // also reads its own 50 lines.
  EXPECT_TRUE(CreateBackupDBNew(kServer, u"d", u"z", u"SYSDBA", u"h", u"", TCP, nullptr, count));
  EXPECT_EQ(runs.served, 50);
  count = 0;
  EXPECT_TRUE(RestoreDBFromBackupNew(kServer, u"z", u"d", u"SYSDBA", u"h", u"", TCP, nullptr, false, count));
  EXPECT_EQ(runs.served, 50);
}

TEST_F(Routines, ARefusedParameterRunsTheBackupAgainWithoutIgnoreChecksums) {
  // Only this start code makes the backup try again; the next test shows that another code is not
  // retried.
  runs.firstStartCode = 335544325;
  runs.lines = 2;
  std::int32_t count = 0;
  EXPECT_TRUE(BackupNew(count));
  // The retry starts from the connection again, now with IgnoreChecksums off, and the events show
  // a release between the two runs.
  const std::vector<Report> expected = {kConnect, {-1, u"IgnoreChecksums = true"}, kConnect,
                                        {-1, u"IgnoreChecksums = false"}};
  EXPECT_EQ(reports, expected);
  EXPECT_EQ(runs.events, (std::vector<std::string>{"attach", "start ignoring checksums", "released", "attach",
                                                   "start", "released"}));
  EXPECT_EQ(count, 2);
}

TEST_F(Routines, OtherStartErrorsAreNotRetried) {
  runs.firstStartCode = 335544344;
  std::int32_t count = 0;
  EXPECT_THROW(BackupNew(count), IBX::EIBInterBaseError);
  // The error leaves the routine unchanged after the service is released.
  EXPECT_EQ(runs.events, (std::vector<std::string>{"attach", "start ignoring checksums", "released"}));
  // the old backup shows the failure instead of raising it
  runs.events.clear();
  // Resetting starts makes the old routine's first start fail again.
  runs.starts = 0;
  CreateBackupDB(kServer, u"/d/data.fdb", u"/z/zaloha.fbk", u"SYSDBA", u"heslo", u"", TCP, Old(), 0);
  const auto errors = ui.Calls(test::ScriptedUserInterface::Operation::Error);
  // The failure is shown as one error, whose text is the routine's name, " :" and the server's
  // message.
  ASSERT_EQ(errors.size(), 1u) << ui.Transcript();
  EXPECT_EQ(errors[0].text, u"CreateBackupDB :odmítnutý parametr");
}

TEST_F(Routines, TheOldRestoreReportsEvery39thLine) {
  const std::u16string start = u"Obnova databáze \"vzdaleny-server:data.fdb\"";
  struct Case {
    int lines;
    std::vector<Report> expected;
  };
  const Case cases[] = {
      {78, {{0, start}, {1, u""}, {2, u""}, {0, start + u" - Hotovo"}}},
      {38, {{0, start}, {0, start + u" - Hotovo"}}},
      {0, {{0, start}, {0, start + u" - Hotovo"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    runs.lines = c.lines;
    reports.clear();
    RestoreDBFromBackup(kServer, u"/z/zaloha.fbk", u"/d/data.fdb", u"SYSDBA", u"heslo", u"", TCP, Old(), false);
    EXPECT_EQ(reports, c.expected);
    EXPECT_EQ(runs.served, c.lines);
  }
}

TEST_F(Routines, FailuresOfTheRestores) {
  // the old restore: a reading error is reported and swallowed, the server's verdict reported and raised
  runs.lines = 10;
  runs.failReadAt = 3;
  EXPECT_NO_THROW(
      RestoreDBFromBackup(kServer, u"/z/zaloha.fbk", u"/d/data.fdb", u"SYSDBA", u"h", u"", TCP, Old(), false));
  // The opening report and the reading error, so nothing is reported after the error.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1], (Report{-1, u"chyba čtení"}));

  reports.clear();
  runs.failReadAt = 0;
  runs.verdictFails = true;
  EXPECT_THROW(RestoreDBFromBackup(kServer, u"/z/zaloha.fbk", u"/d/data.fdb", u"SYSDBA", u"h", u"", TCP, Old(), false),
               IBX::EIBInterBaseError);
  EXPECT_EQ(reports.back(), (Report{-1, u"Obnova databáze \"data.fdb\" selhala!"}));

  // the New restore: a reading error makes the result false, the count stays
  reports.clear();
  runs.verdictFails = false;
  runs.failReadAt = 3;
  std::int32_t count = 0;
  EXPECT_FALSE(RestoreNew(count));
  // The count passed was 0, which counts as 2100, and a failed run leaves it there.
  EXPECT_EQ(count, 2100);
  EXPECT_EQ(reports.back(), (Report{-5, u"Chyba při importu (chyba čtení)"}));

  reports.clear();
  runs.failReadAt = 0;
  runs.verdictFails = true;
  // The count passed is now 2100, the value left by the run above.
  EXPECT_THROW(RestoreNew(count), IBX::EIBInterBaseError);
  EXPECT_EQ(reports.back(), (Report{-5, u"Import databáze \"/d/data.fdb\" selhal! (verdikt serveru)"}));
}

// Output that ends without the server's closing line did not finish, even without an error.
TEST_F(Routines, OutputThatEndsWithoutTheClosingLineIsAFailure) {
  runs.lines = 20;
  runs.completes = false;
  std::int32_t count = 0;
  // All 20 lines are read without an error, yet each routine raises because Completed says the run
  // did not finish.
  EXPECT_THROW(BackupNew(count), IBX::EIBError);
  EXPECT_THROW(RestoreNew(count), IBX::EIBError);
  EXPECT_EQ(reports.back().first, -5);
  EXPECT_THROW(RestoreDBFromBackup(kServer, u"z", u"/d/data.fdb", u"SYSDBA", u"h", u"", TCP, Old(), false),
               IBX::EIBError);
  EXPECT_EQ(reports.back(), (Report{-1, u"Obnova databáze \"data.fdb\" selhala!"}));
  // The old backup shows this failure as one error box instead of raising it.
  CreateBackupDB(kServer, u"d", u"z", u"SYSDBA", u"h", u"", TCP, Old(), 0);
  EXPECT_EQ(ui.Calls(test::ScriptedUserInterface::Operation::Error).size(), 1u);
}

TEST(NamesThisComputer, ServerNamesAsUsersWriteThem) {
  struct Case {
    const char16_t* server;
    TProtocol protocol;
    bool local;
  };
  const Case cases[] = {
      {u"", Local, true},          {u"cokoli", Local, true},        {u"localhost:", TCP, true},
      {u"LOCALHOST", TCP, true},   {u"localhost/3050:", TCP, true}, {u"127.0.0.1:", TCP, true},
      {u"[::1]:", TCP, true},      {u"server.example:", TCP, false}, {u"", TCP, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.server));
    EXPECT_EQ(detail::NamesThisComputer(c.server, c.protocol), c.local);
  }
  // This machine's own host name with a colon is recognised as this computer.
  EXPECT_TRUE(detail::NamesThisComputer(GetLocalHostName() + u":", TCP));
}

}  // namespace
}  // namespace vorta::SpecDBFunc
