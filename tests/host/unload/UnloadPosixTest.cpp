// A host that loads vorta through a plug-in and unloads both while a service question that vorta gave
// up still waits for a frozen server (a private instance, scripts/firebird-test-server.sh). When the
// server wakes, the question returns into vorta's code: the library must still be there. This program
// does not link vorta: the plug-in (AbandonedQuery.cpp) brings it in and takes it away. Linux only;
// starting the private server needs root.
#include <dirent.h>
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#ifndef VORTA_SOURCE_DIR
#error "VORTA_SOURCE_DIR must name the source tree"
#endif
#ifndef VORTA_UNLOAD_PLUGIN
#error "VORTA_UNLOAD_PLUGIN must name the plug-in"
#endif

namespace {

std::string Setting(const char* name, const char* otherwise) {
  const char* value = std::getenv(name);
  return value && *value ? value : otherwise;
}

bool Required() { return Setting("VORTA_REQUIRE_FIREBIRD", "") == "1"; }

// The private instance, driven by the script.
class PrivateServer {
 public:
  PrivateServer() : port_(Setting("VORTA_TEST_FB_PRIVATE_PORT", "3061")) {
    if (geteuid() != 0) {
      why_ = "starting a private Firebird server needs root";
      return;
    }
    Script("stop");
    if (Script("start") != 0) why_ = "the private Firebird server did not start";
  }
  ~PrivateServer() {
    Thaw();
    if (geteuid() == 0) Script("stop");
  }
  PrivateServer(const PrivateServer&) = delete;
  PrivateServer& operator=(const PrivateServer&) = delete;

  const std::string& Why() const { return why_; }
  std::string ServerName() const { return "localhost/" + port_ + ":"; }
  void Freeze() {
    pid_ = Pid();
    if (pid_ > 0) kill(pid_, SIGSTOP);
  }
  void Thaw() {
    if (pid_ > 0) kill(pid_, SIGCONT);
    pid_ = 0;
  }

 private:
  int Script(const std::string& command) const {
    const std::string line = "VORTA_FB_PORT=" + port_ + " '" VORTA_SOURCE_DIR "/scripts/firebird-test-server.sh' " +
                             command + " >/dev/null 2>&1";
    return std::system(line.c_str());
  }
  int Pid() const {
    const std::string line = "VORTA_FB_PORT=" + port_ + " '" VORTA_SOURCE_DIR "/scripts/firebird-test-server.sh' pid 2>/dev/null";
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe) return 0;
    int pid = 0;
    if (std::fscanf(pipe, "%d", &pid) != 1) pid = 0;
    pclose(pipe);
    return pid;
  }

  std::string port_;
  std::string why_;
  int pid_ = 0;
};

// How many threads of this process carry the name.
int ThreadsNamed(const std::string& name) {
  int count = 0;
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return -1;
  while (dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
    std::string text;
    if (std::getline(comm, text) && text == name) ++count;
  }
  closedir(tasks);
  return count;
}

bool VortaLoaded() {
  void* handle = dlopen("libvorta.so.0", RTLD_LAZY | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

using AbandonServiceQuery = int (*)(const char*, const char*, const char*, void (*)(void*), void*, char*, std::size_t);

TEST(Unload, AQuestionGivenUpOutlivesTheUnloadOfTheLibrary) {
  PrivateServer server;
  if (!server.Why().empty()) {
    if (Required()) FAIL() << server.Why();
    GTEST_SKIP() << server.Why();
  }
  ASSERT_FALSE(VortaLoaded());
  void* plugin = dlopen(VORTA_UNLOAD_PLUGIN, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(plugin, nullptr) << dlerror();
  ASSERT_TRUE(VortaLoaded());
  const auto ask = reinterpret_cast<AbandonServiceQuery>(dlsym(plugin, "AbandonServiceQuery"));
  ASSERT_NE(ask, nullptr) << dlerror();
  char message[1024] = {};
  const std::string password = Setting("VORTA_TEST_FB_PASSWORD", "masterkey");
  const int answer = ask(server.ServerName().c_str(), "SYSDBA", password.c_str(),
                         [](void* s) { static_cast<PrivateServer*>(s)->Freeze(); }, &server, message, sizeof message);
  ASSERT_EQ(answer, 0) << message;
  EXPECT_NE(std::string(message).find("neodpověděl"), std::string::npos) << message;
  ASSERT_EQ(ThreadsNamed("vorta-query"), 1) << "the question given up waits on a thread of its own";
  dlclose(plugin);
  EXPECT_TRUE(VortaLoaded()) << "the library was unloaded under the question that still waits";

  // The server wakes and answers; the question returns and ends (bounded: 60 s).
  server.Thaw();
  for (int i = 0; i < 600 && ThreadsNamed("vorta-query") > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(ThreadsNamed("vorta-query"), 0) << "the question did not end after the server woke";
}

}  // namespace
