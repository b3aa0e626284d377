// SpecDBFunc's configuration: connection configuration files of every shape against the TConnectInfo
// they give, the application's folders, the protocol, the host name, and the failures: a missing or
// locked file, a failed second read, a host name that cannot be found.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "dbaccess/MachineName.h"
#include "platform/CurrentProcess.h"
#include "platform/HostName.h"
#include "support/ForwardingFileSystem.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "vorta/Exceptions.h"
#include "vorta/SpecDBFunc.h"
#include "vorta/Text.h"

namespace vorta::SpecDBFunc {
namespace {

using GlobDefs::iaKALOS;
using platform::ScopedOverride;
using test::ScriptedUserInterface;

// Compared word for word with the message raised when the file is locked.
const std::u16string kRepairRunning =
    u"Nelze korektně provozovat tuto aplikaci, protože právě probíhá její oprava!\r\n"
    u"Prosím ukončete aplikaci a vyčkejte dokud nebude oprava systému dokončena.";
// Compared word for word with the message raised for a server name with no colon.
const std::u16string kUnexpectedServerName =
    u"Neočekávané jméno serveru, není ani pro TCP/IP ani pro lokální komunikaci";

// Encodes a file's text in one of the four forms the reader accepts; the UTF-16 helpers put their
// byte-order mark first.
std::string Ansi(std::u16string_view text) { return ToAnsi(text); }
std::string Utf8Bom(std::u16string_view text) { return "\xEF\xBB\xBF" + ToUtf8(text); }
std::string Utf16LEBom(std::u16string_view text) { return "\xFF\xFE" + ToUtf16Bytes(text, false); }
std::string Utf16BEBom(std::u16string_view text) { return "\xFE\xFF" + ToUtf16Bytes(text, true); }

// Each case's file lies in a private folder; the folder is given with its trailing delimiter.
class Configuration : public ::testing::Test {
 protected:
  // The real host name is needed for the "this computer" cases. The suffix makes a name that
  // cannot be this machine's.
  void SetUp() override {
    host_ = test::MachineHostName();
    ASSERT_FALSE(host_.empty()) << "the machine reports no host name";
    other_ = host_ + u"-jiny";  // certainly another computer
  }
  // ui_ has no scripted answers, so this verifies that no answer was left unused.
  void TearDown() override { ui_.VerifyScriptUsed(); }

  // Appending an empty component makes the path end with its delimiter.
  std::u16string Folder() const { return (dir_.Path() / "").u16string(); }
  // Kalos.ini is the file read for iaKALOS, as EachApplicationReadsItsOwnFile shows; each write
  // replaces the previous contents.
  std::u16string WriteConfig(const std::string& bytes, const std::u16string& name = u"Kalos.ini") const {
    return dir_.Write(name, bytes);
  }

