// vortactl's database commands as a person runs them, each a process of its own against the real
// Firebird 3 server: two restores of one database at once, a server that answers nothing (frozen on a
// private instance), and Ctrl+C in the middle of a backup (also one whose server dies at that moment).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/FirebirdServer.h"
#include "support/PrivateFirebirdServer.h"
#include "support/TextDatabase.h"
#include "vorta/IBX.h"
#include "vorta/SpecDBFunc.h"
#include "vorta/Text.h"

extern char** environ;

#ifndef VORTACTL_PATH
#error "VORTACTL_PATH must name the vortactl program (tests/CMakeLists.txt sets it)"
#endif

namespace vorta {
namespace {

namespace fs = std::filesystem;
using test::FirebirdServer;
using namespace std::chrono_literals;

fs::path Path(const std::u16string& name) { return fs::path(ToUtf8(name)); }

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// vortactl started with standard input empty and its output in files; the administrator's password
// through the environment, as a person sets it.
class Vortactl {
 public:
  Vortactl(const std::vector<std::string>& arguments, const fs::path& folder, const std::string& name,
           const std::vector<std::string>& environment = {})
      : out_(folder / (name + ".out")), err_(folder / (name + ".err")) {
    std::vector<std::string> args{VORTACTL_PATH};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("VORTA_SERVER_PASSWORD=" + ToUtf8(FirebirdServer::Password()));
    env.push_back("XDG_CACHE_HOME=" + folder.string());  // the remembered line counts
    env.push_back("LC_ALL=C.UTF-8");
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    for (std::string& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Vortactl() {
    if (pid_ > 0) Wait(0s);
  }

  bool Started() const { return pid_ > 0; }
  bool Running() const { return pid_ > 0 && !exited_; }
  void Signal(int signal) const {
    if (Running()) kill(pid_, signal);
  }
  // The exit code, or -1 when it did not end within the time (it is then killed) or died by a signal.
  int Wait(std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!exited_) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        break;
      }
      if (std::chrono::steady_clock::now() >= end) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        exited_ = true;
        code_ = -1;
        break;
      }
      std::this_thread::sleep_for(20ms);
    }
    return code_;
  }
  std::string Output() const { return FileText(out_); }
  std::string Errors() const { return FileText(err_); }

 private:
  fs::path out_, err_;
  pid_t pid_ = 0;
  bool exited_ = false;
  int code_ = -1;
};

using test::WorkFilesIn;

void CreateDatabase(const std::u16string& remote, int rows) { test::CreateTextDatabase(remote, rows); }
std::u16string Contents(const std::u16string& remote) { return test::TextDatabaseContents(remote); }

class VortactlServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { std::setlocale(LC_CTYPE, "C.UTF-8"); }
  void SetUp() override { VORTA_REQUIRE_FIREBIRD(); }

  // "localhost" or "localhost/<port>", as a person gives --server.
  static std::string ServerOption() {
    std::string name = ToUtf8(FirebirdServer::ServerName());
    if (!name.empty() && name.back() == ':') name.pop_back();
    return name;
  }

  test::DatabaseFolder folder;
};

// Each restore writes a file of its own beside the target: the second never removes the first's
// while that one's server writes it, and both end with the restored database in place.
TEST_F(VortactlServer, TwoRestoresOfOneDatabaseAtOnceBothFinish) {
  const std::u16string source = folder.File(u"zdroj.fdb");
  const std::u16string backup = folder.File(u"zdroj.fbk");
  const std::u16string target = folder.File(u"cíl.fdb");
  CreateDatabase(FirebirdServer::ServerName() + source, 30000);
  CreateDatabase(FirebirdServer::ServerName() + target, 3);
  std::int32_t count = 0;
  ASSERT_TRUE(SpecDBFunc::CreateBackupDBNew(FirebirdServer::ServerName(), source, backup, FirebirdServer::User(),
                                            FirebirdServer::Password(), u"", TCP, nullptr, count));
  const std::vector<std::string> arguments{"restore", ToUtf8(backup), ToUtf8(target), "--server", ServerOption()};
  Vortactl first(arguments, folder.Dir().Path(), "first");
  Vortactl second(arguments, folder.Dir().Path(), "second");
  ASSERT_TRUE(first.Started() && second.Started());
  for (Vortactl* run : {&first, &second}) {
    EXPECT_EQ(run->Wait(300s), 0) << run->Errors();
    EXPECT_NE(run->Output().find("Databáze obnovena"), std::string::npos) << run->Output() << run->Errors();
  }
  EXPECT_EQ(Contents(FirebirdServer::ServerName() + target), Contents(FirebirdServer::ServerName() + source));
  EXPECT_TRUE(WorkFilesIn(folder).empty());
}

