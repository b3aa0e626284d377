// A host that loads vorta through a plug-in and unloads both while a service question that vorta gave
// up still waits for a frozen server (the tests' private instance, whose support code is compiled in
// without the library). When the
// server wakes, the question returns into vorta's code: the library must still be there. This program
// does not link vorta: the plug-in (AbandonedQuery.cpp) brings it in and takes it away. Linux only;
// starting the private server needs root.
#include <dirent.h>
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "support/PrivateFirebirdServer.h"

#ifndef VORTA_UNLOAD_PLUGIN
#error "VORTA_UNLOAD_PLUGIN must name the plug-in"
#endif

namespace {

std::string Setting(const char* name, const char* otherwise) {
  const char* value = std::getenv(name);
  return value && *value ? value : otherwise;
}

bool Required() { return Setting("VORTA_REQUIRE_FIREBIRD", "") == "1"; }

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
  vorta::test::PrivateFirebirdServer server;
  if (!server.Unavailable().empty()) {
    if (Required()) FAIL() << server.Unavailable();
    GTEST_SKIP() << "no private Firebird server: " << server.Unavailable();
  }
  ASSERT_FALSE(VortaLoaded());
  void* plugin = dlopen(VORTA_UNLOAD_PLUGIN, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(plugin, nullptr) << dlerror();
  ASSERT_TRUE(VortaLoaded());
  const auto ask = reinterpret_cast<AbandonServiceQuery>(dlsym(plugin, "AbandonServiceQuery"));
  ASSERT_NE(ask, nullptr) << dlerror();
  char message[1024] = {};
  const std::string password = Setting("VORTA_TEST_FB_PASSWORD", "masterkey");
  const std::string serverName = "localhost/" + std::to_string(server.Port()) + ":";
  const int answer = ask(serverName.c_str(), "SYSDBA", password.c_str(),
                         [](void* s) { static_cast<vorta::test::PrivateFirebirdServer*>(s)->Freeze(); }, &server,
                         message, sizeof message);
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
