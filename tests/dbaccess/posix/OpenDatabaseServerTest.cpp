// Opening an application's database against the real Firebird 3 server, one row per situation: at
// once, a refused login repaired, a database in shutdown (made so by the server's own gfix) and the
// user's answers, damaged files, a stopped server with and without Firebird "installed", a server that
// never comes, a component of the wrong class; and SetDBExclusive. The stopped server is a private
// one; "installed" is a registry and service manager of the platform layer whose service start runs
// the test server script. Waits run on a clock whose sleeps take no time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dbaccess/OpeningRepairs.h"
#include "dbaccess/ServiceLogin.h"
#include "dbaccess/posix/ServerDatabases.h"
#include "platform/CurrentProcess.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "support/FirebirdServer.h"
#include "support/PrivateFirebirdServer.h"
#include "support/ScriptedUserInterface.h"
#include "support/StepClock.h"
#include "vorta/FB_Consts.h"
#include "vorta/FileRoutines.h"
#include "vorta/SpecDBFunc.h"
#include "vorta/Text.h"

namespace vorta::SpecDBFunc {
namespace {

namespace fs = std::filesystem;
using test::FirebirdServer;
using platform::ScopedOverride;

// The code the server's refusal of a login carries; the tests compare it with IBErrorCode()
// whenever a user or password is refused and the refusal must reach the caller unchanged.
constexpr std::int32_t isc_login = 335544472;
// The code an attempt on a database in shutdown ends with; the shutdown test expects it after
// every sequence of answers, including Yes and Yes.
constexpr std::int32_t isc_shutdown = 335544528;
// TryConnectDB appends this to the server's own message when the file exists but is no usable
// database; the damaged-files test expects PlainOpenError's text followed by exactly this.
constexpr char16_t kDamaged[] = u"\r\nPravděpodobně poškozena databáze - bude nutno obnovit data";
// Appended to the server's message when a database or server name cannot be used, a server name
// that does not resolve included.
constexpr char16_t kNotFound[] =
    u"\r\n\r\nNenalezen server nebo jiná chyba - možné příčiny :\r\n\r\n - v .INI souboru programu je uveden "
    u"neexistující jméno počítače nebo serveru\r\n - hostitelský počítač, sloužící jako server, není zapnut";
// Appended to the server's message when a started server never comes up within the waits; it is
// compared whole, so any change in it, down to a space before a line break, fails the test.
constexpr char16_t kUnavailable[] =
    u"\r\n\r\n\r\nNedostupná databáze - server sítě nebo samostatný počítač :\r\n"
    u" - startujete program před dokončením startu systému - vyčkejte\r\n"
    u" - neaktivní databázový server - zkuste program spustit jako správce (Windows Vista)\r\n\r\n"
    u"Klient sítě - chyba 10060 :\r\n"
    u"- zkontrolujte, zda jste na serveru program instalovali jako síťovou verzi, \r\n"
    u"  jinak instalaci zopakujte\r\n"
    u"- pokud je aktivní firewall na serveru, pak zkontrolujte výjimky :\r\n"
    u"    - port 3050 musí být dostupný z vnitřní sítě\r\n"
    u"    - program musí mít výjimku ve vnitřní síti\r\n"
    u"    - program fbserver.exe musí mít výjimku ve vnitřní síti\r\n\r\n"
    u"Více zjistíte v nápovědě (kap. Instalace) nebo v příručce. (10)";
// Text of the first box of the shutdown dialog, and of the box shown again when a later attempt
// finds the database still shut down.
constexpr char16_t kShutdownQuestion[] =
    u"Databáze je v jednouživatelském režimu (shutdown)\r a může být opravována či kontrolována. Dalším důvodem "
    u"může být dřívější chyba při přechodu do víceuživatelského režimu. Přejete si tedy, aby databáze přešla do "
    u"víceuživatelského režimu a stala se tak dostupnou?";
// Text of the second box, shown only after Yes to the first one.
constexpr char16_t kConfirmQuestion[] =
    u"Opravdu si přejete, aby databáze přešla do víceuživatelského režimu?\r Toto může vést ke ztrátě dat, pokud "
    u"je databáze zároveň spravována!";
// Every box of the shutdown dialog must carry exactly these flags: three buttons, a warning icon,
// the second button as default, modal to the task.
constexpr std::uint32_t kQuestionFlags = platform::mb::YesNoCancel | platform::mb::IconWarning |
                                         platform::mb::DefButton2 | platform::mb::TaskModal;

// Converts a UTF-16 name through UTF-8 into a filesystem path; the file names in these tests hold
// Czech letters.
fs::path Path(const std::u16string& name) { return fs::path(ToUtf8(name)); }

// Reads a whole file as raw bytes, used to compare a database before and after an operation; a
// missing file gives an empty string, since the stream then reads nothing.
std::string FileBytes(const std::u16string& path) {
  std::ifstream in(Path(path), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// ---- Fakes of what this machine does not have ----------------------------------------------------

class HostExecutable final : public platform::CurrentProcess {
 public:
  // Reports the given path as the running program's executable, so the application's folder is the
  // one beside it, where the fixture writes Olm/Olm.ini.
  explicit HostExecutable(std::u16string path) : path_(std::move(path)) {}
  std::u16string ExecutablePath() override { return path_; }

 private:
  std::u16string path_;
};

// Windows of the NT family, so that the server is started as a service.
class NtFamily final : public platform::VersionQuery {
 public:
  // Always succeeds and reports platform NT with major version 10, every other field zeroed by the
  // reset, which puts the code under test on the path that starts the server as a service.
  bool Query(platform::OsVersion& version) override {
    version = {};
    version.platformId = platform::PlatformWinNT;
    version.major = 10;
    return true;
  }
};

// HKEY_LOCAL_MACHINE with Firebird's instance key naming `root` (a folder with bin/fbguard.exe), or
// with nothing at all.
class FirebirdRegistry final : public platform::Registry {
 public:
  explicit FirebirdRegistry(std::u16string root) : root_(std::move(root)) {}
  // Succeeds only for Firebird's instances key and only when a root was given; an empty root makes
  // every open fail with NotFound, which is how the nothing-installed case is built. The key
  // handle is always reset, so nothing real is opened.
  std::uint32_t OpenKey(platform::RegistryRoot, const std::u16string& path, std::uint32_t,
                        platform::RegistryKey& key) override {
    key.reset();
    return !root_.empty() && path == u"SOFTWARE\\Firebird Project\\Firebird Server\\Instances"
               ? platform::regerror::Success
               : platform::regerror::NotFound;
  }
  // Creating keys is refused, so the code under test cannot add anything to this registry.
  std::uint32_t CreateKey(platform::RegistryRoot, const std::u16string&, std::uint32_t,
                          platform::RegistryKey&) override {
    return platform::regerror::AccessDenied;
  }
  // DefaultInstance is the only value that exists, the one the instances key is made to hold.
  bool ValueExists(platform::RegistryRoot, const std::u16string& name) override { return name == u"DefaultInstance"; }
  // Every string read returns the root folder, so DefaultInstance names the installation folder
  // holding bin/fbguard.exe.
  std::u16string ReadString(platform::RegistryRoot, const std::u16string&) override { return root_; }
  // Integers read as zero and writes are dropped; the fake keeps no state beyond the root.
  std::uint32_t ReadInteger(platform::RegistryRoot, const std::u16string&) override { return 0; }
  void WriteString(platform::RegistryRoot, const std::u16string&, const std::u16string&) override {}
  void WriteInteger(platform::RegistryRoot, const std::u16string&, std::uint32_t) override {}
  std::uint32_t DeleteValue(platform::RegistryRoot, const std::u16string&) override {
    return platform::regerror::AccessDenied;
  }
  // A listing gives DefaultInstance and no subkeys, matching ValueExists.
  std::vector<std::u16string> ValueNames(platform::RegistryRoot) override { return {u"DefaultInstance"}; }
  std::vector<std::u16string> SubkeyNames(platform::RegistryRoot) override { return {}; }
  std::uint32_t DeleteKeyTree(platform::RegistryRoot, const std::u16string&) override {
    return platform::regerror::AccessDenied;
  }

 private:
  std::u16string root_;
};

// A service manager with Firebird's guardian and server services, both standing for the private
// server: running while it runs; a start runs the test server script (unless `starts` is false: a
// service that accepts the start and never comes up), a stop stops it.
class FirebirdServices final : public platform::ServiceControl {
 public:
  // The server is held by reference and must outlive this object; starts false makes Start accept
  // the call without starting anything.
  FirebirdServices(test::PrivateFirebirdServer& server, bool starts) : server_(server), starts_(starts) {}
  // Names of the services asked to start and to stop, in call order, so the tests can check which
  // service was started and whether any was stopped.
  std::vector<std::u16string> started, stopped;

  // Any manager open succeeds with a fixed handle; the other members never look at its value.
  platform::ServiceHandle OpenManager(const std::u16string&, std::uint32_t) override { return platform::ServiceHandle(1); }
  platform::ServiceHandle OpenByName(platform::ServiceHandle::Handle, const std::u16string& name,
                                     std::uint32_t) override {
    // Service handles are 10 plus the index in kNames: the guardian opens as 10 and the server as
    // 11, and Start and Control map back by subtracting 10, so 11 gives kNames[1].
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      if (name == kNames[i]) return platform::ServiceHandle(10 + i);
    }
    // An unknown name yields an empty handle and leaves an error number in errno.
    errno = 1060;
    return platform::ServiceHandle();
  }
  bool QueryState(platform::ServiceHandle::Handle, std::uint32_t& state) override {
    // Both services share one state: running while the private server has a process id, stopped
    // otherwise, so a stop through either shows in both.
    state = server_.Pid() != 0 ? platform::svcstate::Running : platform::svcstate::Stopped;
    return true;
  }
  bool Start(platform::ServiceHandle::Handle service) override {
    // The start is recorded before anything else, so a start that never brings the server up is
    // still counted.
    started.push_back(kNames[service - 10]);
    if (starts_) server_.Start();
    return true;
  }
  bool Control(platform::ServiceHandle::Handle service, std::uint32_t) override {
    // Every control request is taken as a stop, whatever code was asked: the name is recorded and
    // the private server stopped.
    stopped.push_back(kNames[service - 10]);
    server_.Stop();
    return true;
  }
  // Configuration queries and start-type changes fail.
  bool QueryConfig(platform::ServiceHandle::Handle, platform::ServiceConfig&) override { return false; }
  bool ChangeStartType(platform::ServiceHandle::Handle, std::uint32_t, const std::u16string&) override { return false; }
  bool Enumerate(platform::ServiceHandle::Handle, std::uint32_t, std::uint32_t stateMask,
                 std::vector<platform::ServiceEntry>& services) override {
    const std::uint32_t state = server_.Pid() != 0 ? platform::svcstate::Running : platform::svcstate::Stopped;
    // Bit 1 of the mask asks for active services and bit 2 for inactive ones; with the server
    // stopped, a mask of 1 lists nothing and a mask of 3 lists both names as stopped.
    const bool listed = (stateMask & (state == platform::svcstate::Running ? 1u : 2u)) != 0;  // active, inactive
    if (listed) {
      for (const char16_t* name : kNames) services.push_back({name, name, state});
    }
    return true;
  }

 private:
  // Index 0 is the guardian, the service the tests expect to be started.
  static constexpr std::array<const char16_t*, 2> kNames = {u"FirebirdGuardianDefaultInstance",
                                                            u"FirebirdServerDefaultInstance"};
  test::PrivateFirebirdServer& server_;
  bool starts_;
};

// Records each login repair and goes on to the real one (or not).
class RecordedRepairs final : public detail::LoginRepair {
 public:
  // With repair true each call is recorded and then forwarded to the real AddUser; with false it
  // is only recorded, so the server keeps refusing.
  explicit RecordedRepairs(bool repair) : repair_(repair) {}
  struct Call {
    TProtocol protocol;
    std::u16string server, user, password, first, middle, last;
  };
  std::vector<Call> calls;
  void AddUser(TProtocol protocol, const std::u16string& serverName, const std::u16string& userName,
               const std::u16string& password, const std::u16string& firstName, const std::u16string& middleName,
               const std::u16string& lastName) override {
    // Every argument is stored as given, the descriptive names included, for the tests to compare.
    calls.push_back({protocol, serverName, userName, password, firstName, middleName, lastName});
    if (repair_) detail::LoginRepair::AddUser(protocol, serverName, userName, password, firstName, middleName, lastName);
  }

 private:
  bool repair_;
};

// ---- The fixture ----------------------------------------------------------------------------------

// The application (Olm) is installed in a folder of its own: its configuration names the database
// folder, where CISELNIKY.FDB lives. The private server runs for every test (a test that stops it
// starts it again at its end).
class OpeningDatabase : public ::testing::Test {
 protected:
  // One private server serves the whole suite; the locale makes the C library's multibyte
  // conversions work in UTF-8.
  static void SetUpTestSuite() {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    server = std::make_unique<test::PrivateFirebirdServer>();
  }
  static void TearDownTestSuite() { server.reset(); }

  // Skips or fails when no server is available, then starts the private server again if an earlier
  // test left it stopped.
  void SetUp() override {
    VORTA_REQUIRE_FIREBIRD();
    VORTA_REQUIRE_PRIVATE_FIREBIRD(*server);
    if (server->Pid() == 0) server->Start();
    // The remembered login starts as the administrator's, so repairs have a working login unless a
    // test changes it.
    ServerLoginUser() = FirebirdServer::User();
    ServerLoginPassword() = FirebirdServer::Password();
    fs::create_directories(app.Path() / "Olm");
    // Olm.ini names the server localhost: and the database folder as alias, with Windows line
    // ends; the application's database is then CISELNIKY.FDB in that folder.
    app.Write(u"Olm/Olm.ini", "ServerName=localhost:\r\nAlias=" + ToUtf8(folder.Dir().Path().u16string()) + "\r\n");
    // The detected server type is process-wide; resetting it here and in TearDown keeps one test's
    // detection from reaching the next.
    FB_Consts::SetServerType(FB_Consts::stNone);
    // a Firebird installation folder with its guardian
    fs::create_directories(installation.Path() / "bin");
    // The guardian file only needs to exist in bin; its content is never run.
    installation.Write(u"bin/fbguard.exe", "MZ");
  }
  void TearDown() override {
    // Clears the remembered login that SetUp and the tests set.
    ResetServerLogin();
    FB_Consts::SetServerType(FB_Consts::stNone);
  }

  // The file name the application's database has in the configured folder.
  std::u16string Database() const { return folder.File(u"CISELNIKY.FDB"); }
  // Remote names are the server prefix followed by the local path, on the shared test server or on
  // the private one.
  std::u16string OnShared(const std::u16string& path) const { return FirebirdServer::ServerName() + path; }
  std::u16string OnPrivate(const std::u16string& path) const { return server->ServerName() + path; }

  // The server's own tool on the private server.
  void Gfix(const std::string& arguments, const std::u16string& path) {
    // Runs the server's gfix against the private server; any output counts as a failure.
    ASSERT_EQ(test::Gfix(arguments, OnPrivate(path)), "");
  }

  // What the server says when a connection is opened as TryConnectDB opens it, without any repair.
  static std::u16string PlainOpenError(const std::u16string& remote, const std::u16string& user,
                                       const std::u16string& password) {
    IBX::TIBDatabase db;
    db.Params().Add(u"user_name=" + user);
    db.Params().Add(u"password=" + password);
    // The same three parameter lines TryConnectDB sets, so the message returned is the one
    // TryConnectDB gets before it adds its own text.
    db.Params().Add(u"lc_ctype=WIN1250");
    db.SetDatabaseName(remote);
    try {
      db.Open();
    } catch (const IBX::EIBError& e) {
      return e.Message();
    }
    db.Close();
    // A name that opens gives this marker, so a test that expects an error sees a mismatch rather
    // than an empty text.
    return u"(opened)";
  }

  // Inline static so that every fixture instance reaches the suite's one server.
  static inline std::unique_ptr<test::PrivateFirebirdServer> server;
  test::DatabaseFolder folder;
  test::TempDir app;
  test::TempDir installation;
  // Each override is declared after the object it points to, so it is built after it and torn down
  // before it; the host path puts olm.exe in app/Olm.
  HostExecutable host{(app.Path() / "Olm" / "olm.exe").u16string()};
  ScopedOverride<platform::CurrentProcess> useHost{host};
  test::ScriptedUserInterface ui;
  ScopedOverride<platform::UserInterface> useUi{ui};
  test::StepClock clock;
  ScopedOverride<platform::Clock> useClock{clock};
  // These repairs record and still perform the real AddUser; a test that needs a repair that fails
  // installs its own over this one.
  RecordedRepairs repairs{true};
  ScopedOverride<detail::LoginRepair> useRepairs{repairs};
};

// Why a server cannot take connections in WIN1250 (the character set TryConnectDB asks for), or empty.
// A private instance of the test script may run without its character-set module.
std::string Win1250Missing(const std::u16string& serverName) {
  // Probes once per server name per process; later calls return the cached reason.
  static std::map<std::u16string, std::string> known;
  if (auto it = known.find(serverName); it != known.end()) return it->second;
  // The probe database lives in a folder of its own and uses the administrator login, not the
  // remembered one the tests set.
  test::DatabaseFolder probeFolder;
  const std::u16string remote = serverName + probeFolder.File(u"win1250.fdb");
  std::string why;
  try {
    test::CreateSmallDatabase(remote, 1);
    IBX::TIBDatabase db;
    test::LoginAsSysdba(db.Params());
    db.Params().SetValue(u"lc_ctype", u"WIN1250");
    db.SetDatabaseName(remote);
    db.Open();
    db.Close();
  } catch (const std::exception& e) {
    // Any failure, in creating or in opening, becomes the reason; an empty reason means WIN1250
    // connections work.
    why = e.what();
  }
  return known[serverName] = why;
}

// Fails the test when the server is required and skips it otherwise; the do-while makes the macro
// one statement after an if.
#define REQUIRE_WIN1250(serverName)                                                                    \
  do {                                                                                                 \
    const std::string why = Win1250Missing(serverName);                                                \
    if (!why.empty() && FirebirdServer::Required()) FAIL() << "the server takes no WIN1250 connections: " << why; \
    if (!why.empty()) GTEST_SKIP() << "the server takes no WIN1250 connections: " << why;             \
  } while (0)

// Keeps only the 2000 ms sleeps among those the step clock recorded, the waits of a server start
// counted by the tests; sleeps of other lengths are left out.
std::vector<std::uint32_t> WaitsOfTwoSeconds(const test::StepClock& clock) {
  std::vector<std::uint32_t> waits;
  for (std::uint32_t s : clock.sleeps) {
    if (s == 2000) waits.push_back(s);
  }
  return waits;
}

TEST_F(OpeningDatabase, ConnectedAtOnceWithTheParameterLines) {
  REQUIRE_WIN1250(FirebirdServer::ServerName());
  test::CreateSmallDatabase(OnShared(Database()), 1);
  IBX::TIBDatabase db;
  // A parameter line set beforehand must disappear: afterwards the component holds exactly user,
  // password and lc_ctype.
  db.Params().Add(u"role_name=STARÁ");
  TryConnectDB(GlobDefs::iaOLM, &db, TCP, FirebirdServer::ServerName(), FirebirdServer::User(),
               FirebirdServer::Password(), OnShared(Database()));
  ASSERT_TRUE(db.Connected());
  EXPECT_EQ(db.DatabaseName(), OnShared(Database()));
  ASSERT_EQ(db.Params().Count(), 3);
  EXPECT_EQ(db.Params()[0], u"user_name=" + FirebirdServer::User());
  EXPECT_TRUE(db.Params()[1] == u"password=" + FirebirdServer::Password());
  EXPECT_EQ(db.Params()[2], u"lc_ctype=WIN1250");
  EXPECT_EQ(db.QueryString(u"select cast(mon$character_set_id as varchar(5)) from mon$attachments where "
                           u"mon$attachment_id = current_connection"),
            u"51") << "WIN1250";

  // an open connection is closed and opened anew
  TryConnectDB(GlobDefs::iaOLM, &db, TCP, FirebirdServer::ServerName(), FirebirdServer::User(),
               FirebirdServer::Password(), OnShared(Database()));
  // The second call on an already open component must leave it working.
  EXPECT_TRUE(db.TestConnected());
  db.Close();

  // a service object is made active, with its own server, protocol and parameters
  IBX::TIBSecurityService service;
  service.ServerName = FirebirdServer::ServerName();
  service.Protocol = TCP;
  service.Params().Add(u"user_name=" + FirebirdServer::User());
  service.Params().Add(u"password=" + FirebirdServer::Password());
  // The server, user, password and file given are unusable; the service still becomes active
  // because its own settings are used, and its two parameter lines stay as they were.
  TryConnectDB(GlobDefs::iaOLM, &service, TCP, u"nikde:", u"nikdo", u"nic", u"nic.fdb");
  EXPECT_TRUE(service.Active());
  EXPECT_EQ(service.Params().Count(), 2);
  // The straight path takes no repair, no wait and no dialog.
  EXPECT_TRUE(repairs.calls.empty());
  EXPECT_TRUE(clock.sleeps.empty());
  EXPECT_TRUE(ui.Calls().empty()) << ui.Transcript();
}

// An application reopens its database after the server went away under it (killed, or restarted):
// the same component, whose dead connection still holds its handle, opens anew.
TEST_F(OpeningDatabase, AConnectionLostWithItsServerIsOpenedAnewOnTheSameComponent) {
  REQUIRE_WIN1250(server->ServerName());
  test::CreateSmallDatabase(OnPrivate(Database()), 1);
  // Each case kills or restarts the private server under a connection the loop opened just before.
  struct Case {
    const char* name;
    void (*breakIt)(test::PrivateFirebirdServer&);
  };
  const Case cases[] = {
      {"killed and started again", [](test::PrivateFirebirdServer& s) { s.Kill(); s.Start(); }},
      {"restarted", [](test::PrivateFirebirdServer& s) { s.Restart(); }},
  };
  IBX::TIBDatabase db;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TryConnectDB(GlobDefs::iaOLM, &db, TCP, server->ServerName(), FirebirdServer::User(),
                 FirebirdServer::Password(), OnPrivate(Database()));
    ASSERT_TRUE(db.TestConnected());
    c.breakIt(*server);
    // The component still reports connected, so TryConnectDB has to handle a connection that looks
    // open but is dead.
    ASSERT_TRUE(db.Connected()) << "the dead connection still holds its handle";
    try {
      TryConnectDB(GlobDefs::iaOLM, &db, TCP, server->ServerName(), FirebirdServer::User(),
                   FirebirdServer::Password(), OnPrivate(Database()));
    } catch (const std::exception& e) {
      ADD_FAILURE() << "the lost connection was not opened anew: " << e.what();
      // Skips the checks that would fail only as a consequence of the first failure.
      continue;
    }
    EXPECT_TRUE(db.TestConnected());
    // One row in t, the count CreateSmallDatabase was given.
    EXPECT_EQ(db.QueryString(u"select cast(count(*) as varchar(9)) from t"), u"1");
  }
  db.Close();
  EXPECT_TRUE(repairs.calls.empty());
  EXPECT_TRUE(ui.Calls().empty()) << ui.Transcript();
}

TEST_F(OpeningDatabase, ARefusedLoginIsAddedToTheServerOncePerFailedAttemptAndBounded) {
  REQUIRE_WIN1250(FirebirdServer::ServerName());
  test::CreateSmallDatabase(OnShared(Database()), 1);
  // User and password carry the process id, so runs on the same server at once do not share a
  // user.
  const std::u16string user = u"VORTA_OLM_" + IntToStr(static_cast<int>(getpid()));
  const std::u16string password = u"heslo-" + IntToStr(static_cast<int>(getpid()));
  IBX::TIBDatabase db;
  // The user does not exist yet: the refusal leads to exactly one repair, which creates the user,
  // and the next attempt connects.
  TryConnectDB(GlobDefs::iaOLM, &db, TCP, FirebirdServer::ServerName(), user, password, OnShared(Database()));
  ASSERT_TRUE(db.Connected());
  EXPECT_EQ(db.QueryString(u"select current_user from rdb$database"), user);
  db.Close();
  ASSERT_EQ(repairs.calls.size(), 1u);
  const RecordedRepairs::Call& call = repairs.calls[0];
  EXPECT_EQ(call.protocol, TCP);
  EXPECT_EQ(call.server, FirebirdServer::ServerName());
  EXPECT_EQ(call.user, user);
  EXPECT_TRUE(call.password == password);
  // The repair passes fixed descriptive names for the application.
  EXPECT_EQ(call.first, u"Uživatel");
  EXPECT_EQ(call.middle, u"programu");
  EXPECT_EQ(call.last, u"Olm");
  // the user exists now: no repair
  TryConnectDB(GlobDefs::iaOLM, &db, TCP, FirebirdServer::ServerName(), user, password, OnShared(Database()));
  EXPECT_EQ(repairs.calls.size(), 1u);
  db.Close();

  // a repair after which the server still refuses: three repairs, then the server's refusal
  RecordedRepairs useless(false);
  // Overrides the fixture's repairs for the rest of the test: this one records but never repairs,
  // so the attempts must end on their own.
  ScopedOverride<detail::LoginRepair> useUseless(useless);
  try {
    TryConnectDB(GlobDefs::iaOLM, &db, TCP, FirebirdServer::ServerName(), user, u"jiné heslo", OnShared(Database()));
    ADD_FAILURE() << "no exception";
  } catch (const IBX::EIBError& e) {
    EXPECT_EQ(e.IBErrorCode(), isc_login);
  }
  // Three repairs, one per refused attempt, then the refusal reaches the caller with its code.
  EXPECT_EQ(useless.calls.size(), 3u);
  EXPECT_FALSE(db.Connected());
  // remove the user again
  AddServerUser(TCP, FirebirdServer::ServerName(), user, password, u"", u"", u"");
  IBX::TIBSecurityService service;
  service.ServerName = FirebirdServer::ServerName();
  service.Protocol = TCP;
  service.Params().Add(u"user_name=" + FirebirdServer::User());
  service.Params().Add(u"password=" + FirebirdServer::Password());
  // The user is removed through the security service under the administrator login; the loop reads
  // the service's output to its end.
  service.Attach();
  service.UserName = user;
  service.DeleteUser();
  while (!service.Eof()) service.GetNextLine();
  EXPECT_TRUE(ui.Calls().empty()) << ui.Transcript();
}

TEST_F(OpeningDatabase, ADatabaseInShutdownAsksTwiceAndLeavesOnlyOnYesAndYes) {
  REQUIRE_WIN1250(server->ServerName());
  test::CreateSmallDatabase(OnPrivate(Database()), 1);
  // Full shutdown with force 0, made by the server's own tool on the private server.
  Gfix("-shut full -force 0", Database());
  struct Case {
    const char* name;
    std::vector<int> answers;     // Yes, No, Cancel, in the order asked
    std::size_t questions;        // how many boxes were shown
  };
  const Case cases[] = {
      {"No", {platform::mb::IdNo}, 1},
      {"Cancel", {platform::mb::IdCancel}, 1},
      {"Yes then No", {platform::mb::IdYes, platform::mb::IdNo}, 2},
      {"Yes then Cancel", {platform::mb::IdYes, platform::mb::IdCancel}, 2},
      // Yes and Yes: SetDBExclusive(false) renames the file aside and back, and the next attempt finds
      // the database still shut down (the server's own tool brings it back): asked again, then No
      {"Yes then Yes, then No", {platform::mb::IdYes, platform::mb::IdYes, platform::mb::IdNo}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScriptedUserInterface local;
    ScopedOverride<platform::UserInterface> use(local);
    // Answers are queued in order; VerifyScriptUsed later checks that every one was consumed.
    for (int answer : c.answers) local.AnswerMessageBox(answer);
    IBX::TIBDatabase db;
    try {
      TryConnectDB(GlobDefs::iaOLM, &db, TCP, server->ServerName(), FirebirdServer::User(),
                   FirebirdServer::Password(), OnPrivate(Database()));
      ADD_FAILURE() << "no exception";
    } catch (const IBX::EIBError& e) {
      EXPECT_EQ(e.IBErrorCode(), isc_shutdown);
    }
    EXPECT_FALSE(db.Connected());
    local.VerifyScriptUsed();
    const auto calls = local.Calls(test::ScriptedUserInterface::Operation::MessageBox);
    ASSERT_EQ(calls.size(), c.questions) << local.Transcript();
    for (std::size_t i = 0; i < calls.size(); ++i) {
      // Boxes alternate: the shutdown question at positions 0 and 2, the confirmation at 1; the
      // third box comes from the next attempt after Yes and Yes.
      const bool first = i == 0 || i == 2;
      EXPECT_EQ(calls[i].text, first ? kShutdownQuestion : kConfirmQuestion);
      EXPECT_EQ(calls[i].caption, first ? u"Upozornění" : u"Potvrzení");
      EXPECT_EQ(calls[i].flags, kQuestionFlags);
      EXPECT_EQ(calls[i].owner, 0u);
    }
    // After every case the database keeps its name and no CISELNIKY.FDB1 is left beside it.
    EXPECT_TRUE(fs::exists(Path(Database())));
    EXPECT_FALSE(fs::exists(Path(Database() + u"1")));
  }
  // brought back by the server's tool, the database opens
  Gfix("-online", Database());
  IBX::TIBDatabase db;
  TryConnectDB(GlobDefs::iaOLM, &db, TCP, server->ServerName(), FirebirdServer::User(), FirebirdServer::Password(),
               OnPrivate(Database()));
  EXPECT_TRUE(db.Connected());
  db.Close();
}

TEST_F(OpeningDatabase, DamagedFilesAndFilesThatAreNoDatabaseGiveTheDamagedDatabaseText) {
  const std::u16string good = folder.File(u"dobrá.fdb");
  test::CreateSmallDatabase(OnShared(good), 300);
  // Waits until the creating attachment is gone, so the bytes are read from a file no other
  // attachment holds.
  ASSERT_TRUE(test::WaitUntilNoOtherAttachment(OnShared(good)));
  const std::string bytes = FileBytes(good);
  struct Case {
    const char* name;
    std::string content;
  };
  std::string garbled = bytes;  // the pages after the header overwritten
  // Offsets from 8192 up to 8192*6, capped at the file size, get a pattern that varies with the
  // offset; the first 8192 bytes stay as they were.
  for (std::size_t i = 8192; i < 8192 * 6 && i < garbled.size(); ++i) garbled[i] = static_cast<char>(0xA5 ^ (i & 0xFF));
  const Case cases[] = {
      {"a text file", "Toto není databáze.\r\n"},
      {"zeroes", std::string(8192 * 4, '\0')},
      {"pages after the header garbled", garbled},
      {"cut to its first pages", bytes.substr(0, 8192 * 3)},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case writes a file of its own, vadná 1.fdb, vadná 2.fdb and so on, so one case cannot
    // affect the next.
    const std::u16string path = folder.File(u"vadná " + IntToStr(++n) + u".fdb");
    std::ofstream(Path(path), std::ios::binary) << c.content;
    // Every permission is granted, so access rights play no part in the server's answer.
    fs::permissions(Path(path), fs::perms::all);
    // The expected text starts with the server's own message for a plain open, so the test checks
    // only what TryConnectDB appends.
    const std::u16string expected = PlainOpenError(OnShared(path), FirebirdServer::User(), FirebirdServer::Password());
    IBX::TIBDatabase db;
    try {
      TryConnectDB(GlobDefs::iaOLM, &db, TCP, FirebirdServer::ServerName(), FirebirdServer::User(),
                   FirebirdServer::Password(), OnShared(path));
      ADD_FAILURE() << "no exception";
    } catch (const IBX::EIBError& e) {
      ADD_FAILURE() << "the server's error passed unchanged: " << e.what();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), expected + kDamaged) << e.what();
    }
    EXPECT_FALSE(db.Connected());
  }
  EXPECT_TRUE(repairs.calls.empty());
  EXPECT_TRUE(ui.Calls().empty()) << ui.Transcript();
}

TEST_F(OpeningDatabase, AStoppedServerWithFirebirdInstalledIsStartedOnce) {
  REQUIRE_WIN1250(server->ServerName());
  test::CreateSmallDatabase(OnPrivate(Database()), 1);
  // The server is stopped before the fakes are installed; TryConnectDB's first attempt meets a
  // closed server.
  server->Stop();
  NtFamily nt;
  ScopedOverride<platform::VersionQuery> useNt(nt);
  FirebirdRegistry registry(installation.Path().u16string());
  ScopedOverride<platform::Registry> useRegistry(registry);
  // Starts true: a start of either service runs the private server again.
  FirebirdServices services(*server, true);
  ScopedOverride<platform::ServiceControl> useServices(services);

  IBX::TIBDatabase db;
  TryConnectDB(GlobDefs::iaOLM, &db, TCP, server->ServerName(), FirebirdServer::User(), FirebirdServer::Password(),
               OnPrivate(Database()));
  EXPECT_TRUE(db.TestConnected());
  db.Close();
  // Finding the installation sets the process-wide server type, which the fixture resets
  // afterwards.
  EXPECT_EQ(FB_Consts::GetServerType(), FB_Consts::stFirebird20);
  // Only the guardian is started, not the server service.
  EXPECT_EQ(services.started, std::vector<std::u16string>{u"FirebirdGuardianDefaultInstance"}) << "with its guardian";
  // No 2-second wait, because the server answered on the first attempt after the start.
  EXPECT_TRUE(WaitsOfTwoSeconds(clock).empty()) << "the next attempt came at once";
}

TEST_F(OpeningDatabase, AServerThatNeverComesEndsAfterTenWaits) {
  test::CreateSmallDatabase(OnPrivate(Database()), 1);
  server->Stop();
  // The message is taken while the server is stopped: the same refusal TryConnectDB meets on each
  // of its attempts.
  const std::u16string message = PlainOpenError(OnPrivate(Database()), FirebirdServer::User(), FirebirdServer::Password());
  NtFamily nt;
  ScopedOverride<platform::VersionQuery> useNt(nt);
  FirebirdRegistry registry(installation.Path().u16string());
  ScopedOverride<platform::Registry> useRegistry(registry);
  // Starts false: the start is accepted and recorded, but the server stays down.
  FirebirdServices services(*server, false);
  ScopedOverride<platform::ServiceControl> useServices(services);

  IBX::TIBDatabase db;
  try {
    TryConnectDB(GlobDefs::iaOLM, &db, TCP, server->ServerName(), FirebirdServer::User(), FirebirdServer::Password(),
                 OnPrivate(Database()));
    ADD_FAILURE() << "no exception";
  } catch (const IBX::EIBError& e) {
    ADD_FAILURE() << e.what();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), message + kUnavailable);
  }
  // One start, then ten 2000 ms waits on the step clock, which take no real time, before the
  // server's message plus kUnavailable.
  EXPECT_EQ(services.started.size(), 1u) << "started once";
  EXPECT_EQ(WaitsOfTwoSeconds(clock).size(), 10u);
  EXPECT_FALSE(db.Connected());
}

