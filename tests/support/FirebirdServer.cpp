// The test server's coordinates and a writable folder for its databases.
#include "support/FirebirdServer.h"

#include <cstdlib>
#include <filesystem>

#include "vorta/IBX.h"
#include "vorta/Text.h"

namespace vorta::test {

std::u16string FirebirdServer::ServerName() {
  const char* port = std::getenv("VORTA_TEST_FB_PORT");
  if (!port || !*port || std::string(port) == "3050") return u"localhost:";
  return u"localhost/" + FromUtf8(port) + u":";
}

std::u16string FirebirdServer::Password() {
  const char* value = std::getenv("VORTA_TEST_FB_PASSWORD");
  return FromUtf8(value && *value ? value : "masterkey");
}

bool FirebirdServer::Required() {
  const char* value = std::getenv("VORTA_REQUIRE_FIREBIRD");
  return value && std::string(value) == "1";
}

std::string FirebirdServer::Unavailable() {
  try {
    IBX::TIBControlService probe;  // any service: attaching is the question
    probe.ServerName = ServerName();
    probe.Protocol = TCP;
    probe.Params().Add(u"user_name=" + User());
    probe.Params().Add(u"password=" + Password());
    probe.Attach();
    probe.Detach();
    return {};
  } catch (const std::exception& e) {
    return e.what();
  }
}

DatabaseFolder::DatabaseFolder() {
  // The server runs as user firebird: it must be able to create and write files here.
  std::filesystem::permissions(dir_.Path(), std::filesystem::perms::all);
}

}  // namespace vorta::test
