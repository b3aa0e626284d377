// The Firebird server that scripts/firebird-test-server.sh runs on localhost:3050 for the tests (or on
// the port VORTA_TEST_FB_PORT names, a private instance of the script started with VORTA_FB_PORT):
// how to reach it, SYSDBA's password (VORTA_TEST_FB_PASSWORD, default masterkey), and a folder the
// server may write test databases into. Without a server the tests that need it are skipped with the
// reason, unless VORTA_REQUIRE_FIREBIRD=1 (as scripts/test-all.sh sets it), which makes them fail.
#pragma once

#include <memory>
#include <string>

#include "support/TempDir.h"

namespace vorta::test {

struct FirebirdServer {
  // "localhost:", or "localhost/<port>:" for an instance on another port.
  static std::u16string ServerName();
  static std::u16string User() { return u"SYSDBA"; }
  static std::u16string Password();
  // Empty when the server answers; otherwise why it does not.
  static std::string Unavailable();
  static bool Required();
};

// A private folder that the server (user firebird) can write; removed afterwards.
class DatabaseFolder {
 public:
  DatabaseFolder();
  std::u16string File(const std::u16string& name) const { return dir_.File(name); }
  // The server-side name of a database in the folder: "localhost:" + path.
  std::u16string Remote(const std::u16string& name) const { return FirebirdServer::ServerName() + File(name); }
  const TempDir& Dir() const { return dir_; }

 private:
  TempDir dir_;
};

}  // namespace vorta::test

// Skips (or, where the server is required, fails) a test when the server does not answer.
#define VORTA_REQUIRE_FIREBIRD()                                                                   \
  do {                                                                                             \
    const std::string why = ::vorta::test::FirebirdServer::Unavailable();                          \
    if (!why.empty()) {                                                                            \
      if (::vorta::test::FirebirdServer::Required()) FAIL() << "Firebird server required: " << why; \
      GTEST_SKIP() << "no Firebird server (scripts/firebird-test-server.sh start): " << why;       \
    }                                                                                              \
  } while (0)