  test::TempDir dir_;
  // Every box is recorded; none may block the test.
  ScriptedUserInterface ui_;
  ScopedOverride<platform::UserInterface> useUi_{ui_};
  std::u16string host_, other_;
};

// The TConnectInfo that is expected from one file, or the message raised instead.
struct Expected {
  std::u16string serverName;
  std::u16string aliasName;
  TProtocol protocol = Local;
  bool onServerMachine = false;
  std::u16string sCommPath;
  std::optional<std::u16string> cCommPath;  // nullopt: the folder of the file
  std::u16string mainSystem = u"W";
  std::optional<std::u16string> error;  // getConnectInfo raises this instead
};

// Builds an expectation with no error; any field not given keeps the default of an empty file.
Expected Connect(std::u16string serverName = u"", std::u16string aliasName = u"", TProtocol protocol = Local,
                 bool onServerMachine = false, std::u16string sCommPath = u"",
                 std::optional<std::u16string> cCommPath = std::nullopt, std::u16string mainSystem = u"W") {
  return {std::move(serverName), std::move(aliasName), protocol,        onServerMachine,
          std::move(sCommPath),  std::move(cCommPath), std::move(mainSystem), std::nullopt};
}

// An expectation that getConnectInfo raises message; the other fields are not checked.
Expected Raises(std::u16string message) {
  Expected e = Connect();
  e.error = std::move(message);
  return e;
}

struct Case {
  std::string label;
  std::string file;
  Expected expected;
};

TEST_F(Configuration, FilesGiveTheirConnectInfo) {
  // Filler lines push the keys past 10 MB, so the keys are found only if the whole file is read.
  std::string big;
  const std::string filler = "Poznamka=" + std::string(90, 'x') + "\r\n";
  while (big.size() < 10 * 1024 * 1024) big += filler;
  big += "ServerName=" + ToUtf8(other_) + ":\r\nAlias=/data/velky\r\n";

  // 64 rounds of every byte value, 16384 bytes in all.
  std::string binary;
  for (int round = 0; round < 64; ++round) {
    for (int byte = 0; byte < 256; ++byte) binary += static_cast<char>(byte);
  }

  const std::u16string other = other_ + u":";
  // Notes on the expectations: a ServerName with a colon means TCP, and ServerName and Alias keep
  // their blanks. MainSystem is trimmed and then only its first character is kept ("Kalos" gives
  // "K", "  abc  " gives "a"). The first occurrence of a key wins even when a later one is empty.
  // A value runs from the first "=", and a name that is this computer's becomes an empty name,
  // Local and OnServerMachine.
  const std::vector<Case> cases = {
      {"empty file", "", Connect()},
      {"ANSI, every key, Czech letters",
       Ansi(u"[Databáze]\r\nServerName=" + other + u"\r\nAlias=D:\\Data\\Účetnictví\r\n"
            u"CCommPath=\\\\server\\Komunikace\\\r\nSCommPath=C:\\Přenos\r\nMainSystem=Kalos\r\n"),
       Connect(other, u"D:\\Data\\Účetnictví", TCP, false, u"C:\\Přenos", u"\\\\server\\Komunikace\\", u"K")},
      {"UTF-8 with byte-order mark",
       Utf8Bom(u"ServerName=" + other + u"\r\nAlias=D:\\Data\\Účetnictví\r\nMainSystem=Olm\r\n"),
       Connect(other, u"D:\\Data\\Účetnictví", TCP, false, u"", std::nullopt, u"O")},
      {"UTF-16 LE with byte-order mark", Utf16LEBom(u"Alias=D:\\Účty\r\nSCommPath=ž\r\n"),
       Connect(u"", u"D:\\Účty", Local, false, u"ž")},
      {"UTF-16 BE with byte-order mark", Utf16BEBom(u"Alias=D:\\Účty\n"), Connect(u"", u"D:\\Účty")},
      {"sections mean nothing, LF line ends, no last line break",
       "[Paths]\nCCommPath=/komunikace\n[Server]\nAlias=/data\n[Other]\nServerName=" + ToUtf8(other),
       Connect(other, u"/data", TCP, false, u"", u"/komunikace")},
      {"duplicate keys: the first wins",
       "Alias=prvni\r\nServerName=" + ToUtf8(other) + "\r\nAlias=druhy\r\nServerName=\r\nMainSystem=Z\r\n"
       "MainSystem=O\r\n",
       Connect(other, u"prvni", TCP, false, u"", std::nullopt, u"Z")},
      {"keys in other letter case",
       "SERVERNAME=" + ToUtf8(other) + "\r\nalias=/data\r\nccommpath=/c\r\nScommPath=/s\r\nMAINSYSTEM=z\r\n",
       Connect(other, u"/data", TCP, false, u"/s", u"/c", u"z")},
      {"values holding \"=\"", "Alias=a=b=c\r\nCCommPath=x=y\r\nMainSystem==\r\n",
       Connect(u"", u"a=b=c", Local, false, u"", u"x=y", u"=")},
      {"blanks: ServerName and Alias keep them, the others are trimmed",
       "ServerName= " + ToUtf8(other) + " \r\nAlias=  D:\\Data  \r\nCCommPath=  C:\\c  \r\nSCommPath=\t s \t\r\n"
       "MainSystem=  abc  \r\n",
       Connect(u" " + other + u" ", u"  D:\\Data  ", TCP, false, u"s", u"C:\\c", u"a")},
      {"a name with blanks around it is another name", "ServerName = " + ToUtf8(other) + "\r\n Alias=/data\r\n",
       Connect()},
      {"empty and blank values take the defaults", "ServerName=\r\nAlias=\r\nCCommPath=   \r\nMainSystem=  \r\n",
       Connect()},
      {"the main system as one character of the ANSI code page", Utf8Bom(u"MainSystem=šx\r\n"),
       Connect(u"", u"", Local, false, u"", std::nullopt, u"š")},
      {"a main system the ANSI code page cannot hold", Utf8Bom(u"MainSystem=Ωx\r\n"),
       Connect(u"", u"", Local, false, u"", std::nullopt, u"?")},
      {"10 MB file", big, Connect(other, u"/data/velky", TCP)},
      {"binary file", binary, Connect()},
      {"binary after the keys", "Alias=/data\r\nMainSystem=B\r\n" + binary,
       Connect(u"", u"/data", Local, false, u"", std::nullopt, u"B")},
      {"host: another computer", "ServerName=" + ToUtf8(other) + "\r\n", Connect(other, u"", TCP)},
      {"host: without a colon", "ServerName=" + ToUtf8(other_) + "\r\n", Raises(kUnexpectedServerName)},
      {"host: a colon alone", "ServerName=:\r\n", Connect(u":", u"", TCP)},
      {"LOCALHOST:", "ServerName=LOCALHOST:\r\n", Connect()},
      {"localhost:", "ServerName=localhost:\r\nAlias=/data\r\n", Connect(u"", u"/data")},
      {"LocalHost:", "ServerName=LocalHost:\r\n", Connect()},
      {"localhost", "ServerName=localhost\r\n", Raises(kUnexpectedServerName)},
      {"127.0.0.1:", "ServerName=127.0.0.1:\r\n", Connect()},
      {"127.0.0.1", "ServerName=127.0.0.1\r\n", Raises(kUnexpectedServerName)},
      {"this computer", "ServerName=" + ToUtf8(host_) + ":\r\n", Connect(u"", u"", Local, true)},
      {"this computer in upper case", "ServerName=" + ToUtf8(UpperCase(host_)) + ":\r\n",
       Connect(u"", u"", Local, true)},
      {"this computer in lower case", "ServerName=" + ToUtf8(LowerCase(host_)) + ":\r\n",
       Connect(u"", u"", Local, true)},
      {"this computer without a colon", "ServerName=" + ToUtf8(host_) + "\r\n", Raises(kUnexpectedServerName)},
      {"this computer with a blank after the colon", "ServerName=" + ToUtf8(host_) + ": \r\n",
       Connect(host_ + u": ", u"", TCP)},
  };
  // Stops the whole test if the machine is itself called localhost, since then the localhost cases
  // and the host cases could not be told apart.
  ASSERT_NE(UpperCase(host_), u"LOCALHOST") << "the localhost cases assume another host name";

  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WriteConfig(c.file);
    const Expected& e = c.expected;
    if (e.error) {
      try {
        // A case with an error must raise here; the message is compared exactly.
        getConnectInfo(iaKALOS, Folder());
        ADD_FAILURE() << "no exception";
      } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), *e.error);
      }
      continue;
    }
    const TConnectInfo info = getConnectInfo(iaKALOS, Folder());
    EXPECT_EQ(info.ServerName, e.serverName);
    EXPECT_EQ(info.AliasName, e.aliasName);
    EXPECT_EQ(info.Protocol, e.protocol);
    EXPECT_EQ(info.OnServerMachine, e.onServerMachine);
    EXPECT_EQ(info.SCommPath, e.sCommPath);
    // Without CCommPath, the folder of the file as given is used.
    EXPECT_EQ(info.CCommPath, e.cCommPath.value_or(Folder()));
    EXPECT_EQ(info.MainSystem, e.mainSystem);
  }
  // None of the cases may show a box, not even the ones that raise.
  EXPECT_TRUE(ui_.Calls().empty()) << ui_.Transcript();
}