TEST_F(OpeningDatabase, AStoppedServerWithoutFirebirdFailsAtOnce) {
  test::CreateSmallDatabase(OnPrivate(Database()), 1);
  server->Stop();
  const std::u16string message = PlainOpenError(OnPrivate(Database()), FirebirdServer::User(), FirebirdServer::Password());
  NtFamily nt;
  ScopedOverride<platform::VersionQuery> useNt(nt);
  // An empty root makes the registry report no Firebird installation.
  FirebirdRegistry registry(u"");  // nothing installed
  ScopedOverride<platform::Registry> useRegistry(registry);
  FirebirdServices services(*server, true);
  ScopedOverride<platform::ServiceControl> useServices(services);

  IBX::TIBDatabase db;
  try {
    TryConnectDB(GlobDefs::iaOLM, &db, TCP, server->ServerName(), FirebirdServer::User(), FirebirdServer::Password(),
                 OnPrivate(Database()));
    ADD_FAILURE() << "no exception";
  } catch (const IBX::EIBError& e) {
    ADD_FAILURE() << e.what();
  } catch (const Exception& e) {
    // Just the server's message and a line break, no text about starting the server.
    EXPECT_EQ(e.Message(), message + u"\r\n");
  }
  EXPECT_TRUE(services.started.empty());
  EXPECT_TRUE(clock.sleeps.empty());
  // With nothing installed the server type is not detected.
  EXPECT_EQ(FB_Consts::GetServerType(), FB_Consts::stNone);
}