// Ctrl+C in the middle of a backup is a cancel, whatever the interrupted call answers: exit code 3,
// no backup file left, and an older backup the run would have replaced stays as it was. The signal
// comes again and again, so that it also lands while the client waits for the server.
TEST_F(VortactlServer, CtrlCDuringABackupIsACancel) {
  const std::u16string database = folder.File(u"velká.fdb");
  const std::u16string backup = folder.File(u"velká.fbk");
  CreateDatabase(FirebirdServer::ServerName() + database, 150000);
  for (int round = 0; round < 6; ++round) {
    const bool older = round % 3 == 0;
    SCOPED_TRACE(std::to_string(round) + (older ? ", over an older backup" : ", a new backup file"));
    fs::remove(Path(backup));
    if (older) std::ofstream(Path(backup), std::ios::binary) << "starší záloha";
    Vortactl run({"backup", ToUtf8(database), ToUtf8(backup), "--server", ServerOption()}, folder.Dir().Path(),
                 "backup");
    ASSERT_TRUE(run.Started());
    // the bar is drawn once the run is under way (the handler of Ctrl+C is in place before it)
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (run.Running() && run.Errors().find('%') == std::string::npos && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(5ms);
    }
    for (int i = 0; i < 400 && run.Running(); ++i) {
      run.Signal(SIGINT);
      std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(run.Wait(120s), 3) << run.Errors();
    EXPECT_NE(run.Errors().find("Přerušeno uživatelem."), std::string::npos) << run.Errors();
    if (older) EXPECT_EQ(FileText(Path(backup)), "starší záloha");
    else EXPECT_FALSE(fs::exists(Path(backup))) << "no partial backup left";
    EXPECT_TRUE(WorkFilesIn(folder).empty());
  }
}

// The commands against a server of the test's own, which a test freezes or kills.
class VortactlPrivateServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    instance = std::make_unique<test::PrivateFirebirdServer>();
  }
  static void TearDownTestSuite() { instance.reset(); }
  void SetUp() override {
    VORTA_REQUIRE_PRIVATE_FIREBIRD(server);
    if (server.Pid() == 0) server.Start();  // a test that failed half-way left it stopped
  }
  static inline std::unique_ptr<test::PrivateFirebirdServer> instance;
  test::PrivateFirebirdServer& server = *instance;
  test::DatabaseFolder folder;
};

// A server that answers nothing (frozen) is waited for once, the client's connection time-out (here
// shortened to 5 s in the client's configuration), not once more for the work. Each attempt to attach
// leaves one connection in the frozen server's queue of connections it has not taken yet.
TEST_F(VortactlPrivateServer, AFrozenServerIsAttachedToOnce) {
  const std::u16string database = folder.File(u"zamrzlá.fdb");
  CreateDatabase(server.ServerName() + database, 10);
  // The client's own folder: the system's files, a configuration with the short time-out.
  const fs::path client = folder.Dir().Path() / "klient";
  fs::create_directory(client);
  const fs::path root = "/run/vorta-firebird-" + std::to_string(server.Port()) + "/root";
  for (const char* name : {"firebird.msg", "plugins", "lib", "intl", "plugins.conf"}) {
    if (fs::exists(root / name)) fs::create_symlink(root / name, client / name);
  }
  std::ofstream(client / "firebird.conf") << "ConnectionTimeout = 5\n";

  // The connections waiting in the queue of the server's listening socket (/proc/net/tcp: state 0A,
  // the receive queue is the number of connections not yet accepted).
  auto waiting = [&] {
    char port[8];
    std::snprintf(port, sizeof port, ":%04X", server.Port());
    std::ifstream tcp("/proc/net/tcp");
    std::string line;
    std::getline(tcp, line);
    while (std::getline(tcp, line)) {
      char local[64] = {}, state[8] = {}, queues[40] = {};
      if (std::sscanf(line.c_str(), "%*s %63s %*s %7s %39s", local, state, queues) != 3) continue;
      if (std::string(state) == "0A" && std::string(local).ends_with(port)) {
        return static_cast<int>(std::strtol(std::strchr(queues, ':') + 1, nullptr, 16));
      }
    }
    return -1;
  };

  struct Case {
    const char* name;
    std::vector<std::string> arguments;
  };
  std::string serverOption = ToUtf8(server.ServerName());
  serverOption.pop_back();
  const Case cases[] = {
      {"sweep", {"sweep", ToUtf8(database), "--server", serverOption}},
      {"backup", {"backup", ToUtf8(database), ToUtf8(folder.File(u"zamrzlá.fbk")), "--server", serverOption}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Freeze();
    const int before = waiting();
    ASSERT_GE(before, 0) << "the server's listening socket";
    Vortactl run(c.arguments, folder.Dir().Path(), c.name, {"FIREBIRD=" + client.string()});
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(run.Wait(120s), 1) << run.Errors();
    EXPECT_FALSE(run.Errors().empty());
    EXPECT_EQ(waiting() - before, 1) << "attached once";
    server.Thaw();
    // the server takes the waiting connections and is itself again
    std::this_thread::sleep_for(1s);
  }
  EXPECT_FALSE(fs::exists(Path(folder.File(u"zamrzlá.fbk"))));
}

// Ctrl+C, and the run then breaks before the cancel is taken (here the server dies at that moment):
// the user asked to stop, the run stopped, nothing of it is left: a cancel, not a failure.
TEST_F(VortactlPrivateServer, CtrlCAndThenABrokenRunIsACancel) {
  const std::u16string database = folder.File(u"velká.fdb");
  const std::u16string backup = folder.File(u"velká.fbk");
  CreateDatabase(server.ServerName() + database, 150000);
  std::string serverOption = ToUtf8(server.ServerName());
  serverOption.pop_back();
  const int serverPid = server.Pid();
  ASSERT_GT(serverPid, 0);
  Vortactl run({"backup", ToUtf8(database), ToUtf8(backup), "--server", serverOption}, folder.Dir().Path(), "backup");
  ASSERT_TRUE(run.Started());
  const auto end = std::chrono::steady_clock::now() + 60s;
  while (run.Running() && run.Errors().find('%') == std::string::npos && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_TRUE(run.Running()) << run.Errors();
  // Ctrl+C first, the server's death right after: the run's next read fails before the cancel is
  // asked at the next report.
  run.Signal(SIGINT);
  kill(serverPid, SIGKILL);
  EXPECT_EQ(run.Wait(120s), 3) << run.Errors();
  EXPECT_NE(run.Errors().find("Přerušeno uživatelem."), std::string::npos) << run.Errors();
  EXPECT_FALSE(fs::exists(Path(backup))) << "no partial backup left";
  EXPECT_TRUE(WorkFilesIn(folder).empty());
}

}  // namespace
}  // namespace vorta