// LoadServerConfig lets through what getConnectInfo refuses, and forgets an earlier answer.
TEST_F(Configuration, LoadServerConfigKeepsAServerNameWithoutColon) {
  // Without a colon, getConnectInfo would raise; LoadServerConfig returns the name as written, and
  // it is not taken for this computer.
  WriteConfig("ServerName=" + ToUtf8(host_) + "\r\nAlias= /data \r\n");
  std::u16string serverName = u"x", alias = u"y";
  bool onServerMachine = true;
  LoadServerConfig(iaKALOS, serverName, alias, onServerMachine, Folder());
  EXPECT_EQ(serverName, host_);  // its last character dropped, it is no longer this computer's name
  EXPECT_EQ(alias, u" /data ");
  EXPECT_FALSE(onServerMachine);

  // The second call overwrites every output: this computer gives an empty name, the missing Alias
  // gives an empty alias, and onServerMachine becomes true.
  WriteConfig("ServerName=" + ToUtf8(host_) + ":\r\n");
  LoadServerConfig(iaKALOS, serverName, alias, onServerMachine, Folder());
  EXPECT_EQ(serverName, u"");
  EXPECT_EQ(alias, u"");
  EXPECT_TRUE(onServerMachine);
}

TEST_F(Configuration, EachApplicationReadsItsOwnFile) {
  // Each application's file holds its own name as the alias, so reading another application's file
  // would show in the alias.
  for (const auto app : {GlobDefs::iaNedef, GlobDefs::iaKALOS, GlobDefs::iaOLM, GlobDefs::iaZEB}) {
    const std::u16string name(GlobDefs::InstAplikaceStr[app]);
    WriteConfig(Utf8Bom(u"Alias=" + name + u"\r\n"), name + u".ini");
  }
  for (const auto app : {GlobDefs::iaNedef, GlobDefs::iaKALOS, GlobDefs::iaOLM, GlobDefs::iaZEB}) {
    SCOPED_TRACE(static_cast<int>(app));
    EXPECT_EQ(getConnectInfo(app, Folder()).AliasName, GlobDefs::InstAplikaceStr[app]);
  }
}