TEST_F(OpeningDatabase, AComponentOfAnotherClassFailsTheAssertionBeforeAnyAttempt) {
  // Derived from TIBComponent but neither a database nor a service; a null pointer fails the same
  // way.
  class Other final : public IBX::TIBComponent {};
  Other other;
  for (IBX::TIBComponent* component : {static_cast<IBX::TIBComponent*>(&other), static_cast<IBX::TIBComponent*>(nullptr)}) {
    try {
      TryConnectDB(GlobDefs::iaOLM, component, TCP, FirebirdServer::ServerName(), u"nikdo", u"nic", u"nic.fdb");
      ADD_FAILURE() << "no exception";
    } catch (const EAssertionFailed& e) {
      EXPECT_EQ(e.Message(), u"Interní výjimka v SpecDBFunc - vadný objekt");
    }
  }
  // The assertion comes before any attempt: no repair, no wait, no dialog.
  EXPECT_TRUE(repairs.calls.empty());
  EXPECT_TRUE(clock.sleeps.empty());
  EXPECT_TRUE(ui.Calls().empty());
}

// Names the server cannot use end in a message (the server-not-found text, or the damaged one), never
// a crash or a hang; a Czech name and one with "=" open.
TEST_F(OpeningDatabase, BadDatabaseAndServerNames) {
  REQUIRE_WIN1250(FirebirdServer::ServerName());
  const std::u16string czech = folder.File(u"číselníky žluťoučké.fdb");
  const std::u16string equals = folder.File(u"a=b.fdb");
  test::CreateSmallDatabase(OnShared(czech), 1);
  test::CreateSmallDatabase(OnShared(equals), 1);
  for (const std::u16string& name : {czech, equals}) {
    IBX::TIBDatabase db;
    TryConnectDB(GlobDefs::iaOLM, &db, TCP, FirebirdServer::ServerName(), FirebirdServer::User(),
                 FirebirdServer::Password(), OnShared(name));
    EXPECT_TRUE(db.Connected()) << ToUtf8(name);
  }
  // An empty name, a relative one, one in a missing folder, a missing file and a server name that
  // does not resolve.
  const std::u16string bad[] = {
      OnShared(u""),
      OnShared(u"relativní.fdb"),
      OnShared(folder.File(u"chybí/nikde.fdb")),
      OnShared(folder.File(u"chybějící.fdb")),
      u"neexistujici-server.invalid:" + folder.File(u"x.fdb"),
  };
  for (const std::u16string& name : bad) {
    SCOPED_TRACE(ToUtf8(name));
    // The expected text is computed per name, so only the appended kNotFound is fixed.
    const std::u16string expected = PlainOpenError(name, FirebirdServer::User(), FirebirdServer::Password());
    IBX::TIBDatabase db;
    try {
      TryConnectDB(GlobDefs::iaOLM, &db, TCP, FirebirdServer::ServerName(), FirebirdServer::User(),
                   FirebirdServer::Password(), name);
      ADD_FAILURE() << "no exception";
    } catch (const IBX::EIBError& e) {
      ADD_FAILURE() << e.what();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), expected + kNotFound) << e.what();
    }
  }
  EXPECT_TRUE(clock.sleeps.empty());
  EXPECT_TRUE(repairs.calls.empty());
}

