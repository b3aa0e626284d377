// A private Firebird instance driven through scripts/firebird-test-server.sh.
#include "support/PrivateFirebirdServer.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#ifndef VORTA_SOURCE_DIR
#error "VORTA_SOURCE_DIR must name the source tree (tests/CMakeLists.txt sets it)"
#endif

namespace vorta::test {
namespace {

// Unset or empty gives 3061, and so does any value outside 1 to 65535 or equal to 3050, the shared
// server's port; "abc" parses to 0 and falls back to 3061.
int PortFromSetting() {
  const char* value = std::getenv("VORTA_TEST_FB_PRIVATE_PORT");
  const int port = value && *value ? std::atoi(value) : 3061;
  return port > 0 && port < 65536 && port != 3050 ? port : 3061;
}

}  // namespace

PrivateFirebirdServer::PrivateFirebirdServer() : port_(PortFromSetting()) {
  // Without root no script runs, and unavailable_ makes VORTA_REQUIRE_PRIVATE_FIREBIRD skip or
  // fail each test.
  if (geteuid() != 0) {
    unavailable_ = "starting a private Firebird server needs root";
    return;
  }
  Script("stop");  // one left over by an interrupted run
  // The start script's output becomes the reason; empty means the server runs.
  unavailable_ = Script("start");
}

PrivateFirebirdServer::~PrivateFirebirdServer() {
  // Mirrors the constructor's root check; a failing stop is ignored here.
  if (geteuid() == 0) Script("stop");
}

// Built without the library: the host test of unloading (tests/host/unload) compiles this file too.
std::u16string PrivateFirebirdServer::ServerName() const {
  // The name is plain ASCII, so widening each char gives its UTF-16 form, e.g. port 3061 gives
  // u"localhost/3061:".
  const std::string name = "localhost/" + std::to_string(port_) + ":";
  return std::u16string(name.begin(), name.end());
}

// Runs the script through the shell with the port in its environment and stderr merged in; the
// answer is empty exactly when the exit status is 0, and a failure with no output gets a generic
// message.
std::string PrivateFirebirdServer::Script(const std::string& command) const {
  const std::string line = "VORTA_FB_PORT=" + std::to_string(port_) + " '" VORTA_SOURCE_DIR
                           "/scripts/firebird-test-server.sh' " + command + " 2>&1";
  FILE* pipe = popen(line.c_str(), "r");
  if (!pipe) return "cannot run " + line;
  std::string output;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
  const int rc = pclose(pipe);
  if (rc == 0) return {};
  return output.empty() ? "firebird-test-server.sh " + command + " failed" : output;
}

int PrivateFirebirdServer::Pid() const {
  // stderr is discarded so only the number is parsed; no number or a failed popen gives 0.
  const std::string line = "VORTA_FB_PORT=" + std::to_string(port_) + " '" VORTA_SOURCE_DIR
                           "/scripts/firebird-test-server.sh' pid 2>/dev/null";
  FILE* pipe = popen(line.c_str(), "r");
  if (!pipe) return 0;
  int pid = 0;
  if (fscanf(pipe, "%d", &pid) != 1) pid = 0;
  pclose(pipe);
  return pid;
}

void PrivateFirebirdServer::Start() {
  const std::string failure = Script("start");
  if (!failure.empty()) throw std::runtime_error("private Firebird server: " + failure);
}

void PrivateFirebirdServer::Stop() {
  const std::string failure = Script("stop");
  if (!failure.empty()) throw std::runtime_error("private Firebird server: " + failure);
}

// Either step throws the script's output, and a failed Stop leaves Start unrun.
void PrivateFirebirdServer::Restart() {
  Stop();
  Start();
}

void PrivateFirebirdServer::Kill() {
  const int pid = Pid();
  if (pid <= 0) throw std::runtime_error("private Firebird server: not running");
  kill(pid, SIGKILL);
  // Signal 0 only tests that the process still exists; polling stops once it has gone, or after
  // 100 × 50 ms = 5 s.
  for (int i = 0; i < 100 && kill(pid, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Stop();  // the script's records of the dead server
}

void PrivateFirebirdServer::Freeze() {
  const int pid = Pid();
  // Unlike Thaw, which quietly does nothing, this throws when there is no process or the signal
  // fails.
  if (pid <= 0 || kill(pid, SIGSTOP) != 0) throw std::runtime_error("private Firebird server: cannot freeze it");
}

void PrivateFirebirdServer::Thaw() {
  const int pid = Pid();
  if (pid > 0) kill(pid, SIGCONT);
}

}  // namespace vorta::test