// The folder is joined to the file name as given: nothing is added between them.
TEST_F(Configuration, TheCallersFolderIsJoinedWithoutADelimiter) {
  // Folder() + "pre-" plus "Kalos.ini" names pre-Kalos.ini, which shows that no delimiter is
  // inserted.
  WriteConfig("Alias=/s-predponou\r\n", u"pre-Kalos.ini");
  const TConnectInfo info = getConnectInfo(iaKALOS, Folder() + u"pre-");
  EXPECT_EQ(info.AliasName, u"/s-predponou");
  // The default CCommPath is the folder string exactly as the caller passed it.
  EXPECT_EQ(info.CCommPath, Folder() + u"pre-");
}

TEST_F(Configuration, AMissingFileRaisesTheFileOpenErrorNamingIt) {
  const std::u16string fileName = Folder() + u"Kalos.ini";
  // Both calls must raise EFOpenError that names the full file name and carries a non-zero OS
  // code. LoadServerConfig clears onServerMachine before raising, as the inner catch checks.
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"getConnectInfo", [&] { getConnectInfo(iaKALOS, Folder()); }},
      {"LoadServerConfig",
       [&] {
         std::u16string serverName, alias;
         bool onServerMachine = true;
         try {
           LoadServerConfig(iaKALOS, serverName, alias, onServerMachine, Folder());
         } catch (...) {
           EXPECT_FALSE(onServerMachine);
           throw;
         }
       }},
  };
  for (const auto& [label, call] : calls) {
    SCOPED_TRACE(label);
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (const EFOpenError& error) {
      EXPECT_EQ(error.FileName(), fileName);
      EXPECT_NE(error.OSErrorCode(), 0u);
      EXPECT_NE(error.Message().find(fileName), std::u16string::npos) << error.what();
    }
  }
  EXPECT_TRUE(ui_.Calls().empty()) << ui_.Transcript();
}