// A remembered password with letters outside ASCII that the server refuses: the login repair asks,
// and No ends the call with the server's refusal.
TEST_F(OpeningDatabase, ARefusedRememberedLoginDuringTheRepairEndsInTheServersRefusal) {
  REQUIRE_WIN1250(FirebirdServer::ServerName());
  test::CreateSmallDatabase(OnShared(Database()), 1);
  // A remembered password with non-ASCII letters; the fixture's repair forwards to the real
  // AddUser, whose login with it is refused, and that refusal asks.
  ServerLoginPassword() = u"heslo s háčky ěščř";
  // One No answers the single question, which ends the call.
  ui.AnswerMessageBox(platform::mb::IdNo);
  IBX::TIBDatabase db;
  try {
    TryConnectDB(GlobDefs::iaOLM, &db, TCP, FirebirdServer::ServerName(), u"VORTA_NIKDY", u"heslo",
                 OnShared(Database()));
    ADD_FAILURE() << "no exception";
  } catch (const IBX::EIBError& e) {
    EXPECT_EQ(e.IBErrorCode(), isc_login);
  }
  // One repair was tried before the refusal ended the call.
  EXPECT_EQ(repairs.calls.size(), 1u);
  ui.VerifyScriptUsed();
}

// ---- SetDBExclusive -------------------------------------------------------------------------------

