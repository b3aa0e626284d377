// A Firebird 3 server of a test's own, for the tests that stop, kill, freeze or restart a server:
// scripts/firebird-test-server.sh runs it as a private instance (VORTA_FB_PORT) with a root folder,
// lock folder and security database of its own, so the shared server on port 3050 is never
// disturbed. The port is VORTA_TEST_FB_PRIVATE_PORT (default 3061); SYSDBA's password is the shared
// server's (VORTA_TEST_FB_PASSWORD). Starting needs root (the script runs the server as user
// firebird). Linux only.
//
//   class MyTest : public ::testing::Test {
//     static void SetUpTestSuite() { server = std::make_unique<test::PrivateFirebirdServer>(); }
//     static void TearDownTestSuite() { server.reset(); }
//     void SetUp() override { VORTA_REQUIRE_PRIVATE_FIREBIRD(*server); }
//   };
//
// Databases for it live in a test::DatabaseFolder and are named server.Remote(folder, u"x.fdb").
#pragma once

#include <string>

#include "support/FirebirdServer.h"

namespace vorta::test {

class PrivateFirebirdServer {
 public:
  // Starts the instance (a stale one on the port, of an earlier run, is stopped first).
  PrivateFirebirdServer();
  // Stops it (a frozen server is thawed first) and removes its root folder.
  ~PrivateFirebirdServer();
  PrivateFirebirdServer(const PrivateFirebirdServer&) = delete;
  PrivateFirebirdServer& operator=(const PrivateFirebirdServer&) = delete;

  int Port() const { return port_; }
  // "localhost/<port>:", the server part of database and service-manager names.
  std::u16string ServerName() const;
  std::u16string Remote(const DatabaseFolder& folder, const std::u16string& name) const {
    return ServerName() + folder.File(name);
  }
  // Empty when the instance runs and answers; otherwise why it does not.
  const std::string& Unavailable() const { return unavailable_; }

  // Each waits until done: Start until the server answers, Stop until its process has gone.
  void Start();
  void Stop();
  void Restart();
  // SIGKILL: the server dies without closing anything; its connections break.
  void Kill();
  // SIGSTOP and SIGCONT: a frozen server keeps its connections open and answers nothing.
  void Freeze();
  void Thaw();
  // The server process, or 0.
  int Pid() const;

 private:
  std::string Script(const std::string& command) const;  // runs the script; empty on success, else its output
  int port_;
  std::string unavailable_;
};

}  // namespace vorta::test

// Skips (or, where the server is required, fails) a test when its private server does not run.
#define VORTA_REQUIRE_PRIVATE_FIREBIRD(server)                                                           \
  do {                                                                                                  \
    const std::string why = (server).Unavailable();                                                     \
    if (!why.empty()) {                                                                                 \
      if (::vorta::test::FirebirdServer::Required()) FAIL() << "private Firebird server required: " << why; \
      GTEST_SKIP() << "no private Firebird server: " << why;                                            \
    }                                                                                                   \
  } while (0)