TEST(ServerProtocol, ColonMeansTcpEmptyMeansLocalAnythingElseRaises) {
  const struct {
    std::u16string name;
    std::optional<TProtocol> protocol;  // nullopt: raises
  } cases[] = {
      {u"", Local},          {u"server:", TCP},      {u":", TCP},     {u"server:/data", TCP},
      {u"C:\\Data", TCP},    {u"server", std::nullopt}, {u" ", std::nullopt}, {u"127.0.0.1", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.name));
    if (c.protocol) {
      EXPECT_EQ(GetServerProtocol(c.name), *c.protocol);
      continue;
    }
    try {
      GetServerProtocol(c.name);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), kUnexpectedServerName);
    }
  }
}

// ---- Reading again, and a failed second read ---------------------------------------------------

class CountingFileSystem : public test::ForwardingFileSystem {
 public:
  // Counts every read; the read whose number equals failingRead raises an EFOpenError with OS code
  // 5.
  std::string ReadWholeFile(const std::u16string& fileName) override {
    if (++reads == failingRead) throw EFOpenError(fileName, 5);
    return ForwardingFileSystem::ReadWholeFile(fileName);
  }
  int reads = 0;
  int failingRead = 0;  // 0: none fails
};

TEST_F(Configuration, EveryCallReadsTheFileAgain) {
  CountingFileSystem files;
  ScopedOverride<platform::FileSystem> useFiles(files);
  WriteConfig("Alias=/prvni\r\nMainSystem=A\r\n");
  EXPECT_EQ(getConnectInfo(iaKALOS, Folder()).MainSystem, u"A");
  // One getConnectInfo call reads the file twice, and nothing is kept between calls, so the
  // rewritten file is seen at once.
  EXPECT_EQ(files.reads, 2);

  WriteConfig("Alias=/druhy\r\nMainSystem=B\r\n");
  const TConnectInfo info = getConnectInfo(iaKALOS, Folder());
  EXPECT_EQ(info.AliasName, u"/druhy");
  EXPECT_EQ(info.MainSystem, u"B");
  EXPECT_EQ(files.reads, 4);

  std::u16string serverName, alias;
  bool onServerMachine = false;
  LoadServerConfig(iaKALOS, serverName, alias, onServerMachine, Folder());
  // LoadServerConfig reads the file only once.
  EXPECT_EQ(files.reads, 5);
}

// The second read fetches only the communication folders and the main system: when it fails, they
// take their defaults and the connection is still answered.
TEST_F(Configuration, AFailedSecondReadLeavesTheDefaults) {
  CountingFileSystem files;
  // The first read succeeds and the second fails.
  files.failingRead = 2;
  ScopedOverride<platform::FileSystem> useFiles(files);
  WriteConfig("ServerName=" + ToUtf8(other_) + ":\r\nAlias=/data\r\nCCommPath=/c\r\nSCommPath=/s\r\nMainSystem=K\r\n");
  const TConnectInfo info = getConnectInfo(iaKALOS, Folder());
  EXPECT_EQ(files.reads, 2);
  // Everything from the first read survives, while SCommPath, CCommPath and MainSystem take the
  // empty-file defaults.
  EXPECT_EQ(info.ServerName, other_ + u":");
  EXPECT_EQ(info.AliasName, u"/data");
  EXPECT_EQ(info.Protocol, TCP);
  EXPECT_EQ(info.SCommPath, u"");
  EXPECT_EQ(info.CCommPath, Folder());
  EXPECT_EQ(info.MainSystem, u"W");
}

// ---- A file that cannot be loaded: locked by a repair, or unreadable otherwise ------------------

// Loading fails as the case says; the probe answers the case's OS error. (Linux has no sharing
// violation; under Wine the real lock is tested as well.)
class UnloadableFile : public test::ForwardingFileSystem {
 public:
  // Every load fails through fail; the probe answers probeAnswer and records each name it is asked
  // about.
  std::string ReadWholeFile(const std::u16string& fileName) override {
    fail(fileName);
    return {};
  }
  std::uint32_t ProbeOpenForReading(const std::u16string& fileName) override {
    probed.push_back(fileName);
    return probeAnswer;
  }
  std::function<void(const std::u16string&)> fail;
  std::uint32_t probeAnswer = 0;
  std::vector<std::u16string> probed;
};