TEST_F(OpeningDatabase, SetDBExclusiveNeedsTheDatabaseFile) {
  // Without the database file both directions fail with the same message before the server is
  // touched.
  for (bool exclusive : {true, false}) {
    try {
      SetDBExclusive(exclusive, GlobDefs::iaOLM);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      // The folder path comes with its delimiter, followed directly by the file name.
      EXPECT_EQ(e.Message(), u"SetDBExclusive - Nenalezen soubor \"" +
                                 FileRoutines::GetLocalPathWithDelimitorExt(folder.Dir().Path().u16string()) +
                                 u"CISELNIKY.FDB\"");
    }
  }
  EXPECT_EQ(FB_Consts::GetServerType(), FB_Consts::stNone) << "the server is not touched";
}

TEST_F(OpeningDatabase, SetDBExclusiveStartsAndStopsTheServer) {
  REQUIRE_WIN1250(server->ServerName());
  test::CreateSmallDatabase(OnPrivate(Database()), 1);
  ASSERT_TRUE(test::WaitUntilNoOtherAttachment(OnPrivate(Database())));
  NtFamily nt;
  ScopedOverride<platform::VersionQuery> useNt(nt);
  FirebirdRegistry registry(installation.Path().u16string());
  ScopedOverride<platform::Registry> useRegistry(registry);
  FirebirdServices services(*server, true);
  ScopedOverride<platform::ServiceControl> useServices(services);

  // false while the server holds the file open: false, nothing renamed, the server left running
  {
    IBX::TIBDatabase db;
    test::LoginAsSysdba(db.Params());
    db.SetDatabaseName(OnPrivate(Database()));
    // An open attachment under the administrator holds the file, so SetDBExclusive(false) must
    // leave everything as it is.
    db.Open();
    EXPECT_FALSE(SetDBExclusive(false, GlobDefs::iaOLM));
    EXPECT_TRUE(fs::exists(Path(Database())));
    EXPECT_FALSE(fs::exists(Path(Database() + u"1")));
    EXPECT_TRUE(services.stopped.empty());
    EXPECT_TRUE(db.TestConnected());
    db.Close();
  }
  // The next step needs the file free of other attachments.
  ASSERT_TRUE(test::WaitUntilNoOtherAttachment(OnPrivate(Database())));

  // false with a stale CISELNIKY.FDB1 beside it: neither file is lost
  const std::string before = FileBytes(Database());
  const std::string stale = "stará kopie";
  // A stale CISELNIKY.FDB1 blocks the name the file would be moved to.
  std::ofstream(Path(Database() + u"1"), std::ios::binary) << stale;
  // False again: the stale copy keeps its bytes, the database keeps its own, and the server is not
  // stopped.
  EXPECT_FALSE(SetDBExclusive(false, GlobDefs::iaOLM));
  EXPECT_EQ(FileBytes(Database() + u"1"), stale);
  EXPECT_TRUE(FileBytes(Database()) == before) << "the database is where it was, unchanged";
  EXPECT_TRUE(services.stopped.empty());
  // Removed so that the next step finds the name free.
  fs::remove(Path(Database() + u"1"));

  // false with the file free: the server is stopped, the file keeps its name
  EXPECT_TRUE(SetDBExclusive(false, GlobDefs::iaOLM));
  EXPECT_EQ(FB_Consts::GetServerType(), FB_Consts::stFirebird20);
  EXPECT_FALSE(services.stopped.empty());
  EXPECT_EQ(server->Pid(), 0) << "stopped";
  EXPECT_TRUE(fs::exists(Path(Database())));
  EXPECT_FALSE(fs::exists(Path(Database() + u"1")));

  // true starts it
  FB_Consts::SetServerType(FB_Consts::stNone);
  EXPECT_TRUE(SetDBExclusive(true, GlobDefs::iaOLM));
  EXPECT_EQ(FB_Consts::GetServerType(), FB_Consts::stFirebird20);
  EXPECT_NE(server->Pid(), 0) << "started";
  // The start that brings the server back goes through the guardian.
  EXPECT_EQ(services.started.back(), u"FirebirdGuardianDefaultInstance");
  IBX::TIBDatabase db;
  // After SetDBExclusive(true) the application's database opens on the private server.
  TryConnectDB(GlobDefs::iaOLM, &db, TCP, server->ServerName(), FirebirdServer::User(), FirebirdServer::Password(),
               OnPrivate(Database()));
  EXPECT_TRUE(db.Connected());
  db.Close();
}

}  // namespace
}  // namespace vorta::SpecDBFunc