TEST_F(Configuration, ALockedFileMeansARepairIsRunning) {
  const std::u16string fileName = Folder() + u"Kalos.ini";
  const struct {
    const char* label;
    std::uint32_t loadError;
    std::uint32_t probeAnswer;
    bool repair;  // false: the load's own exception comes out unchanged
  } cases[] = {
      {"sharing violation", 32, 32, true},
      {"lock violation", 33, 33, true},
      {"read denied, the probe too", 5, 5, false},
      {"the load fails, the probe opens", 33, 0, false},
  };
  // The repair message comes only when the load fails with 32 or 33 and the probe confirms the
  // same code. In every other case the load's own EFOpenError comes out, with its name, code and
  // message unchanged.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    UnloadableFile files;
    files.fail = [&](const std::u16string& name) { throw EFOpenError(name, c.loadError); };
    files.probeAnswer = c.probeAnswer;
    ScopedOverride<platform::FileSystem> useFiles(files);
    try {
      getConnectInfo(iaKALOS, Folder());
      ADD_FAILURE() << "no exception";
    } catch (const EFOpenError& error) {
      EXPECT_FALSE(c.repair) << error.what();
      EXPECT_EQ(error.FileName(), fileName);
      EXPECT_EQ(error.OSErrorCode(), c.loadError);
      EXPECT_EQ(error.Message(), EFOpenError(fileName, c.loadError).Message());
    } catch (const Exception& error) {
      EXPECT_TRUE(c.repair);
      EXPECT_EQ(error.Message(), kRepairRunning);
    }
    // Every case probes exactly once, with the full file name.
    EXPECT_EQ(files.probed, std::vector<std::u16string>{fileName});
  }
}

// Whatever the load raised comes out as it was when the file is not locked.
TEST_F(Configuration, AnyOtherLoadFailurePassesUnchanged) {
  UnloadableFile files;
  // A failure that is not an EFOpenError is still followed by one probe, and then passes
  // unchanged.
  files.fail = [](const std::u16string&) { throw std::length_error("too long"); };
  ScopedOverride<platform::FileSystem> useFiles(files);
  std::u16string serverName, alias;
  bool onServerMachine = false;
  EXPECT_THROW(LoadServerConfig(iaKALOS, serverName, alias, onServerMachine, Folder()), std::length_error);
  EXPECT_EQ(files.probed.size(), 1u);
}

// ---- The host name -------------------------------------------------------------------------------

TEST(LocalHostName, IsTheMachinesName) {
  // test::MachineHostName is a separate source, against which GetLocalHostName is checked.
  const std::u16string expected = test::MachineHostName();
  ASSERT_FALSE(expected.empty()) << "the machine reports no host name";
  EXPECT_EQ(GetLocalHostName(), expected);
}

// A host-name query that always fails in the way given and counts how often it is asked.
class FailingHostName : public platform::HostNameQuery {
 public:
  explicit FailingHostName(platform::HostNameFailure failure) : failure_(failure) {}
  platform::HostNameFailure LocalHostName(std::u16string&) override {
    ++questions;
    return failure_;
  }
  int questions = 0;

 private:
  platform::HostNameFailure failure_;
};

// Each way the host-name query can fail, paired with the message GetLocalHostName raises for it.
const struct {
  platform::HostNameFailure failure;
  std::u16string message;
} kHostNameFailures[] = {
    {platform::HostNameFailure::EntryMissing, u"Nelze najít metodu v knihovně pro komunikaci"},
    {platform::HostNameFailure::StartupFailed, u"Nelze inicializovat komunikaci přes sokety"},
    {platform::HostNameFailure::NameFailed, u"Nelze zjistit jméno stanice"},
    {platform::HostNameFailure::CleanupMissing, u"Nelze uzavřít komunikaci se sokety"},
};

TEST(LocalHostName, EachFailureRaisesItsMessage) {
  for (const auto& c : kHostNameFailures) {
    SCOPED_TRACE(ToUtf8(c.message));
    FailingHostName query(c.failure);
    ScopedOverride<platform::HostNameQuery> useQuery(query);
    try {
      GetLocalHostName();
      ADD_FAILURE() << "no exception";
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), c.message);
    }
  }
}

// Without the host name the configuration is still read: the user is told, and the name counts as empty.
TEST_F(Configuration, AnUnknownHostNameIsShownAndReadingGoesOn) {
  for (const auto& c : kHostNameFailures) {
    SCOPED_TRACE(ToUtf8(c.message));
    FailingHostName query(c.failure);
    ScopedOverride<platform::HostNameQuery> useQuery(query);
    ScriptedUserInterface ui;
    ScopedOverride<platform::UserInterface> useUi(ui);
    // Two OK answers, one for the box each getConnectInfo call below shows.
    ui.AnswerMessageBox(platform::mb::IdOk).AnswerMessageBox(platform::mb::IdOk);

    WriteConfig("ServerName=" + ToUtf8(host_) + ":\r\nAlias=/data\r\n");
    TConnectInfo info = getConnectInfo(iaKALOS, Folder());
    // Without the host name, the name cannot match this computer, so it stays as written and goes
    // over TCP.
    EXPECT_EQ(info.ServerName, host_ + u":");  // not recognised as this computer
    EXPECT_EQ(info.Protocol, TCP);
    EXPECT_FALSE(info.OnServerMachine);
    EXPECT_EQ(info.AliasName, u"/data");

    WriteConfig("ServerName=LOCALHOST:\r\n");
    info = getConnectInfo(iaKALOS, Folder());
    // LOCALHOST: is still recognised as this computer without the host name, yet the query was
    // made and a box shown.
    EXPECT_EQ(info.ServerName, u"");
    EXPECT_EQ(info.Protocol, Local);

    const auto boxes = ui.Calls(ScriptedUserInterface::Operation::MessageBox);
    ASSERT_EQ(boxes.size(), 2u) << ui.Transcript();
    for (const auto& box : boxes) {
      EXPECT_EQ(box.owner, 0u);
      EXPECT_EQ(box.caption, u"Chyba");
      EXPECT_EQ(box.flags, platform::mb::Ok | platform::mb::IconError);
      // Each box names the failure's message and lets reading go on.
      EXPECT_EQ(box.text, u"Chyba při zjišťování jména stanice (" + c.message + u"), lze pokračovat");
    }
    ui.VerifyScriptUsed();
  }
}

TEST_F(Configuration, AnEmptyServerNameDoesNotAskForTheHostName) {
  FailingHostName query(platform::HostNameFailure::NameFailed);
  ScopedOverride<platform::HostNameQuery> useQuery(query);
  WriteConfig("Alias=/data\r\n");
  EXPECT_EQ(getConnectInfo(iaKALOS, Folder()).Protocol, Local);
  // No ServerName means Local, so the query is never made and no box appears.
  EXPECT_EQ(query.questions, 0);
  EXPECT_TRUE(ui_.Calls().empty()) << ui_.Transcript();
}

// ---- The application's folders -------------------------------------------------------------------

TEST(ApplicationFolders, AreTheFolderOfThisProgram) {
  // The real folder of the running test program: absolute, without a trailing delimiter, and
  // holding the test executable.
  const std::u16string dir = GetAppDir();
  ASSERT_FALSE(dir.empty());
  const std::u16string delimiter(1, static_cast<char16_t>(std::filesystem::path::preferred_separator));
  EXPECT_NE(dir.back(), delimiter[0]);
  const std::filesystem::path folder(dir);
  EXPECT_TRUE(folder.is_absolute()) << folder;
  EXPECT_TRUE(std::filesystem::exists(folder / "vorta_dbaccess_tests") ||
              std::filesystem::exists(folder / "vorta_dbaccess_tests.exe"))
      << folder;

  // GetAppPath adds the delimiter; the Config folder is derived from it, with and without a
  // delimiter of its own.
  EXPECT_EQ(GetAppPath(), dir + delimiter);
  EXPECT_EQ(GetConfigDir(), dir + delimiter + u"Config");
  EXPECT_EQ(GetConfigPath(), dir + delimiter + u"Config" + delimiter);
}

// Reports a fixed path as the running executable.
class FakeProcess : public platform::CurrentProcess {
 public:
  explicit FakeProcess(std::u16string path) : path_(std::move(path)) {}
  std::u16string ExecutablePath() override { return path_; }

 private:
  std::u16string path_;
};

// The application folder of an installed application is not this test's folder: the executable
// is placed in a private folder, with a configuration file beside it.
class InstalledApplication : public Configuration {
 protected:
  // Builds dir_/Kalos with kalos.exe's folder, a Config folder and a Kalos.ini of its own. A
  // different Kalos.ini at dir_ tells the two folders apart.
  void SetUp() override {
    Configuration::SetUp();
    std::filesystem::create_directories(dir_.Path() / "Kalos" / "Config");
    appDir_ = (dir_.Path() / "Kalos").u16string();
    appPath_ = (dir_.Path() / "Kalos" / "").u16string();
    dir_.Write(u"Kalos/Kalos.ini",
               "ServerName=LOCALHOST:\r\nAlias=D:\\Kalos\\Data\r\nMainSystem=K\r\n");
    WriteConfig("ServerName=" + ToUtf8(other_) + ":\r\nAlias=D:\\Jinde\r\n");
  }

  std::u16string appDir_, appPath_;
  // dir_ belongs to the base class, so it exists before this member is built.
  FakeProcess process_{(dir_.Path() / "Kalos" / "kalos.exe").u16string()};
  ScopedOverride<platform::CurrentProcess> useProcess_{process_};
};

TEST_F(InstalledApplication, FoldersFollowTheExecutable) {
  EXPECT_EQ(GetAppDir(), appDir_);
  EXPECT_EQ(GetAppPath(), appPath_);
  EXPECT_EQ(GetConfigDir(), appPath_ + u"Config");
  EXPECT_EQ(GetConfigPath(), (dir_.Path() / "Kalos" / "Config" / "").u16string());
  // The Config folder exists only because SetUp created it.
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(GetConfigPath())));
}

TEST_F(InstalledApplication, AnEmptyFolderMeansTheApplicationFolder) {
  // The empty folder reads the application folder's file; CCommPath then comes out as that folder
  // with its delimiter.
  const TConnectInfo own = getConnectInfo(iaKALOS, u"");
  EXPECT_EQ(own.ServerName, u"");
  EXPECT_EQ(own.Protocol, Local);
  EXPECT_EQ(own.AliasName, u"D:\\Kalos\\Data");
  EXPECT_EQ(own.CCommPath, appPath_);  // with its trailing delimiter
  EXPECT_EQ(own.MainSystem, u"K");

  const TConnectInfo given = getConnectInfo(iaKALOS, Folder());
  EXPECT_EQ(given.ServerName, other_ + u":");
  EXPECT_EQ(given.AliasName, u"D:\\Jinde");
  EXPECT_EQ(given.CCommPath, Folder());

  std::u16string serverName, alias;
  bool onServerMachine = true;
  // Without a folder, LoadServerConfig also reads the application folder. LOCALHOST: there clears
  // onServerMachine, which had been set to true.
  LoadServerConfig(iaKALOS, serverName, alias, onServerMachine);
  EXPECT_EQ(alias, u"D:\\Kalos\\Data");
  EXPECT_FALSE(onServerMachine);
}

TEST_F(InstalledApplication, TheDatabaseFolderIsTheAliasOfTheApplicationFolder) {
  EXPECT_EQ(GetDBDir(iaKALOS), u"D:\\Kalos\\Data");
  // GetDBPath is the alias followed by the same delimiter that ends appPath_.
  EXPECT_EQ(GetDBPath(iaKALOS), u"D:\\Kalos\\Data" + appPath_.substr(appPath_.size() - 1));

  try {
    GetDBDir(GlobDefs::iaOLM);
    ADD_FAILURE() << "no exception";
  } catch (const EFOpenError& error) {
    // The application folder holds no Olm.ini, so GetDBDir raises the open error naming that file.
    EXPECT_EQ(error.FileName(), appPath_ + u"Olm.ini");
  }
}

}  // namespace
}  // namespace vorta::SpecDBFunc
